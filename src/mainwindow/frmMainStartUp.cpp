// The main window's start: log-on, site settings, the start-up record's catalogs and
// icons, the user's views, and the fill of the catalog tree and the button bar.
#include "mainwindow/frmMain.h"

#include "branding/CBrandingInfo.h"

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

        modMain::ShowProgramIcon(m_picIcon, m_imgCat);
        vb::Collection<QPixmap> programIcon;
        if (modMain::AddProgramIcon(m_picIcon, programIcon, QStringLiteral("MAINICON"), this)) {
            m_iml16 << programIcon.Item(1);
            s.gdicSmallIcons.Add(int(m_iml16.size()), QStringLiteral("MAINICON"));
        }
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
        modMain::BuildMainTools(*m_tlbMain, m_imlTlb, m_iml16, c);
        modMain::BuildMainToolbars(*m_tlbMain, c);
        CSchedLink().qzApptTlbInit();
    } catch (const vb::Error& e) {
        ui::MsgBox(QStringLiteral("Error loading toolbar icons.\r") + e.description(), ui::vbCritical);
    }
    setUpdatesEnabled(true);
}

// The site's fonts: a data font with a character set dresses the button bar and gives its
// set to the tree and the schedule pane; a caption font's set goes to the title pane, the
// filter tabs, the schedule caption and the status bar. Set 0 leaves the controls alone.
void frmMain::applyInterfaceFonts() {
    const std::shared_ptr<StdFont> data = modMain::Lang().DataFont(), caption = modMain::Lang().CaptionFont();
    const auto charset = [](QWidget* w, int set) {
        if (w)
            w->setProperty("FontCharset", set);
    };
    if (data && data->Charset != 0) {
        m_bar->setButtonFont(data->toQFont());
        if (caption)
            m_bar->setGroupFont(caption->toQFont());
        for (QWidget* w :
             {static_cast<QWidget*>(m_tree), static_cast<QWidget*>(SchedMain()), static_cast<QWidget*>(datSelect())})
            charset(w, data->Charset);
    }
    if (caption && caption->Charset != 0)
        for (QWidget* w : {static_cast<QWidget*>(m_lblFront), m_title, static_cast<QWidget*>(m_gridPane->tabFilters()),
                           static_cast<QWidget*>(lblSched()), static_cast<QWidget*>(m_status)})
            charset(w, caption->Charset);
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

void frmMain::LoadCatalogIcons(const QStringList& fields, bool bSystemMode) {
    SessionState& s = Session();
    s.gdicSmallIcons.Clear();
    s.gdicLargeIcons.Clear();
    m_iml16.clear();
    m_iml32.clear();
    int smallCount = 0, largeCount = 0;
    try {
        m_iconLibrary = mainwindow::CreateIconLibrary();
        s.gintIconMax = com::CallMethod(m_iconLibrary.get(), QStringLiteral("GetPictureMax")).toInt();
        m_imlLook = mainwindow::ReadImageListLook(m_iconLibrary.get());
        AddCatalogIcon(1, QStringLiteral("App"), true, true, smallCount, largeCount);
        AddCatalogIcon(2, QStringLiteral("AppRunning"), true, true, smallCount, largeCount);
        const QString set = fields.value(2);
        for (qsizetype i = 4; i < fields.size(); ++i) {
            bool ok = false;
            const int icon = fields[i].trimmed().toInt(&ok);
            if (ok && icon > 1 && icon <= s.gintIconMax && !s.gdicSmallIcons.Contains(set + fields[i].trimmed()))
                AddCatalogIcon(icon, set + fields[i].trimmed(), true, true, smallCount, largeCount);
        }
        if (bSystemMode) {
            AddCatalogIcon(31, QStringLiteral("Build"), true, false, smallCount, largeCount);
            AddCatalogIcon(56, QStringLiteral("Test"), true, false, smallCount, largeCount);
            AddCatalogIcon(63, QStringLiteral("Query"), true, false, smallCount, largeCount);
        }
    } catch (const vb::Error& e) {
        ui::MsgBox(QStringLiteral("Error loading icons.\r") + e.description(), ui::vbCritical);
    }
    m_iconLibrary.reset();
}

void frmMain::AddCatalogIcon(int icon, const QString& key, bool bSmall, bool bLarge, int& smallCount, int& largeCount) {
    SessionState& s = Session();
    try {
        if (!m_iconLibrary)
            throw vb::Error(91, QStringLiteral("Object variable or With block variable not set"));
        if (bSmall) {
            m_iml16 << mainwindow::LibraryPicture(m_iconLibrary.get(), icon, true, m_imlLook);
            s.gdicSmallIcons.Add(++smallCount, key);
        }
        if (bLarge) {
            m_iml32 << mainwindow::LibraryPicture(m_iconLibrary.get(), icon, false, m_imlLook);
            s.gdicLargeIcons.Add(++largeCount, key);
        }
    } catch (const vb::Error& e) {
        ui::MsgBox(QStringLiteral("Error loading icons from resource file.\r") + e.description(), ui::vbCritical);
    }
}

void frmMain::InitButtonBar() {
    while (m_bar->groupCount() > 0)
        m_bar->removeGroup(m_bar->groupCount());
    m_bar->setSmallImages({});
    m_bar->setLargeImages(m_iml32);
    m_bar->setBackColor(win::vbButtonFace);
    m_bar->setForeColor(win::vbButtonText);
}

bool frmMain::FillCatalogTree(const mainwindow::CatalogList& list) {
    SessionState& s = Session();
    m_tree->clear();
    m_catalogs->clearRegistry();
    auto* root = new QTreeWidgetItem(m_tree, {s.gstrAppTitle});
    m_catalogs->add(0, root, QStringLiteral("K0"), 0);
    root->setData(0, Qt::UserRole, QStringLiteral("K0"));
    root->setData(0, Qt::UserRole + 1, 0);
    const int mainIcon =
        s.gdicSmallIcons.Contains(QStringLiteral("MAINICON")) ? s.gdicSmallIcons.Item(QStringLiteral("MAINICON")) : 1;
    root->setIcon(0, QIcon(m_iml16.value(mainIcon - 1)));
    root->setExpanded(true);

    // The design-time group stands first until real groups exist.
    while (m_bar->groupCount() > 0)
        m_bar->removeGroup(m_bar->groupCount());
    m_bar->addGroup(s.gstrAppTitle);
    int groupCounter = 1;
    long lastGroup = 0, lastCatalog = 0;
    bool groupSmall = false;
    QList<QPixmap> barSmall;
    const QString prefix = m_bSystemUser ? QStringLiteral("S") : QStringLiteral("K");
    for (const mainwindow::CatalogEntry& e : list.entries()) {
        if (!s.gdicUserViews.Contains(prefix + QString::number(e.id)))
            continue;
        if (m_bSystemUser && !s.gbSystemMode && e.id != 6 && e.id != 30)
            continue;
        if (e.group != lastGroup || groupCounter == 1) {
            ++groupCounter;
            groupSmall = e.smallIcons;
            m_bar->addGroup(e.description, e.description, groupSmall);
            lastGroup = e.group;
        }
        if (e.id == lastCatalog)
            continue;
        const int smallPos = modMain::GetSmallIconIndex(int(e.icon), m_bSystemUser);
        const int largePos = modMain::GetLargeIconIndex(int(e.icon), m_bSystemUser);
        const QString key = QStringLiteral("K") + QString::number(e.id);
        auto* node = new QTreeWidgetItem(root, {e.name});
        node->setData(0, Qt::UserRole, key);
        node->setData(0, Qt::UserRole + 1, groupCounter - 1);
        node->setIcon(0, QIcon(m_iml16.value(smallPos - 1)));
        int smallImage = 1;
        if (groupSmall) {
            barSmall << m_iml16.value(smallPos - 1);
            smallImage = int(barSmall.size());
        }
        m_bar->addButton(groupCounter, key, e.name, largePos, smallImage,
                         e.description + QStringLiteral(": ") + e.name);
        // The design-time group 1 goes below, so the button's group is one less.
        m_catalogs->add(e.id, node, key, groupCounter - 1);
        lastCatalog = e.id;
    }
    m_bar->setSmallImages(barSmall);
    m_status->setText(QStringLiteral("User"), s.gstrUser);
    if (groupCounter == 1)
        return false;
    m_bar->removeGroup(1);
    m_tree->setCurrentItem(root);
    return true;
}
