#include "mainwindow/frmMain.h"

#include "catalog/UserPasswords.h"
#include "core/ConnectionFiles.h"
#include "core/PackageInfo.h"
#include "core/SessionState.h"
#include "core/WindowSettings.h"
#include "core/frmLogin.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/SqlDialect.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/Error.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QLabel>
#include <QPointer>

frmMain::frmMain() {
    setAttribute(Qt::WA_DeleteOnClose);
    m_user = new QLabel(this);
    m_user->setAlignment(Qt::AlignCenter);
    setCentralWidget(m_user);
}

frmMain::~frmMain() = default;

namespace {

enum class Verdict { Verified, Refused, Stop };

// The user table decides who may work. A secured connection file or the operating
// system's log-on vouches for a user it holds; anyone else needs the stored password.
// The user's name becomes the one stored there.
Verdict verifyUser(ado::Connection& conn, SessionState& s) {
    ado::Recordset rs;
    rs.Open(QStringLiteral("SELECT * FROM qzGroupUsers WHERE qzUserId=") + ado::SqlLiteral(s.gstrUser, conn.Target()), conn,
            ado::adOpenKeyset, ado::adLockReadOnly);
    if (rs.IsEOF())
        return s.gbSSPI ? Verdict::Stop : Verdict::Refused;
    s.gstrUser = rs.Fields(QStringLiteral("qzUserId")).Value().toString();
    rs.Close();
    if (s.gbSecure || s.gbSSPI)
        return Verdict::Verified;
    return catalog::CheckUserPassword(conn, s.gstrUser, s.gstrPassword) ? Verdict::Verified : Verdict::Refused;
}

} // namespace

bool frmMain::LogOn() {
    SessionState& s = Session();
    const QString conn = modMain::ChooseConnectionString();
    const bool special = s.goPackage && s.goPackage->IsLoaded() && !s.goPackage->strPackageSpecialInstructions().isEmpty();
    for (int attempt = 1; attempt <= s.glngLoginAttempts; ++attempt) {
        if (!s.gbUserGiven) {
            std::unique_ptr<LoginDialog> dialog;
            if (special)
                dialog = std::make_unique<frmLoginSpecial>();
            else
                dialog = std::make_unique<frmLogin>();
            dialog->setWindowFlag(Qt::WindowStaysOnTopHint);
            QString user = s.gstrUser, password = s.gstrPassword;
            if (!dialog->ShowFormLogin(modMain::frmIDE() ? modMain::frmIDE() : modMain::frmBase(), user, password,
                                       special ? s.goPackage->strPackageSpecialInstructions() : QString()))
                return false;
            s.gstrUser = user;
            s.gstrPassword = password;
        }
        if (m_connection.State() == ado::adStateOpen)
            m_connection.Close();
        modMain::OpenDatabaseConnection(m_connection, conn, s.gstrUser, s.gstrPassword);
        const bool open = m_connection.State() == ado::adStateOpen;
        const Verdict verdict = open ? verifyUser(m_connection, s) : Verdict::Refused;
        if (verdict == Verdict::Verified)
            return true;
        if (verdict == Verdict::Stop)
            break;
        if (attempt < s.glngLoginAttempts && !s.gbSecure)
            ui::MsgBox(QStringLiteral("Verification Failed - Try Again"), ui::vbCritical);
        s.gbUserGiven = false; // the next attempt asks
    }
    if (m_connection.State() == ado::adStateOpen)
        m_connection.Close();
    ui::MsgBox(QStringLiteral("Verification Failed - Closing Application"), ui::vbCritical);
    return false;
}

void frmMain::ShowForm() {
    SessionState& s = Session();
    try {
        if (!LogOn()) {
            close();
            return;
        }
        if (s.gstrAppTitle.isEmpty())
            s.gstrAppTitle = modMain::ProgramName();
        setWindowTitle(s.gstrAppTitle);
        m_user->setText(s.gstrUser);
        modMain::InitRegistryArray(m_settings, m_settingsKey, s.gstrAppTitle, s.gstrUser);
        modMain::LoadWindowSettings(m_settings, m_settingsKey, this, m_activeCat, m_treeShown, m_iconBarShown,
                                    m_iconBarWidth, m_treeWidth, s.glngLastOutputType, s.gbLastEmailOn,
                                    s.gvLastEmailData);
        m_settingsLoaded = true;
        if (s.gbInteractive) {
            show();
            return;
        }
        // A single-catalog start: modal over frmBase until the work ends.
        if (modMain::frmBase())
            setParent(modMain::frmBase(), Qt::Window);
        setWindowModality(Qt::ApplicationModal);
        QEventLoop loop;
        connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
        show();
        loop.exec();
    } catch (const vb::Error& e) {
        ui::MsgBox(QStringLiteral("Error showing main form.\r") + e.description(), ui::vbExclamation, s.gstrAppTitle);
        if (!m_settingsLoaded)
            close(); // the log-on did not complete (no user table, say): nobody works here
    }
}

void frmMain::closeEvent(QCloseEvent* event) {
    SessionState& s = Session();
    if (m_settingsLoaded)
        modMain::SaveWindowSettings(m_settings, m_settingsKey, this, m_activeCat, m_treeShown, m_iconBarShown,
                                    m_iconBarShown ? m_iconBarWidth : 0, m_treeShown ? m_treeWidth : 0,
                                    s.glngLastOutputType, s.gbLastEmailOn, s.gvLastEmailData);
    m_settingsLoaded = false;
    if (m_connection.State() == ado::adStateOpen)
        m_connection.Close();
    s.goPackage.reset();
    s.goBranding.reset();
    s.goLang.reset();
    event->accept();
}

void frmMain::LogOff() {
    Session().gbUserGiven = false;
    Session().gbLoggedOff = true;
    modMain::RequestNewSession();
    close();
}

void frmMain::Restart() {
    Session().gbUserGiven = true;
    modMain::RequestNewSession();
    close();
}
