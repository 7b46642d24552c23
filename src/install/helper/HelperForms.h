#pragma once
// The installation helper's windows: the install/repair window, the uninstall window
// and the restart question that follows a run when the command line asked for one.

#include "install/helper/HelperState.h"

#include <QDialog>
#include <QStringList>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMovie;
class QPushButton;
class QRadioButton;

namespace qzload {

// Asks the session manager for a restart; true when it accepted. Tests replace it.
using RebootRequester = std::function<bool()>;
void setRebootRequester(RebootRequester requester); // empty: logind over D-Bus

class frmConfirm : public QDialog {
    Q_OBJECT
public:
    frmConfirm(HelperState& s, bool modify, QWidget* parent = nullptr);
    void ShowForm();
    QPushButton* cmdOK() const { return m_ok; }
    QPushButton* cmdCancel() const { return m_cancel; }
    QCheckBox* chkDesktopIcons() const { return m_desktop; }
    QLineEdit* groupEdit() const { return m_group; }
    QString finalText() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void okClicked();
    void runInstall();

    HelperState& m_s;
    bool m_modify;
    bool m_ran = false;
    bool m_running = false;
    bool m_finished = false;
    QStringList m_problems; // what the run could not put in place
    QLabel* m_msg;
    QLabel* m_groupHelp;
    QLineEdit* m_group;
    QListWidget* m_groups;
    QCheckBox* m_desktop;
    QLabel* m_final;
    QLabel* m_wait;
    QMovie* m_movie = nullptr;
    QLabel* m_company;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};

class frmUninstall : public QDialog {
    Q_OBJECT
public:
    explicit frmUninstall(HelperState& s, QWidget* parent = nullptr);
    void ShowForm();
    QPushButton* cmdUninstall() const { return m_uninstall; }
    QPushButton* cmdCancel() const { return m_cancel; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void uninstallClicked();

    HelperState& m_s;
    bool m_ran = false;
    bool m_running = false;
    QLabel* m_status;
    QLabel* m_msg;
    QLabel* m_company;
    QPushButton* m_uninstall;
    QPushButton* m_cancel;
};

class frmReboot : public QDialog {
    Q_OBJECT
public:
    explicit frmReboot(const HelperState& s, QWidget* parent = nullptr);
    bool restartNow() const;
    // Asks when the command line asked for a restart; restarts on "now". A test's
    // answerer gets a "Reboot" call and answers vbYes for now.
    static void ShowForm(const HelperState& s, QWidget* frmParent);

protected:
    void reject() override {} // no control box: only the button closes it

private:
    QRadioButton* m_now;
    QRadioButton* m_later;
};

// Opens the window for the started mode (not for End); the window deletes itself.
QDialog* ShowMainForm(HelperState& s);

} // namespace qzload
