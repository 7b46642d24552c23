// Starting tool plug-ins through links and the query designer, keeping and pruning them,
// and desktop launches of links.
#include "support/ReportFormatTable.h"
#include "CommandsFixture.h"

#include "commands/ExternalObjects.h"
#include "platform/win/Shell.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <QTimer>
#include <gtest/gtest.h>

using adotest::Engine;
using commandstest::Fixture;
using qztest::dialogs;

namespace {

// Tool 4 and the name "Tools" stand in for the calling place. They come back in a tool's settings
// as CalledFromTool=4 and DisplayName=Tools, so changing them here breaks the expected lists
// below.
void run(const QString& linkText, QWidget* parent = nullptr) {
    QStringList args;
    modMain::ParseLink(linkText, args);
    modMain::LinkContext ctx;
    ctx.hWnd = parent;
    ctx.lngTool = 4;
    ctx.strDisplayName = QStringLiteral("Tools");
    modMain::ExecuteLink(args, ctx);
}

// Gives null for a key that is not in the collection. The pointer is only borrowed: it dangles
// once the tool is pruned.
QObject* kept(const QString& key) {
    auto& running = Session().gcolRunning;
    return running.Contains(key) ? running.Item(key).data() : nullptr;
}

} // namespace

TEST(ExternalObjects, SettingsArriveInOrderAndARunningToolIsReactivated) {
    Fixture f;
    ASSERT_TRUE(f.open(Engine::Sqlite));
    // Must exist before the link runs, because the export folder is expected below this home's
    // documents folder.
    const qztest::TestHome home(f.appDir.filePath("home"));
    // The items after the identifier are parameters without values: "a" arrives as ParamOne with
    // an empty ValueOne, and again as load pair 0; "b" does the same as ParamTwo and pair 1.
    run("WIZ,test.Tool,a,b");
    const QStringList expected{"Key=Externtest.Tool",
                               "strConn=Data Source=.\\QZDATA\\app.db",
                               "CompanyName=Fenwick Ltd",
                               "User=ann",
                               "Password=pw",
                               "Secure=false",
                               "ParamOne=a",
                               "ValueOne=",
                               "ParamTwo=b",
                               "ValueTwo=",
                               "LoadField=0 a",
                               "LoadValue=0 ",
                               "LoadField=1 b",
                               "LoadValue=1 ",
                               "DisplayName=Tools",
                               "CurAppPath=" + f.appDir.path(),
                               "CalledFromCatalogId=0",
                               "CalledFromTool=4"};
    ASSERT_GE(RecorderTool::calls().size(), expected.size());
    EXPECT_EQ(RecorderTool::calls().mid(0, expected.size()), expected);
    // What follows is checked from both ends only: the export settings first, the last four calls
    // at the end. Calls between them may change without failing the test.
    const QStringList tail = RecorderTool::calls().mid(expected.size());
    EXPECT_TRUE(tail[0].startsWith("ExportDir=" + qztest::TestHome::documents() + "/Report_Archive/Rep"))
        << tail[0].toStdString();
    EXPECT_EQ(tail[1], "ExportPrefix=Report");
    EXPECT_EQ(tail.mid(tail.size() - 4),
              QStringList({"TextItemSelectedSingle=1 item selected.", "TextItemSelectedMultiple=%1 items selected.",
                           "Cmd=LOAD", "Run=LOAD"}));
    EXPECT_EQ(Fixture::keys(), QStringList({"Externtest.Tool"}));

    // The same identifier again: only re-activated, with its first settings.
    RecorderTool::calls().clear();
    // The upper-case identifier still finds the key Externtest.Tool, so the lookup ignores case.
    // The new parameters c and d reach no tool.
    run("WIZ,TEST.TOOL,c,d");
    EXPECT_EQ(RecorderTool::calls(), QStringList({"Cmd=ACTIVATE", "Run=ACTIVATE"}));
    EXPECT_EQ(RecorderTool::alive(), 1);

    // Its window closed: the next prune drops and releases it.
    static_cast<RecorderTool*>(kept("Externtest.Tool"))->stopped = true;
    // Pruning takes out the key and also destroys the tool, which is why the count of living tools
    // falls to 0.
    modMain::PruneExternalObjects(Session().gcolRunning);
    EXPECT_TRUE(Fixture::keys().isEmpty());
    EXPECT_EQ(RecorderTool::alive(), 0);
    EXPECT_TRUE(dialogs().messages().isEmpty());
}

