// The main window's start: log-on, site settings, the start-up record's catalogs and
// icons, the user's views, and the fill of the catalog tree and the button bar (the
// navigator's).
#include "mainwindow/frmMain.h"

#include "branding/CBrandingInfo.h"

#include "catalog/ConfigDatabase.h"
#include "catalog/ConfigReaders.h"
#include "catalog/UserPasswords.h"
#include "controls/schedule/Schedule.h"
#include "core/BrandingInfo.h"
#include "core/CLang.h"
#include "core/CZipTool.h"
#include "core/ConnectionFiles.h"
#include "core/FileHelpers.h"
#include "core/Icons.h"
#include "core/PackageInfo.h"
#include "core/SessionState.h"
#include "core/ValueReaders.h"
#include "core/frmLogin.h"
#include "core/frmTipOfTheDay.h"
#include "mainwindow/IconLibrary.h"
#include "mainwindow/ScheduleLink.h"
#include "platform/com/Objects.h"
#include "platform/ado/Recordset.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/Error.h"
#include "platform/widgets/buttonbar/ButtonBar.h"
#include "platform/widgets/inputs/DateTimePicker.h"
#include "platform/widgets/statusbar/PanelStatusBar.h"
#include "platform/widgets/tabs/TabStrip.h"
#include "platform/widgets/toolbar/ToolbarManager.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QTreeWidget>

namespace {

enum class Verdict { Verified, Refused, Stop };

// The user table decides who may work. The operating system's log-on vouches for a user
// it holds, and so does a secured connection whose server asked for the user's own
// password; a database file, or a server that trusted the client without asking,
// checked nothing, so the stored password is tested.
// The user's name becomes the one stored there.
Verdict verifyUser(ado::Connection& conn, SessionState& s) {
    ado::Recordset rs;
    rs.Open(QStringLiteral("SELECT * FROM qzGroupUsers WHERE qzUserId=?"), conn, ado::adOpenKeyset, ado::adLockReadOnly,
            QVariantList{s.gstrUser});
    if (rs.IsEOF())
        return s.gbSSPI ? Verdict::Stop : Verdict::Refused;
    s.gstrUser = rs.Fields(QStringLiteral("qzUserId")).Value().toString();
    rs.Close();
    const bool serverChecked = s.gbSecure && conn.ServerCheckedPassword();
    if (s.gbSSPI || serverChecked)
        return Verdict::Verified;
    return catalog::CheckUserPassword(conn, s.gstrUser, s.gstrPassword) ? Verdict::Verified : Verdict::Refused;
}

// Whether the configuration tables are there. A database they cannot be looked up in is
// taken as one: the log-on's own reading then tells what is wrong with it.
bool isApplicationDatabase(ado::Connection& conn) {
    try {
        return catalog::HasConfigTables(conn);
    } catch (const vb::Error&) {
        return true;
    }
}

QString siteText(const ado::Recordset& rs, const char* column, bool showErrors = true) {
    return modMain::ReadStringValue(&rs, QLatin1String(column), QString(), showErrors);
}

QByteArray rowBytes(std::optional<ado::Recordset>& rs, const char* column) {
    if (!rs || rs->State() != ado::adStateOpen || rs->RecordCount() != 1)
        return {};
    return rs->Fields(QLatin1String(column)).Value().toByteArray();
}

// The relink program in the application folder, when there is one, started without
// waiting. It gets the database password on its standard input, never as an argument
// that every user could read in the process list.
void startRelink(const SessionState& s) {
    const QDir dir(s.gstrAppPath);
    QString program;
    for (const char* name : {"qzrelink", "qzrelink.exe"})
        if (QFileInfo(dir.filePath(QLatin1String(name))).isFile())
            program = dir.absoluteFilePath(QLatin1String(name));
    if (program.isEmpty())
        return;
    auto* process = new QProcess(qApp);
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    QObject::connect(process, &QProcess::errorOccurred, process, &QObject::deleteLater);
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    process->start(program, {});
    if (!s.gstrDbPassword.isEmpty())
        process->write(s.gstrDbPassword.toUtf8());
    process->closeWriteChannel();
}

} // namespace

