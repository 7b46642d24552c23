// A tool plug-in from the program's plug-in folder, started as a link starts it, works in
// the program's process: it creates the icon library the program serves in-process and
// its question reaches the answerer the test installed, whose answer decides whether the
// tool stays open, and its export goes through the writer the test registered.
#include "WalkSupport.h"

#include "commands/ExternalObjects.h"
#include "core/SessionState.h"
#include "mainwindow/frmMain.h"
#include "platform/com/Objects.h"
#include "platform/ui/Dialogs.h"
#include "platform/widgets/pagedoc/PageDocument.h"
#include "support/TestSupport.h"

using ado::SqlTarget;

namespace {

const QString kTool = QStringLiteral("test.IconTool");
const QString kToolPluginWalkKey = QStringLiteral("Externtest.IconTool");

class ToolPluginWalk : public qztest::Walk {
protected:
    ToolPluginWalk() : Walk(QStringLiteral(QZ_SCREENSHOT_DIR "-tool-plugin")) {}

    // The tool started by a WIZ link of catalog 3, as the program starts it.
    void startTool() {
        modMain::RunExternalObject(nullptr, false, 3, 0, kTool, kToolPluginWalkKey, QStringLiteral("Icons"),
                                   {kTool, QStringLiteral("3")}, m_db, false);
    }
};

TEST_P(ToolPluginWalk, APluginToolUsesTheProgramsObjectsAndDialogs) {
    frmMain* main = logOn(QStringLiteral("SYSTEM"), QStringLiteral("log-on"));
    ASSERT_NE(main, nullptr);
    ASSERT_EQ(com::pluginFileOf(kTool), com::pluginFolder() + QStringLiteral("/qz_test_tool.so"));
    const QString question = QStringLiteral("600 icons for Icons. Keep the tool open?");

    // "No": the tool ends with its run and is not kept.
    qztest::dialogs().expectMsgBox(ui::vbNo);
    startTool();
    EXPECT_EQ(qztest::dialogs().messages(), QStringList{question});
    EXPECT_FALSE(Session().gcolRunning.Contains(kToolPluginWalkKey));

    // "Yes": it stays open, kept under its key with the session's connection.
    qztest::dialogs().clear();
    qztest::dialogs().expectMsgBox(ui::vbYes);
    startTool();
    EXPECT_EQ(qztest::dialogs().messages(), QStringList{question});
    ASSERT_TRUE(Session().gcolRunning.Contains(kToolPluginWalkKey));
    QObject* tool = Session().gcolRunning.Item(kToolPluginWalkKey).data();
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(com::GetProperty(tool, QStringLiteral("strConn")).toString(), Session().gstrConn);
    shot(main, QStringLiteral("tool-kept"));

    // The writer registered here is the one the tool's export finds: one copy of the widgets.
    QStringList written;
    widgets::PageDocument::registerExportWriter(widgets::PageDocument::ExportRtf,
                                                [&written](const widgets::PageDocument&, const QString& path) {
                                                    written << path;
                                                    return true;
                                                });
    com::CallMethod(tool, QStringLiteral("Export"), {QStringLiteral("tool.rtf")});
    widgets::PageDocument::registerExportWriter(widgets::PageDocument::ExportRtf, {});
    EXPECT_EQ(written, QStringList{QStringLiteral("tool.rtf")});

    // Once it has ended, the next prune drops and deletes it.
    com::CallMethod(tool, QStringLiteral("Close"));
    modMain::PruneExternalObjects(Session().gcolRunning);
    EXPECT_FALSE(Session().gcolRunning.Contains(kToolPluginWalkKey));
}

INSTANTIATE_TEST_SUITE_P(Backends, ToolPluginWalk, ::testing::Values(SqlTarget::Sqlite, SqlTarget::Postgres),
                         [](const ::testing::TestParamInfo<SqlTarget>& info) {
                             return qztest::engineName(info.param).toStdString();
                         });

} // namespace