TEST(ExternalObjects, ShortArgumentsModalStartsAndUnknownIdentifiers) {
    Fixture f;
    ASSERT_TRUE(f.open(Engine::Sqlite));
    // Upper bound 4: ParamOne, ValueOne and one pair only; with a calling form its window.
    QWidget formWindow;
    // Parameters start at index 3 of the array, so "p" and "v" become the first name and value.
    // The key Externx is passed in ready-made instead of being built from the identifier.
    modMain::RunExternalObject(nullptr, false, 12, 0, "test.Tool", "Externx", "T", {"x", "WIZ", "12", "p", "v"}, f.conn,
                               false);
    // A reference to the recorder's list, not a copy: the clear further down empties it too.
    const QStringList& calls = RecorderTool::calls();
    EXPECT_TRUE(calls.contains("ParamOne=p") && calls.contains("ValueOne=v"));
    EXPECT_FALSE(calls.join('|').contains("ParamTwo") || calls.join('|').contains("ValueThree"));
    EXPECT_EQ(calls.filter("LoadField").size(), 1);
    EXPECT_TRUE(calls.contains("CalledFromCatalogId=12"));
    EXPECT_TRUE(calls.filter("hWndParent").isEmpty()) << "no calling form";

    RecorderTool::calls().clear();
    run("WIZM,test.Tool,a");
    EXPECT_TRUE(RecorderTool::calls().endsWith("Run=LOAD_MODAL"));
    EXPECT_EQ(Fixture::keys(), QStringList({"Externx"})) << "a modal start is never kept";
    // The one living tool is Externx from the first start; the modal one is already gone when the
    // link returns.
    EXPECT_EQ(RecorderTool::alive(), 1);

    dialogs().expectMsgBox();
    // No class is registered under this identifier in the fixture, so creation fails. The last
    // line of the message carries the reason.
    run("WIZ,no.Such");
    ASSERT_EQ(dialogs().messages().size(), 1);
    EXPECT_EQ(dialogs().messages()[0],
              "RunDll Error.\rUnable to create external object: no.Such\r"
              "Please ensure you have the appropriate software installed.\r"
              "ActiveX component can't create object");
    EXPECT_EQ(dialogs().calls()[0].title, "Quillark Test");
}

TEST(ExternalObjects, QueryDesignerIsKeyedByCatalogAndGetsOneLineOfSql) {
    Fixture f;
    ASSERT_TRUE(f.open(Engine::Sqlite));
    auto& running = Session().gcolRunning;
    modMain::RunQueryDesigner(running, 12, "SELECT *\r\nFROM Items");
    // Unlike a WIZ link, the designer gets the leading ".\" of the data source replaced by the
    // application folder, and the data folder in lower case. Each line-break character turns into
    // one space, so "\r\n" leaves two before FROM. The SQL is handed over only after the LOAD run.
    EXPECT_EQ(RecorderTool::calls(),
              QStringList({"Key=Extern12", "strConn=Data Source=" + f.appDir.path() + "/qzdata\\app.db",
                           "CompanyName=Fenwick Ltd", "CurAppPath=" + f.appDir.path(), "Cmd=LOAD", "Run=LOAD",
                           "SqlStatement=SELECT *  FROM Items"}));
    RecorderTool::calls().clear();
    // The key depends on the catalog alone, so other SQL for catalog 12 re-activates the open
    // designer and "SELECT 2" is not passed on.
    modMain::RunQueryDesigner(running, 12, "SELECT 2");
    EXPECT_EQ(RecorderTool::calls(), QStringList({"Cmd=ACTIVATE", "Run=ACTIVATE"}));
    EXPECT_EQ(Fixture::keys(), QStringList({"Extern12"}));
}

TEST(LinkLaunches, ProgramsGetTheirArgumentsUnchangedAndBlockingWaits) {
    Fixture f;
    ASSERT_TRUE(f.open(Engine::Sqlite));
    const QString out = f.appDir.filePath("args.txt");
    // The script sleeps 0.3 s, then writes each argument in brackets on its own line, which shows
    // where one ends and the next begins.
    const QString prog = qztest::writeExecutable(
        f.appDir.filePath("prog.sh"),
        QStringLiteral("#!/bin/sh\nsleep 0.3\nfor a in \"$@\"; do echo \"[$a]\" >> '%1'; done\n").arg(out).toUtf8());

    // PROG_BLOCK: returns after the program ended; the event loop ran meanwhile.
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(20);
    QElapsedTimer clock;
    clock.start();
    // Only commas part the arguments. The space and the semicolon stay inside theirs, so no shell
    // has split or run them.
    run("PROG_BLOCK," + prog + ",a b,c;rm -rf x");
    EXPECT_GE(clock.elapsed(), 250);
    // A 20 ms timer could tick about 15 times in 0.3 s. It can tick at all only if events are
    // handled inside the call, as the test runs no loop itself.
    EXPECT_GT(ticks, 3);
    QFile file(out);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()), "[a b]\n[c;rm -rf x]\n");
    EXPECT_TRUE(dialogs().messages().isEmpty());
}

