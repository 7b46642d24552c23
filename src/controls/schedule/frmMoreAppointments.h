#pragma once
// The window listing every appointment of one month-view day. It is modal; the choice comes
// back through MoreAppointmentsResult, read right after the window closed.

#include "controls/schedule/CScheduleEl.h"

#include <QDialog>
#include <memory>

class QListWidget;

// The day list's answer: Outcome 1 with the chosen appointment's Id, or 0 for no choice.
struct MoreAppointmentsChoice {
    int Outcome = 0;
    int Id = 0;
};
extern MoreAppointmentsChoice MoreAppointmentsResult;

class frmMoreAppointments : public QDialog {
    Q_OBJECT
public:
    explicit frmMoreAppointments(QWidget* parent = nullptr);

    // Trimmed; a text of several lines becomes its first line and "...".
    static QString FormatMultilineText(const QString& text);
    void AddAppointment(const std::shared_ptr<CScheduleEl>& oScheduleItem);
    double DisplayDate() const { return m_displayDate; }
    void setDisplayDate(double v);
    QListWidget* lvwAppointment() const { return m_list; }
    // Stores the selected row's Id and closes; with no row selected nothing happens.
    void SelectComplete();

    // Shows modally; the result holds outcome 0 unless a row is chosen.
    int exec() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QListWidget* m_list = nullptr;
    double m_displayDate = 0;
};