bool frmMain::LogOn() {
    SessionState& s = Session();
    const QString conn = modMain::ChooseConnectionString();
    if (conn.isEmpty())
        return false; // the reason was shown: there is nothing to log on to
    startRelink(s);
    const bool special =
        s.goPackage && s.goPackage->IsLoaded() && !s.goPackage->strPackageSpecialInstructions().isEmpty();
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
            QApplication::processEvents();
        }
        if (m_connection.State() == ado::adStateOpen)
            m_connection.Close();
        modMain::OpenDatabaseConnection(m_connection, conn, s.gstrUser, s.gstrPassword);
        const bool open = m_connection.State() == ado::adStateOpen;
        if (!open && !s.gbSecure) {
            // The open used no name or password of the user's, so another try cannot mend
            // it, and the user's password was never checked: the box above gave the reason.
            const ado::ProviderKind kind = ado::ProviderKindOf(conn);
            ui::MsgBox(kind == ado::ProviderSqlServer || kind == ado::ProviderOdbc
                           ? QStringLiteral("The database server refused the connection - Closing Application")
                           : QStringLiteral("The database could not be opened - Closing Application"),
                       ui::vbCritical);
            modMain::SetExitStatus(modMain::kExitStartRefused);
            return false;
        }
        if (open && !isApplicationDatabase(m_connection)) {
            m_connection.Close();
            ui::MsgBox(QStringLiteral("The database is not an application database (it has none of the "
                                      "configuration tables; qzcreatedb makes one) - Closing Application"),
                       ui::vbCritical);
            modMain::SetExitStatus(modMain::kExitStartRefused);
            return false;
        }
        const Verdict verdict = open ? verifyUser(m_connection, s) : Verdict::Refused;
        if (verdict == Verdict::Verified)
            return true;
        if (verdict == Verdict::Stop)
            break;
        if (attempt < s.glngLoginAttempts && !s.gbSecure)
            ui::MsgBox(QStringLiteral("Verification Failed - Try Again"), ui::vbCritical);
        // Credentials given on the command line are tried again as they are: no dialog.
    }
    if (m_connection.State() == ado::adStateOpen)
        m_connection.Close();
    ui::MsgBox(QStringLiteral("Verification Failed - Closing Application"), ui::vbCritical);
    modMain::SetExitStatus(modMain::kExitStartRefused);
    return false;
}

int mainwindow::CursorLocationFor(int providerKind, const QString& programFile) {
    int location = providerKind == 1 ? ado::adUseServer : ado::adUseClient;
    const QString name = QFileInfo(programFile).completeBaseName();
    if (name.size() > 2) {
        if (name.endsWith(QLatin1String("_C"), Qt::CaseInsensitive))
            location = ado::adUseClient;
        else if (name.endsWith(QLatin1String("_S"), Qt::CaseInsensitive))
            location = ado::adUseServer;
    }
    return location;
}

void frmMain::ApplyCursorLocations(const QString& programFile) {
    SessionState& s = Session();
    s.glngCursorLocation =
        mainwindow::CursorLocationFor(modMain::GetProviderKind(m_connection.ConnectionString()), programFile);
    s.glngGridCursorLocation = s.glngCursorLocation;
    try {
        m_connection.setCursorLocation(s.glngCursorLocation);
    } catch (const vb::Error&) {
        // The connection keeps its own cursor location, which works, only slower.
    }
}

