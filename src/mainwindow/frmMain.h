#pragma once
// The main window. For now it chooses the connection, logs the user on (the log-on
// dialogs, at most glngLoginAttempts attempts), keeps its place and size in the window
// settings and shows itself; panes, catalogs and commands come later.

#include "core/CRegistry.h"
#include "core/StartUp.h"
#include "platform/ado/Connection.h"

#include <QMainWindow>

class QLabel;

class frmMain : public QMainWindow, public modMain::MainWindowForm {
    Q_OBJECT
public:
    frmMain();
    ~frmMain() override;

    void ShowForm() override;
    QWidget* window() override { return this; }

    // The session's connection; open after a successful log-on.
    ado::Connection& connection() { return m_connection; }

    // Log-off and restart: close this window and let main() start a new session.
    void LogOff();
    void Restart();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool LogOn();

    ado::Connection m_connection;
    RegistryValueTable m_settings;
    QString m_settingsKey;
    bool m_settingsLoaded = false;
    int m_activeCat = 0;
    bool m_treeShown = false;
    bool m_iconBarShown = true;
    int m_iconBarWidth = 1200;
    int m_treeWidth = 1800;
    QLabel* m_user = nullptr;
};
