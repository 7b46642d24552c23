#pragma once
// The button bar over an HTML field's editor: font, size, bold, italic, underline,
// alignment and lists for the selection, showing the format at the caret. Each change is
// one formatting step of the editor's undo.

#include <QPointer>
#include <QToolBar>

class QAction;
class QComboBox;
class QFontComboBox;
class RichTextEdit;

class RichTextButtonBar : public QToolBar {
    Q_OBJECT
public:
    explicit RichTextButtonBar(QWidget* parent = nullptr);

    // The editor the bar acts on; none leaves the bar without effect.
    void setEditor(RichTextEdit* editor);
    RichTextEdit* editor() const { return m_editor; }

private:
    void showFormat();
    QAction* toggle(const QString& key, const QString& tip, const QString& text);

    QPointer<RichTextEdit> m_editor;
    QFontComboBox* m_font = nullptr;
    QComboBox* m_size = nullptr;
    QAction* m_bold = nullptr;
    QAction* m_italic = nullptr;
    QAction* m_underline = nullptr;
    QAction* m_align[4] = {};
    QAction* m_bullets = nullptr;
    QAction* m_numbers = nullptr;
    QMetaObject::Connection m_formatWatch, m_cursorWatch;
};
