#pragma once
// A plain-text editor for a stored text of several lines (a memo in a grid cell, the zoom
// box): the lines show as lines, and what the user did not touch is given back as it was
// stored, each line break as it was written (CR LF, CR or LF). Shift+Enter and Ctrl+Enter
// start a new line, as Enter does where the editor's owner leaves it to the editor.

#include <QPlainTextEdit>

namespace widgets {

class MemoTextEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit MemoTextEdit(QWidget* parent = nullptr);

    // The stored text; the editor is unmodified afterwards.
    void setText(const QString& stored);
    // What the editor holds in the stored form: the stored text itself while its lines are
    // as loaded; else the lines joined by the line break the stored text used first (LF
    // when it had none).
    QString text() const;
    // True when the lines differ from those loaded (an edit taken back is none).
    bool isModified() const;
    // Most characters text() may hold, line breaks counted as stored (0: no limit). A key or
    // a paste that would pass it is not taken; a paste is told through tooLong() once it is
    // over.
    void setMaxLength(int characters) { m_maxLength = characters; }
    int maxLength() const { return m_maxLength; }
    // The lines the editor holds (a long line wrapped counts once).
    int lineCount() const;

signals:
    // A paste would have made the text `wouldBe` characters long: it was not taken.
    void tooLong(int wouldBe);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    QStringList lines() const;
    int storedLength(const QString& piece) const;
    bool fits(int adding, int* wouldBe = nullptr) const;
    QString m_stored;
    QString m_shown; // the lines as loaded, joined by LF
    QString m_break = QStringLiteral("\n");
    int m_maxLength = 0;
};

} // namespace widgets