bool frmMain::StartUpApplication() {
    SessionState& s = Session();
    m_bReady = false;
    m_catalogs->startSession(modMain::NewGUID());
    if (!LogOn())
        return false;
    ApplyCursorLocations(QCoreApplication::applicationFilePath());
    try {
        // The site settings row; without one the values stay as they were.
        ado::Recordset site;
        site.Open(QStringLiteral("SELECT * FROM qzUserConfigSiteInfo"), m_connection, ado::adOpenKeyset,
                  ado::adLockReadOnly);
        QString menuFont, dataFont, captionFont;
        QString siteHelpFile, siteHelpText, siteSysHelpFile, siteSysHelpText;
        if (!site.IsEOF()) {
            s.gstrCompanyName = siteText(site, "qzUserConfigName");
            s.gstrAppTitle = siteText(site, "qzAppName");
            // Read quietly: a database from before the column still starts.
            s.gstrDefaultRepFormat = siteText(site, "qzDefaultRepFormat", false);
            siteHelpFile = siteText(site, "qzHelpFile");
            siteHelpText = siteText(site, "qzHelpDescription");
            siteSysHelpFile = siteText(site, "qzSysHelpFile");
            siteSysHelpText = siteText(site, "qzSysHelpDescription");
            menuFont = siteText(site, "qzDefaultMenuFont");
            dataFont = siteText(site, "qzDefaultDataFont");
            captionFont = siteText(site, "qzDefaultCaptionFont");
        }
        site.Close();

        m_bSystemUser = s.gstrUser.compare(QLatin1String("SYSTEM"), Qt::CaseInsensitive) == 0;
        mainwindow::CatalogList catalogs;
        LoadApplicationConfig(m_bSystemUser, catalogs);

        // Designer rights: SYSTEM has them unless a branding record keeps another password.
        s.gbSystemMode = m_bSystemUser &&
            (!s.goBranding || !s.goBranding->IsLoaded() || s.goBranding->IsSystemPassword(s.gstrPassword));
        s.gbDesignerMode = s.gbSystemMode;
        if (m_bSystemUser)
            s.gstrAppTitle += QStringLiteral(" - Set Up");

        modMain::Lang().InitLangFromTable(m_connection);
        s.glngFormCount = 0;
        setWindowTitle(s.gstrAppTitle);

        QString helpFile, helpText, aboutText;
        if (s.gbDesignerMode) {
            helpFile = siteSysHelpFile;
            helpText = siteSysHelpText;
            aboutText = modMain::Lang().GetLang(96) + QStringLiteral(" Brackenfold's Quillark");
        } else {
            helpFile = siteHelpFile;
            helpText = siteHelpText;
            if (s.goBranding && s.goBranding->IsLoaded() && !s.goBranding->strAboutImageType().isEmpty()) {
                const QString name = s.goBranding->strPackageDisplayName();
                aboutText = modMain::Lang().GetLang(96) + QLatin1Char(' ') + (name.isEmpty() ? s.gstrAppTitle : name);
            }
        }
        s.gstrHelpFile.clear();
        if (!helpFile.isEmpty()) {
            const QString path = QDir(s.gstrAppPath).filePath(helpFile);
            if (QFileInfo(path).isFile())
                s.gstrHelpFile = path;
        }
        if (s.gstrHelpFile.isEmpty())
            helpText.clear();

        if (s.gbInteractive)
            frmTipOfTheDay::CheckIfTipsExist(m_connection, s.gbSystemMode);
        else
            s.gbTipsExist = false;

        SetUpToolbars(helpText, aboutText);
        InitButtonBar();
        modMain::Lang().InitFontDefaults(menuFont, dataFont, captionFont);
        applyInterfaceFonts();
        QFont schedCaption = lblSched()->font();
        schedCaption.setPointSize(14);
        lblSched()->setFont(schedCaption);
        lblSched()->resize(lblSched()->width(), lblSched()->sizeHint().height() + 4);

        datSelect()->setFocusPolicy(Qt::NoFocus);
        datSelect()->setMinimum(QDateTime(QDate(100, 1, 1), QTime(0, 0)));
        datSelect()->setMaximum(QDateTime(QDate(9999, 12, 31), QTime(0, 0)));
        datSelect()->setCustomFormat(QStringLiteral("MMM d, yyyy"));
        datSelect()->setFormat(widgets::PickerFormat::Custom);

        QString viewsError;
        if (!m_bSystemUser)
            mainwindow::MakeMissingUserViews(m_connection, s.gstrUser);
        if (!mainwindow::LoadUserViews(m_connection, s.gdicUserViews, m_bSystemUser, s.gstrUser, &viewsError)) {
            s.gdicUserViews.Clear();
            // Without the user views the catalogs there are cannot be placed.
            if (!catalogs.entries().isEmpty())
                throw vb::Error(3078, viewsError);
        }

        titlePane().showProgramIcon();
        if (const QPixmap icon = titlePane().programIcon(); !icon.isNull())
            navigator().icons().addMainIcon(icon);
        const bool any = FillCatalogTree(catalogs);
        bool result = true;
        if (!any) {
            ui::MsgBox(QStringLiteral("There are no catalogs configured for this user"), ui::vbExclamation);
            result = m_bSystemUser;
        }
        m_bReady = result;
        m_bToolbarEnabled = result;
        return result;
    } catch (const vb::Error& e) {
        ui::MsgBox(QStringLiteral("Error loading catalog settings.\r") + e.description(), ui::vbCritical);
        return false;
    }
}

