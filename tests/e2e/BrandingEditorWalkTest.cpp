// SYSTEM opens the branding editor from the Tools menu, names the start page's tab and
// writes on it and in a text box, closes by the close box answering Yes to "Save Package Changes?", and
// opens the editor again to find all; Demo then logs on and sees the tab and the box's
// text on the start page. Screenshots under build/screenshots/e2e/branding-editor/<engine>/<test>/.
#include "WalkSupport.h"

#include "branding/editor/frmBrandingEditor.h"
#include "catalog/seed/DemoApplication.h"
#include "core/PackageInfo.h"
#include "core/SessionState.h"
#include "mainwindow/frmMain.h"
#include "platform/ui/ScriptedAnswerer.h"
#include "platform/widgets/richtext/RichTextEdit.h"
#include "platform/widgets/toolbar/ToolbarManager.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

using namespace qztest;
using ado::SqlTarget;

namespace {

class BrandingEditorWalk : public Walk {
protected:
    BrandingEditorWalk() : Walk(QStringLiteral(QZ_SCREENSHOT_DIR "/branding-editor")) {}

    // Tools > Branding, as the designer picks it; the editor window it opened.
    frmBrandingEditor* openEditor(frmMain* main) {
        main->tlbMain()->tool(QStringLiteral("ID_BRANDING"))->action()->trigger();
        QApplication::processEvents();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* e = qobject_cast<frmBrandingEditor*>(w); e && e->isVisible())
                return e;
        return nullptr;
    }
    // The page's text box (the test places one).
    static RichTextEdit* textBox(RichTextEdit* page) {
        for (auto* b : page->viewport()->findChildren<RichTextEdit*>(Qt::FindDirectChildrenOnly))
            if (!b->isHidden())
                return b;
        return nullptr;
    }
};

} // namespace

TEST_P(BrandingEditorWalk, SystemEditsTheStartPageSavesOnCloseAndFindsItAgain) {
    frmMain* main = logOn(QStringLiteral("SYSTEM"), QStringLiteral("system-log-on"));
    ASSERT_NE(main, nullptr);
    // The program folder (the test's own here) is only read: the package goes to the
    // user's data folder of this application.
    Session().gstrAppPath = m_dir.path();
    const QString package = QDir(PackageDataFolder(Session().gstrStartConn)).filePath(QStringLiteral("dblic.qzl"));
    EXPECT_TRUE(package.startsWith(m_dir.filePath(QStringLiteral("home")))) << package.toStdString();
    frmBrandingEditor* editor = openEditor(main);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("New Package"));
    shot(editor, QStringLiteral("editor-about"));

    editor->toolbar()->tool(QStringLiteral("ID_STARTUP"))->action()->trigger();
    QApplication::processEvents();
    editor->tabNameBox()->selectAll();
    QTest::keyClicks(editor->tabNameBox(), QStringLiteral("Welcome"));
    editor->pageEditor()->setFocus();
    QTest::keyClicks(editor->pageEditor(), QStringLiteral("Orders ship within two days."));
    // A text box, written in after a click into it.
    editor->tlbObjects_ButtonClick(QStringLiteral("BOX"));
    RichTextEdit* box = textBox(editor->pageEditor());
    ASSERT_NE(box, nullptr);
    QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, QPoint(4, 4));
    QTest::keyClicks(box, QStringLiteral("Closed on Sundays"));
    shot(editor, QStringLiteral("editor-start-page-typed"));

    dialogs().expectMsgBox(ui::vbYes); // "Do you want to save your changes?"
    editor->close();
    QApplication::processEvents();
    EXPECT_TRUE(QFile::exists(package));
    EXPECT_FALSE(QFile::exists(m_dir.filePath(QStringLiteral("dblic.qzl")))) << "written into the program folder";

    editor = openEditor(main);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->windowTitle(), package) << "the title names the file the installer builder takes";
    editor->toolbar()->tool(QStringLiteral("ID_STARTUP"))->action()->trigger();
    QApplication::processEvents();
    EXPECT_EQ(editor->tabStrip()->tabText(0), QStringLiteral("Welcome"));
    EXPECT_TRUE(editor->pageEditor()->toPlainText().contains(QStringLiteral("Orders ship within two days.")))
        << editor->pageEditor()->toPlainText().toStdString();
    box = textBox(editor->pageEditor());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->toPlainText(), QStringLiteral("Closed on Sundays"));
    shot(editor, QStringLiteral("editor-reopened"));
    dialogs().expectMsgBox(ui::vbNo);
    editor->close();
    QApplication::processEvents();
    logOff(main);

    main = logOn(QString::fromLatin1(catalog::seed::kDemoUser), QStringLiteral("demo-log-on"));
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->tabMain()->tabText(0), QStringLiteral("Welcome"));
    box = textBox(main->txpicMainFg());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->toPlainText(), QStringLiteral("Closed on Sundays"));
    EXPECT_TRUE(box->isReadOnly());
    shot(main, QStringLiteral("demo-start-page"));
}

INSTANTIATE_TEST_SUITE_P(Backends, BrandingEditorWalk, ::testing::Values(SqlTarget::Sqlite, SqlTarget::Postgres),
                         [](const auto& info) { return engineName(info.param).toStdString(); });
