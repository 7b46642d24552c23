#pragma once
// Reports focus in and out and key down and up of a widget (and its children) with
// Windows key codes and the shift mask, as the form's field events expect them.

#include <QObject>

namespace widgets {

class KeyReporter : public QObject {
    Q_OBJECT
public:
    // Watches the parts of `target` given to watch() (the widgets that take the focus;
    // the target itself is not watched, as keys its parts leave unused reach it again).
    explicit KeyReporter(QWidget* target);
    void watch(QWidget* w);

signals:
    void gotFocus();
    void lostFocus();
    void keyDown(int keyCode, int shift);
    void keyUp(int keyCode, int shift);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QWidget* m_target;
    bool m_hasFocus = false;
};

} // namespace widgets