void frmMain::SetUpToolbars(const QString& helpText, const QString& aboutText) {
    SessionState& s = Session();
    modMain::MainToolConditions c;
    c.bSystemUser = m_bSystemUser;
    c.bSystemMode = s.gbSystemMode;
    c.bRunningFromIDE = s.gbRunningFromIDE;
    c.strHelpCaption = helpText;
    c.strAboutCaption = aboutText;
    c.bTipsExist = s.gbTipsExist;
    setUpdatesEnabled(false);
    try {
        modMain::BuildMainTools(*m_tlbMain, m_imlTlb, iml16(), c);
        modMain::BuildMainToolbars(*m_tlbMain, c);
        CSchedLink().qzApptTlbInit();
    } catch (const vb::Error& e) {
        ui::MsgBox(QStringLiteral("Error loading toolbar icons.\r") + e.description(), ui::vbCritical);
    }
    setUpdatesEnabled(true);
}

void frmMain::LoadApplicationConfig(bool bSystemMode, mainwindow::CatalogList& list) {
    SessionState& s = Session();
    s.goBranding = m_brandingMaker ? m_brandingMaker() : nullptr;
    if (!s.goBranding)
        s.goBranding = std::make_shared<CBrandingInfo>();
    try {
        // The branding record is always the application's, also for SYSTEM.
        auto app = modMain::OpenCatalogConfig(-1, m_connection, false, ado::adLockReadOnly);
        const QByteArray branding = rowBytes(app, "qzLD");
        QByteArray config = bSystemMode ? QByteArray() : rowBytes(app, "qzConfig");
        if (bSystemMode) {
            auto sys = modMain::OpenCatalogConfig(-1, m_connection, true, ado::adLockReadOnly);
            config = rowBytes(sys, "qzConfig");
        }
        if (branding.size() > 1)
            s.goBranding->LoadBranding(CZipTool().UnZipBytes(branding));
        QStringList icons;
        if (config.size() > 1)
            icons = mainwindow::ParseStartupText(CZipTool().UnZipData(config), list);
        LoadCatalogIcons(icons, bSystemMode);
    } catch (const vb::Error&) {
        // The row reader has shown its own message; start-up goes on without catalogs.
    }
}

bool frmMain::FillCatalogTree(const mainwindow::CatalogList& list) {
    const bool any = m_nav->fill(list, m_bSystemUser);
    m_status->setText(QStringLiteral("User"), Session().gstrUser);
    return any;
}
