#pragma once
// The editor's search dialog: Find (1) looks for a text from the caret on, Replace (2)
// also replaces the found text or every occurrence. Not found says so.

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QLineEdit;
class RichTextEdit;

class RichTextFindDialog : public QDialog {
    Q_OBJECT
public:
    RichTextFindDialog(RichTextEdit* editor, bool replace, QWidget* parent = nullptr);

    // Selects the next occurrence after the caret, from the start again at the end.
    bool findNext();
    void replaceOne();
    // Every occurrence, as one step of the editor's undo; returns how many.
    int replaceAll();
    QLineEdit* findWhat() const { return m_find; }
    QLineEdit* replaceWith() const { return m_replace; }

private:
    QPointer<RichTextEdit> m_editor;
    QLineEdit* m_find;
    QLineEdit* m_replace = nullptr;
    QCheckBox* m_case;
};
