#pragma once
// The pocket calculator a number field drops down: digits, the four operations, sign,
// clear and "=", worked left to right as a pocket calculator does. "OK" (or Enter) hands
// back the shown number.

#include <QFrame>

class QLineEdit;

namespace widgets {

class Calculator : public QFrame {
    Q_OBJECT
public:
    explicit Calculator(QWidget* parent = nullptr);

    void setValue(double value);
    double value() const;
    // One key: a digit, ".", "+", "-", "*", "/", "=", "C" or "±".
    void press(const QString& key);
    QString display() const;

signals:
    void picked(double value);

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void finishPending();

    QLineEdit* m_display;
    double m_acc = 0;
    QChar m_op;
    bool m_fresh = true; // the next digit starts a new number
};

} // namespace widgets
