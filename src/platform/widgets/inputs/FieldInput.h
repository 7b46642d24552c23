#pragma once
// What every field input reports to its form: focus in and out, key down and up with
// Windows key codes and the shift mask (1 Shift, 2 Ctrl, 4 Alt), and typed text it cannot
// take.

#include <QWidget>

class QFocusEvent;

namespace widgets {

class KeyReporter;

class FieldInput : public QWidget {
    Q_OBJECT
public:
    explicit FieldInput(QWidget* parent = nullptr);

    // Typed text that is no value of the field (a date that does not exist, letters in a
    // number): it stays shown as typed, while the value stays the last good one, until the
    // user types a good one or a value is set. Empty when the field shows its value.
    QString refusedText() const { return m_refusedText; }

signals:
    void gotFocus();
    void lostFocus();
    void keyDown(int keyCode, int shift);
    void keyUp(int keyCode, int shift);
    // The user left refused text with Tab or Shift+Tab: the owner says why, and may give
    // the focus back. Leaving it with the mouse says nothing yet; the text stays.
    void inputRefused(const QString& text);

protected:
    void setRefusedText(const QString& text) { m_refusedText = text; }
    // After the focus part lost the focus: tells the owner of refused text left by the keys.
    void reportRefused(const QFocusEvent* leaving);

    // The part that holds the keyboard focus; key and focus events are taken from it.
    void setFocusPart(QWidget* part);
    // Another part whose key and focus events count (it may take the focus later).
    void watchPart(QWidget* part);

private:
    KeyReporter* m_reporter;
    QString m_refusedText;
};

} // namespace widgets
