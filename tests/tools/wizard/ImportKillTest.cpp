// The update run with an import and a menu item over the imported table, killed at each of its
// steps: the application database never holds a catalog over a table the run did not make,
// and killed runs one after another add none. The child is this test program started again
// on the disabled ImportKillChild case; it says "at <step>" on reaching the step it is to be
// killed at, and waits there.
#include "WizardFixture.h"

#include "platform/ado/Recordset.h"
#include "platform/widgets/buttonbar/ButtonBar.h"
#include "tools/jethelper/clsJetDb.h"
#include "tools/wizard/CMenu.h"

#include <QFile>
#include <QProcess>
#include <QThread>
#include <csignal>
#include <iostream>

using namespace wizardtest;

namespace {

TEST(ImportKillChild, DISABLED_ImportsATableWithItsMenuItem) {
    modMain::RegisterJetHelper();
    const QString stop = qEnvironmentVariable("QZ_IMPORT_KILL_STEP");
    qzWizardDB::SetUpdateStepHook([&](const QString& step) {
        if (step != stop)
            return;
        std::cout << "at " << step.toStdString() << std::endl;
        for (;;)
            QThread::sleep(1);
    });
    auto menu = std::make_shared<qzWizardDB::CMenu>();
    // The application's groups and generators, as the wizard window loads them.
    {
        ado::Connection app;
        app.Open(qEnvironmentVariable("QZ_IMPORT_KILL_APP"));
        for (ado::Recordset rs = app.Execute(QStringLiteral("SELECT qzGroup FROM qzGroup")); !rs.IsEOF(); rs.MoveNext())
            menu->GroupAdd(rs.Fields(0).Value().toString());
        for (ado::Recordset rs = app.Execute(QStringLiteral("SELECT * FROM qzUserConfigCatalogGenerator"));
             !rs.IsEOF(); rs.MoveNext())
            menu->GeneratorAdd(rs.Fields(QStringLiteral("qzFormGenerator")).Value().toString(),
                               rs.Fields(QStringLiteral("qzAllowAdd")).Value().toBool(),
                               rs.Fields(QStringLiteral("qzAllowModify")).Value().toBool(),
                               rs.Fields(QStringLiteral("qzAllowDelete")).Value().toBool());
    }
    menu->TableAdd(QStringLiteral("Vendors"), true, false);
    qzWizardDB::MenuItemFields f;
    f.strDisplayName = QStringLiteral("Vendors");
    f.strGenerator = QStringLiteral("Standard");
    f.blnUseTable = true;
    f.strTableName = QStringLiteral("Vendors");
    menu->MenuAdd(f);
    widgets::ButtonBar bar;
    ado::Connection conCur, conExternal;
    conCur.setConnectionString(qEnvironmentVariable("QZ_IMPORT_KILL_APP"));
    conExternal.setConnectionString(qEnvironmentVariable("QZ_IMPORT_KILL_SOURCE"));
    menu->WizUpdNow(&bar, conCur, conExternal);
    std::cout << "done" << std::endl;
}

// Catalogs over Vendors, and whether the table is there, as "catalogs/table".
QString leftBehind(const QString& app) {
    ado::Connection c;
    c.Open(app);
    const qint64 catalogs = c.Execute(QStringLiteral("SELECT COUNT(*) FROM qzUserConfigCatalog WHERE qzDataSource = "
                                                     "'SELECT * FROM Vendors'"))
                                .Fields(0)
                                .Value()
                                .toLongLong();
    const bool table = !c.OpenSchema(ado::adSchemaTables, {QVariant(), QVariant(), QStringLiteral("Vendors")}).IsEOF();
    return QStringLiteral("%1/%2").arg(catalogs).arg(table ? QStringLiteral("table") : QStringLiteral("none"));
}

// Runs the child to the end (an empty step) or until it reaches `step`, where it is killed.
bool runChild(const QString& step, QByteArray& output) {
    qputenv("QZ_IMPORT_KILL_STEP", step.toUtf8());
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QCoreApplication::applicationFilePath(),
            {QStringLiteral("--gtest_also_run_disabled_tests"),
             QStringLiteral("--gtest_filter=ImportKillChild.DISABLED_ImportsATableWithItsMenuItem")});
    const QByteArray mark = step.isEmpty() ? QByteArray("done\n") : ("at " + step.toUtf8() + '\n');
    while (!output.contains(mark) && p.waitForReadyRead(60000))
        output += p.readAll();
    const bool reached = output.contains(mark);
    if (!step.isEmpty() && p.state() != QProcess::NotRunning)
        ::kill(pid_t(p.processId()), SIGKILL);
    p.waitForFinished(60000);
    output += p.readAll();
    return reached;
}

TEST_F(WizardTest, AKilledImportLeavesNoCatalogOverATableItDidNotMake) {
    const QString source = jet(m_dir.filePath(QStringLiteral("source.db")));
    ado::Connection::CreateDatabase(source);
    {
        ado::Connection c;
        c.Open(source);
        c.ExecuteNative(QStringLiteral("CREATE TABLE Vendors (Id INTEGER PRIMARY KEY, Name TEXT)"));
        c.ExecuteNative(QStringLiteral("WITH RECURSIVE r(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM r WHERE i < "
                                       "5000) INSERT INTO Vendors SELECT i, 'vendor ' || i FROM r"));
        c.Close();
    }
    const QString saved = m_dir.filePath(QStringLiteral("app.saved"));
    ASSERT_TRUE(QFile::copy(m_appDb, saved));
    qputenv("QZ_IMPORT_KILL_APP", jet(m_appDb).toUtf8());
    qputenv("QZ_IMPORT_KILL_SOURCE", source.toUtf8());
    const auto restore = [&] {
        QFile::remove(m_appDb);
        QFile::remove(m_appDb + QStringLiteral("-journal"));
        ASSERT_TRUE(QFile::copy(saved, m_appDb));
    };

    // Five kills before the table is there, one after another: no catalog is left.
    for (int kill = 0; kill < 5; ++kill) {
        QByteArray output;
        ASSERT_TRUE(runChild(QStringLiteral("import begun"), output)) << output.toStdString();
        EXPECT_EQ(leftBehind(jet(m_appDb)), QStringLiteral("0/none")) << "kill " << kill;
    }
    // A kill at each later step: the import is all or nothing, and the catalog comes after it.
    const std::pair<const char*, const char*> steps[] = {{"table Vendors", "0/none"},
                                                         {"keys added", "0/none"},
                                                         {"import committed", "0/table"},
                                                         {"menu written", "1/table"}};
    for (const auto& [step, left] : steps) {
        restore();
        QByteArray output;
        ASSERT_TRUE(runChild(QString::fromLatin1(step), output)) << step << "\n" << output.toStdString();
        EXPECT_EQ(leftBehind(jet(m_appDb)), QString::fromLatin1(left)) << step;
    }
    restore();
    QByteArray output;
    ASSERT_TRUE(runChild(QString(), output)) << output.toStdString();
    EXPECT_EQ(leftBehind(jet(m_appDb)), QStringLiteral("1/table"));
}

} // namespace