TEST(LinkLaunches, TargetsMailAndRefusals) {
    Fixture f;
    ASSERT_TRUE(f.open(Engine::Sqlite));
    QStringList launched;
    modMain::SetLinkLauncher([&](const modMain::LinkLaunch& l) {
        launched << l.mode + " " + l.target + " " + l.arguments.join('|') + " in " + l.startFolder;
    });
    run("MAIL,ann@example.com");
    run("DOC,report.pdf,/tmp");
    run("PROG,viewer,x,,z");
    // MAIL gains the "mailto:" prefix, and DOC takes its third item as start folder where the
    // others fall back to the application folder. The empty item of PROG is dropped, so x,,z gives
    // x|z.
    EXPECT_EQ(launched,
              QStringList({"MAIL mailto:ann@example.com  in " + f.appDir.path(), "DOC report.pdf  in /tmp",
                           "PROG viewer x|z in " + f.appDir.path()}));

    dialogs().expectMsgBox();
    run("URL");
    EXPECT_EQ(dialogs().messages(), QStringList({"No item."}));

    // The desktop refuses an address scheme it does not allow; the user is told.
    modMain::SetLinkLauncher(nullptr);
    dialogs().clear();
    dialogs().expectMsgBox();
    run("URL,javascript:alert(1)");
    ASSERT_EQ(dialogs().messages().size(), 1);
    EXPECT_TRUE(dialogs().messages()[0].startsWith("Launch Error For URL: javascript:alert(1)\r"));

    // A document or page that no program opens: the message says where the file lies and
    // offers its folder, shown in the program's own file window when nothing opens folders.
    const QString archive = f.appDir.filePath("Report_Archive");
    QDir().mkpath(archive);
    QStringList opened;
    // Returning false plays a desktop where nothing opens; the list keeps each path that was
    // tried.
    win::setDesktopOpener([&opened](const QUrl& url) {
        opened << url.toLocalFile();
        return false;
    });
    for (const QString& link : {QStringLiteral("DOC,Rep1.pdf"), QStringLiteral("URL,Rep2/Report1.htm")}) {
        const QString file = archive + "/" + link.section(',', 1);
        QDir().mkpath(QFileInfo(file).path());
        QFile(file).open(QIODevice::WriteOnly);
        dialogs().clear();
        opened.clear();
        dialogs().expectMsgBox(ui::vbYes);
        dialogs().expect("Open", QString());
        run(link.section(',', 0, 0) + "," + file);
        EXPECT_EQ(dialogs().messages(),
                  QStringList({"No application is set up to open this kind of file. It is saved as " + file +
                               ".\r\rOpen the folder that holds it?"}));
        // The file is tried first and, after Yes, its folder. Both are refused, which is what
        // brings up the Open window on that folder.
        EXPECT_EQ(opened, QStringList({file, QFileInfo(file).path()}));
        ASSERT_EQ(dialogs().calls().size(), 2);
        EXPECT_EQ(dialogs().calls()[1].kind, "Open");
        EXPECT_EQ(dialogs().calls()[1].extra.value(1), QFileInfo(file).path());
    }
    // No: nothing more is opened.
    dialogs().clear();
    opened.clear();
    dialogs().expectMsgBox(ui::vbNo);
    run("DOC," + archive + "/Rep1.pdf");
    EXPECT_EQ(opened, QStringList({archive + "/Rep1.pdf"}));
    EXPECT_EQ(dialogs().calls().size(), 1);
    // The opener holds a reference to a local list and the fixture does not reset it, so it has to
    // be removed before the test ends.
    win::setDesktopOpener(nullptr);
}

TEST(ExternalObjects, ABareToolIsKeptUntilTheNextPruneAndExportSettingsComeFromTheFormat) {
    Fixture f;
    ASSERT_TRUE(f.open(Engine::Sqlite));
    run("WIZ,test.Bare");
    EXPECT_EQ(RecorderTool::calls(), QStringList({"Bare Run=LOAD"}));
    EXPECT_EQ(Fixture::keys(), QStringList({"Externtest.Bare"}));
    // No stop flag is set here, yet the bare tool goes at the first prune, unlike the recorder,
    // which is marked as stopped before it is dropped.
    modMain::PruneExternalObjects(Session().gcolRunning);
    EXPECT_TRUE(Fixture::keys().isEmpty());
    EXPECT_TRUE(dialogs().messages().isEmpty());

    f.conn.Execute(qztest::reportFormatTableSql("qzUserConfigFormatReport"));
    const QString exports = f.appDir.filePath("exports");
    f.conn.Execute(QString("INSERT INTO qzUserConfigFormatReport (qzReportFormat, qzExportDirectory, "
                           "qzExportFilePrefix) VALUES ('Std', '%1/', 'Sales')")
                       .arg(exports));
    // Picks the row inserted above by its format name.
    Session().gstrDefaultRepFormat = "Std";
    QString dir, prefix;
    modMain::GetExportSettings(f.conn, false, "Items", dir, prefix);
    EXPECT_EQ(prefix, "Sales");
    EXPECT_TRUE(dir.startsWith(exports + "/Sal")) << dir.toStdString();
    // The test never creates this folder itself, so fetching the settings must have done it.
    EXPECT_TRUE(QDir(exports).exists());
    // The fixture's reset leaves this session value alone; without clearing it, later tests would
    // start with the format Std.
    Session().gstrDefaultRepFormat.clear();
}
