#pragma once
// What every field input reports to its form: focus in and out, and key down and up with
// Windows key codes and the shift mask (1 Shift, 2 Ctrl, 4 Alt).

#include <QWidget>

namespace widgets {

class KeyReporter;

class FieldInput : public QWidget {
    Q_OBJECT
public:
    explicit FieldInput(QWidget* parent = nullptr);

signals:
    void gotFocus();
    void lostFocus();
    void keyDown(int keyCode, int shift);
    void keyUp(int keyCode, int shift);

protected:
    // The part that holds the keyboard focus; key and focus events are taken from it.
    void setFocusPart(QWidget* part);
    // Another part whose key and focus events count (it may take the focus later).
    void watchPart(QWidget* part);

private:
    KeyReporter* m_reporter;
};

} // namespace widgets
