#pragma once
// The schedule control's tooltip window for one rectangle of a widget: plain text wrapped
// at 180 pixels, shown centred below the rectangle after the usual hover delay while the
// pointer rests inside it, or at once when tracking. It watches the widget itself.

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QTimer>

class QLabel;
class QWidget;

class ScheduleToolTip : public QObject {
    Q_OBJECT
public:
    static constexpr int MaxTipWidth = 180;

    ScheduleToolTip(QWidget* owner, const QString& text, const QRect& rect, bool track);
    ~ScheduleToolTip() override;

    QString text() const;
    QRect rect() const { return m_rect; }
    QWidget* owner() const { return m_owner; }
    bool isShown() const;
    // Shows the tip now, as when the hover delay has passed.
    void popUp();
    // Plain text in the system's tooltip colours with a border: the text comes from the
    // host's data and is never read as markup.
    static void styleAsTip(QLabel* label);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_owner;
    QRect m_rect;
    QLabel* m_label = nullptr;
    QTimer m_delay;
};
