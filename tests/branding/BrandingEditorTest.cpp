// The branding editor window on a database of its own (SQLite and PostgreSQL): opening,
// the three views, tabs and objects, closing and saving. Boxes are answered by the test;
// the views leave screenshots.
#include "branding/CBrandingInfo.h"
#include "branding/CPackageInfo.h"
#include "BrandingTestSupport.h"
#include "branding/editor/frmBrandingEditor.h"
#include "core/CZipTool.h"
#include "core/SessionState.h"
#include "platform/ado/Recordset.h"
#include "platform/crypt/Cipher.h"
#include "platform/widgets/panes/PaneHost.h"
#include "reports/ReportViewer.h"
#include "platform/widgets/richtext/RichTextEdit.h"
#include "platform/widgets/richtext/RichTextRuler.h"
#include "platform/win/OleColor.h"
#include "platform/win/Twips.h"
#include "platform/widgets/toolbar/ToolbarManager.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QCheckBox>
#include <QLabel>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QMenu>
#include <QTest>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using ado::SqlTarget;

namespace {

using qztest::screenshot;

// Each test runs once per database backend, on a temporary folder, fresh session objects and a
// configuration database opened for it. Tests drive the editor through the same tool keys its bars
// use, and queue the answer to each message box before the step that shows it. The session is
// global, so TearDown has to put back what SetUp changed.
class BrandingEditor : public ::testing::TestWithParam<SqlTarget> {
protected:
    void SetUp() override {
        // The package goes to the user's data folder: the test's own.
        m_home = std::make_unique<qztest::TestHome>(m_dir.filePath(QStringLiteral("home")));
        Session().gstrAppPath = m_dir.path();
        Session().gbSystemMode = true;
        Session().goBranding = std::make_shared<CBrandingInfo>();
        Session().goPackage = std::make_shared<CPackageInfo>();
        cipher::setKeyFile(m_dir.filePath(QStringLiteral("cipher.key")));
        qztest::openConfigDatabase(GetParam(), m_dir.path(), m_target, m_conn);
    }
    // Answers left over from the test are dropped first, so that the close question gets vbNo and
    // nothing is saved. The editor is closed while its connection is still open, and only then do
    // the connection, key file and session objects go.
    void TearDown() override {
        qztest::dialogs().clear();
        if (m_editor) {
            qztest::dialogs().expectMsgBox(ui::vbNo);
            m_editor->close();
        }
        m_conn.Close();
        cipher::setKeyFile(QString());
        Session().goBranding.reset();
        Session().goPackage.reset();
        Session().gbSystemMode = false;
        m_home.reset();
    }

    // The editor is a bare pointer watched by m_editor, which turns null if the window deletes
    // itself. A second call replaces m_editor, so the first window has to be closed before it:
    // TearDown closes just the one m_editor knows. Events are processed so that the window is
    // shown and laid out when the test measures it.
    frmBrandingEditor& open() {
        m_editor = new frmBrandingEditor;
        m_editor->Open(m_conn);
        m_editor->show();
        QApplication::processEvents();
        return *m_editor;
    }
    // Closes by the close box with the answer to "Save Package Changes?".
    bool closeAnswering(int answer) {
        // The result is true when the window is gone or hidden, and false when the answer kept it
        // open. Either ending counts, as the window may be deleted on closing or merely hidden.
        qztest::dialogs().expectMsgBox(answer);
        m_editor->close();
        QApplication::processEvents();
        return m_editor.isNull() || !m_editor->isVisible();
    }
    // Reads the compressed branding record straight from the database, past the editor and the
    // session. A missing row gives an empty array, which tests take as "nothing was saved".
    QByteArray storedRecord() {
        ado::Recordset rs =
            m_conn.Execute(QStringLiteral("SELECT qzLD FROM qzUserConfigCatalogXe WHERE qzCatalogId = -1"));
        return rs.IsEOF() ? QByteArray() : CZipTool().UnZipBytes(rs.Fields(0).Value().toByteArray());
    }

    // Where the editor saves the package of the session's application.
    static QString savedPackage() {
        // The folder follows from the session's start connection and is not the program folder
        // m_dir.path(). Tests look in both, to show that the package goes to the one and never to
        // the other.
        return CPackageInfo().GetPackageFileName(PackageDataFolder(Session().gstrStartConn));
    }

    // Members are destroyed in reverse order, so the folder outlasts the connection and the
    // database target that use it. Keep m_dir first and m_conn after m_target.
    QTemporaryDir m_dir;
    std::unique_ptr<qztest::TestHome> m_home;
    std::unique_ptr<qztest::NewDatabaseTarget> m_target;
    ado::Connection m_conn;
    QPointer<frmBrandingEditor> m_editor;
};

// Becomes the last part of the test's name, where googletest accepts letters, digits and
// underscores but no other characters.
std::string name(const ::testing::TestParamInfo<SqlTarget>& info) {
    return info.param == SqlTarget::Sqlite ? "Sqlite" : "Postgres";
}

} // namespace

// The session's branding has no tabs at this point (upper bound -1), yet the editor shows one:
// upper bound 0 is a single tab with index 0.
TEST_P(BrandingEditor, OpensInTheAboutViewWithOneEmptyTabAndSwitchesViews) {
    frmBrandingEditor& e = open();
    EXPECT_EQ(e.windowTitle(), QStringLiteral("New Package"));
    EXPECT_EQ(e.pageView(), 0);
    EXPECT_EQ(e.toolbar()->tool(QStringLiteral("ID_ABOUTBOX"))->checked(), 1);
    EXPECT_EQ(e.branding().TabsUBound(), 0);
    // More than one byte means a page was really written for the tab; a tab of a single byte is
    // one that loads as empty.
    EXPECT_GT(e.branding().GetTab(0).size(), 1);
    EXPECT_EQ(
        e.statusHint(),
        QStringLiteral(
            "Image Area: Width 347 by Height 223 pixels. A picture only (Background, Insert Image): no text is shown."));
    screenshot(e, QStringLiteral("frmBrandingEditor-about"));

    e.Toolbar1_ToolClick(QStringLiteral("ID_SPLASH"));
    EXPECT_EQ(
        e.statusHint(),
        QStringLiteral(
            "Image Area: Width 518 by Height 343 pixels. A picture only (Background, Insert Image): no text is shown."));
    // A menu entry passed over with the mouse sends its empty tip: the hint stays on show.
    QStatusTipEvent tip{QString()};
    QApplication::sendEvent(&e, &tip);
    auto* hint = e.statusBar()->findChild<QLabel*>();
    ASSERT_TRUE(hint);
    EXPECT_TRUE(hint->isVisible());
    EXPECT_EQ(
        hint->text(),
        QStringLiteral(
            "Image Area: Width 518 by Height 343 pixels. A picture only (Background, Insert Image): no text is shown."));
    EXPECT_EQ(e.toolbar()->tool(QStringLiteral("ID_ABOUTBOX"))->checked(), 0);
    screenshot(e, QStringLiteral("frmBrandingEditor-splash"));

    // Choosing the view already shown must not add its panes a second time, hence the click twice
    // and the count of 4 after it.
    e.Toolbar1_ToolClick(QStringLiteral("ID_STARTUP"));
    e.Toolbar1_ToolClick(QStringLiteral("ID_STARTUP"));
    EXPECT_EQ(e.panes()->count(), 4);
    EXPECT_TRUE(e.statusHint().startsWith(QStringLiteral("To Move Or Resize Items Press The [Alt] Or [Ctrl] Key")));
    screenshot(e, QStringLiteral("frmBrandingEditor-startup"));
    e.Toolbar1_ToolClick(QStringLiteral("ID_ABOUTBOX"));
    // Going back has to take the other three panes away again and leave the first.
    EXPECT_EQ(e.panes()->count(), 1);
    EXPECT_EQ(e.panes()->keys(), QStringList{QStringLiteral("Pane A")});

    // Format commands and Refresh do nothing without an active text control; a key
    // differing in letter case is no command.
    e.Toolbar1_ToolClick(QStringLiteral("ID_PARAGRAPH"));
    e.Toolbar1_ToolClick(QStringLiteral("id_splash"));
    EXPECT_EQ(e.pageView(), 0);
    EXPECT_TRUE(qztest::dialogs().calls().isEmpty());
}

TEST_P(BrandingEditor, CaptionIsThePackageFilesPathAndSplashColourGoesToThePackage) {
    // The file must be in the program folder before the editor opens, since the caption is checked
    // right after opening. With no file there the caption is "New Package", as in the test above.
    CPackageInfo p;
    ASSERT_TRUE(p.SavePackage(m_dir.path()));
    frmBrandingEditor& e = open();
    EXPECT_EQ(e.windowTitle(), p.GetPackageFileName(m_dir.path()));
    e.Toolbar1_ToolClick(QStringLiteral("ID_SPLASH"));
    // The answer is queued before the click because the colour dialog is asked for during the
    // click.
    qztest::dialogs().expect(QStringLiteral("Color"), 0x123456);
    e.Toolbar1_ToolClick(QStringLiteral("ID_COLOR"));
    // The number arrives as it was chosen, with no bytes swapped. The colour of the other picture,
    // kept in the branding and not in the package, stays white.
    EXPECT_EQ(e.package().lngPackageBgColor2(), 0x123456);
    EXPECT_EQ(e.branding().lngPackageBgColor1(), 0xFFFFFF);
}

TEST_P(BrandingEditor, CloseBoxAsksEvenUnchangedAndNoLeavesTheSessionsBrandingAlone) {
    frmBrandingEditor& e = open();
    e.tlbStartUp_ButtonClick(QStringLiteral("NEWTAB"));
    // Cancel leaves the same window open, so the second close below asks again and can be answered
    // No.
    EXPECT_FALSE(closeAnswering(ui::vbCancel));
    ASSERT_EQ(qztest::dialogs().calls().size(), 1);
    EXPECT_EQ(qztest::dialogs().calls()[0].text, QStringLiteral("Do you want to save your changes?"));
    EXPECT_EQ(qztest::dialogs().calls()[0].title, QStringLiteral("Save Package Changes?"));
    EXPECT_TRUE(closeAnswering(ui::vbNo));
    // The upper bound is still -1 although the editor had tabs by then: it works on a copy of the
    // branding, and an unsaved copy must not reach the session.
    EXPECT_EQ(Session().goBranding->TabsUBound(), -1);
    // A package could land in the user's folder or the program folder, and the branding in the
    // database; all three places have to stay empty.
    EXPECT_FALSE(QFile::exists(savedPackage()));
    EXPECT_FALSE(QFile::exists(CPackageInfo().GetPackageFileName(m_dir.path())));
    EXPECT_TRUE(storedRecord().isEmpty());
}

TEST_P(BrandingEditor, CloseSavesBothStoresWithTheTextJustTypedAndRemoveAnsweredNoStays) {
    frmBrandingEditor& e = open();
    // Two boxes come one after the other, and their answers are taken in the order queued.
    qztest::dialogs().expectMsgBox(ui::vbNo); // "Package does not exist." is information only
    qztest::dialogs().expectMsgBox(ui::vbOK); // "Unable to remove package."
    e.Toolbar1_ToolClick(QStringLiteral("ID_CLOSE_REMOVE"));
    EXPECT_TRUE(e.isVisible());
    EXPECT_TRUE(qztest::dialogs().messages().last().startsWith(QStringLiteral("Unable to remove package.")));

    e.Toolbar1_ToolClick(QStringLiteral("ID_STARTUP"));
    // Nothing stores the page between typing and closing, so the save itself must fetch the tab's
    // name and text from the controls. If it saved just what was stored earlier, both would be
    // lost.
    e.tabNameBox()->setText(QStringLiteral("Welcome"));
    e.pageEditor()->setPlainText(QStringLiteral("Hello from the start page"));
    // The number of boxes shown so far is noted; if it is the same after the close, neither the
    // save nor the closing window asked anything.
    const int asked = qztest::dialogs().calls().size();
    e.Toolbar1_ToolClick(QStringLiteral("ID_CLOSE_SAVE"));
    QApplication::processEvents();
    EXPECT_EQ(qztest::dialogs().calls().size(), asked);
    EXPECT_TRUE(m_editor.isNull() || !m_editor->isVisible());
    EXPECT_TRUE(QFile::exists(savedPackage()));
    EXPECT_FALSE(QFile::exists(CPackageInfo().GetPackageFileName(m_dir.path()))) << "written into the program folder";
    EXPECT_TRUE(Session().goPackage->IsLoaded());

    // A new object reads the record from the database, so the checks on it cannot pass on what the
    // editor or the session still has in memory.
    CBrandingInfo back;
    back.LoadBranding(storedRecord());
    ASSERT_EQ(back.TabsUBound(), 0);
    EXPECT_EQ(back.GetTabPageTitle(0), QStringLiteral("Welcome"));
    EXPECT_TRUE(QString::fromUtf8(back.GetTab(0)).contains(QStringLiteral("Hello from the start page")));
    // The session is brought up to date by the save, so the new title is there without a restart.
    EXPECT_EQ(Session().goBranding->GetTabPageTitle(0), QStringLiteral("Welcome"));
}

TEST_P(BrandingEditor, SaveOutsideSystemModeWritesNothing) {
    frmBrandingEditor& e = open();
    // System mode is switched off after the editor is open, so the save has to look at the mode at
    // that moment and not rely on its state at opening.
    Session().gbSystemMode = false;
    // The method tells of its refusal by its result. The message box is queued further down, for
    // the tool button, which also has to leave the window open so that the work is not lost.
    EXPECT_FALSE(e.SavePackageAndBranding());
    EXPECT_FALSE(QFile::exists(savedPackage()));
    EXPECT_TRUE(storedRecord().isEmpty());
    qztest::dialogs().expectMsgBox(ui::vbOK);
    e.Toolbar1_ToolClick(QStringLiteral("ID_CLOSE_SAVE"));
    EXPECT_TRUE(e.isVisible());
    EXPECT_EQ(qztest::dialogs().messages().last(), QStringLiteral("Unable to save the package."));
}

TEST_P(BrandingEditor, TabsAreAddedNamedAndDeletedWithoutAsking) {
    auto b = std::make_shared<CBrandingInfo>();
    // An upper bound of 2 means three tabs, 0 to 2. The object is put into the session before the
    // editor opens, because the editor takes its branding from there.
    b->setTabsUBound(2);
    Session().goBranding = b;
    frmBrandingEditor& e = open();
    e.Toolbar1_ToolClick(QStringLiteral("ID_STARTUP"));
    ASSERT_EQ(e.tabStrip()->count(), 3);
    e.tlbStartUp_ButtonClick(QStringLiteral("NEWTAB"));
    EXPECT_EQ(e.branding().TabsUBound(), 3);
    EXPECT_EQ(e.tabStrip()->count(), 4);
    // Captions count from one and records from zero: the new record 3 is shown as "Page 4".
    EXPECT_EQ(e.tabStrip()->tabText(3), QStringLiteral("Page 4"));
    EXPECT_EQ(e.selectedRecordTab(), 3);
    EXPECT_GT(e.branding().GetTab(3).size(), 1);
    // Button keys are compared with their letter case, so "newtab" adds nothing and the count
    // stays 4.
    e.tlbStartUp_ButtonClick(QStringLiteral("newtab"));
    EXPECT_EQ(e.tabStrip()->count(), 4);

    // Deleting the selected tab loads the one now selected, as it was stored.
    e.pageEditor()->setPlainText(QStringLiteral("Gone with the tab"));
    e.tlbStartUp_ButtonClick(QStringLiteral("DELTAB"));
    // The record is marked as deleted under its own index 3. Position on the strip and index of
    // the record are therefore two things, which is why the selected record has a method of its
    // own.
    EXPECT_TRUE(e.branding().IsTabDeleted(3));
    EXPECT_FALSE(e.pageEditor()->toPlainText().contains(QStringLiteral("Gone")));
    // Text typed into the deleted tab was never stored. If the change of tab stored the page as
    // usual, it would end up in a neighbour's record, so the three that remain are searched for
    // it.
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(QString::fromUtf8(e.branding().GetTab(i)).contains(QStringLiteral("Gone")));
    // Three tabs are left, and two more deletions leave one.
    for (int i = 0; i < 2; ++i)
        e.tlbStartUp_ButtonClick(QStringLiteral("DELTAB"));
    EXPECT_EQ(e.tabStrip()->count(), 1);
    EXPECT_TRUE(qztest::dialogs().calls().isEmpty());
    // With a single tab the tab bar is squeezed to one pixel, as there is nothing to choose
    // between.
    EXPECT_EQ(e.tabStrip()->tabBar()->maximumHeight(), 1);
}

TEST_P(BrandingEditor, ATabStoredAsOneByteLoadsEmptyAndNewTabStopsAtTheReadersLimit) {
    auto b = std::make_shared<CBrandingInfo>();
    // kMaxTabs counts tabs while the bound is the last index, so kMaxTabs - 1 fills the start
    // page: with 250 tabs the last index is 249.
    b->setTabsUBound(CBrandingInfo::kMaxTabs - 1);
    // Tab 0 is given one byte that is no page text. Opening must show it as empty, and must then
    // hold a proper page in its place.
    b->SetTab(0, QByteArray(1, '\x01'));
    Session().goBranding = b;
    frmBrandingEditor& e = open();
    EXPECT_TRUE(e.pageEditor()->toPlainText().isEmpty());
    EXPECT_GT(e.branding().GetTab(0).size(), 1);
    e.Toolbar1_ToolClick(QStringLiteral("ID_STARTUP"));
    // The refusal is a message box, and the bound has to stay as it was: a tab beyond the limit
    // could be saved but not read back.
    qztest::dialogs().expectMsgBox();
    e.tlbStartUp_ButtonClick(QStringLiteral("NEWTAB"));
    EXPECT_EQ(qztest::dialogs().messages().last(), QStringLiteral("A start page can have at most 250 tabs."));
    EXPECT_EQ(e.branding().TabsUBound(), CBrandingInfo::kMaxTabs - 1);
}

TEST_P(BrandingEditor, ObjectsFollowThePlacingRulesAndComeBackFromTheStoredPage) {
    frmBrandingEditor& e = open();
    e.Toolbar1_ToolClick(QStringLiteral("ID_STARTUP"));
    // One box on the page is enough for the report to be refused. The refused report leaves no
    // entry behind, as the list further down shows.
    e.tlbObjects_ButtonClick(QStringLiteral("BOX"));
    qztest::dialogs().expectMsgBox();
    e.tlbObjects_ButtonClick(QStringLiteral("GRAPH"));
    EXPECT_EQ(qztest::dialogs().messages().last(), QStringLiteral("Insert reports on empty tabs only."));
    e.tlbObjects_ButtonClick(QStringLiteral("BOX"));
    e.tlbObjects_ButtonClick(QStringLiteral("LINK"));
    // Each kind of object has its own count, so the first link is "Link - 1" even after two boxes.
    EXPECT_EQ(e.objectEntries(), (QStringList{"Box - 1", "Box - 2", "Link - 1"}));
    auto* button = e.pageEditor()->findChild<QPushButton*>();
    ASSERT_TRUE(button);
    EXPECT_EQ(button->text(), QStringLiteral("1"));
    // Sizes in a tag are in twips, 15 to a pixel here: 1215 by 375 twips make a button of 81 by 25
    // pixels.
    EXPECT_EQ(button->size(), QSize(1215 / 15, 375 / 15));
    screenshot(e, QStringLiteral("frmBrandingEditor-objects"));

    // Alt (or Ctrl, where the window manager keeps Alt-drag for itself) and the mouse on
    // the button's lower right corner make it larger; its tag follows.
    for (const Qt::KeyboardModifier modifier : {Qt::AltModifier, Qt::ControlModifier}) {
        SCOPED_TRACE(int(modifier));
        // Three pixels inside the corner, where a press takes hold of the size and not of the
        // position.
        const QPoint corner(button->width() - 3, button->height() - 3);
        QTest::mousePress(button, Qt::LeftButton, modifier, corner);
        // The move is built by hand because QTest's mouseMove takes no modifier, and the drag
        // needs both the key and the left button held down.
        QMouseEvent drag(QEvent::MouseMove, QPointF(corner + QPoint(30, 10)),
                         QPointF(button->mapToGlobal(corner + QPoint(30, 10))), Qt::NoButton, Qt::LeftButton, modifier);
        QApplication::sendEvent(button, &drag);
        QTest::mouseRelease(button, Qt::LeftButton, modifier, corner + QPoint(30, 10));
        EXPECT_EQ(button->size(), QSize(1215 / 15 + 30, 375 / 15 + 10));
        // The pixels go back into the tag as twips: 81 + 30 = 111 pixels are 1665, and 25 + 10 =
        // 35 pixels are 525, so the tag begins "1665^525".
        EXPECT_EQ(button->property("Tag").toString().section(QLatin1Char('^'), 0, 1),
                  QStringLiteral("%1^%2").arg((1215 / 15 + 30) * 15).arg((375 / 15 + 10) * 15));
        // Back to the starting size, so that the second modifier is measured from 81 by 25 again.
        button->resize(1215 / 15, 375 / 15);
    }

    // A button captioned "Go" in its tag is listed by its caption after the page comes back.
    QString tag = button->property("Tag").toString();
    // A tag is one string of fields parted by "^", counted from 0: the width is field 0, the
    // height field 1 and the caption field 4.
    QStringList fields = tag.split(QLatin1Char('^'));
    fields[4] = QStringLiteral("Go");
    button->setProperty("Tag", fields.join(QLatin1Char('^')));
    // Storing and loading the tab takes the objects through their saved form, and the list is
    // built again from the tags. The old button pointer is not used after this.
    e.StoreTabContent(0);
    e.LoadTabPage(0);
    EXPECT_EQ(e.objectEntries(), (QStringList{"Box - 1", "Box - 2", "Link - Go"}));

    // Delete asks with the entry's text; No changes nothing.
    e.selectObjectEntry(2);
    qztest::dialogs().expectMsgBox(ui::vbNo);
    e.tlbObjects_ButtonClick(QStringLiteral("DELETE"));
    EXPECT_EQ(qztest::dialogs().messages().last(), QStringLiteral("Delete Link - Go"));
    EXPECT_EQ(e.objectEntries().size(), 3);
    qztest::dialogs().expectMsgBox(ui::vbYes);
    e.tlbObjects_ButtonClick(QStringLiteral("DELETE"));
    EXPECT_EQ(e.objectEntries(), (QStringList{"Box - 1", "Box - 2"}));
    // No other entry is left selected: a second Delete asks nothing.
    e.tlbObjects_ButtonClick(QStringLiteral("DELETE"));
    // The last message is still that of the deletion before, which shows that no new question was
    // asked.
    EXPECT_EQ(qztest::dialogs().messages().last(), QStringLiteral("Delete Link - Go"));
    EXPECT_EQ(e.objectEntries().size(), 2);

    // A report on an empty tab, then nothing else beside it.
    e.tlbStartUp_ButtonClick(QStringLiteral("NEWTAB"));
    // The new tab is empty, so the report refused before is now accepted, and its number starts at
    // 1.
    e.tlbObjects_ButtonClick(QStringLiteral("GRAPH"));
    EXPECT_EQ(e.objectEntries(), QStringList{QStringLiteral("Report - 1")});
    // The viewer lies under its placeholder over the whole page; with no file it shows no report.
    auto* viewer = e.pageEditor()->findChild<ReportViewer*>();
    ASSERT_TRUE(viewer);
    EXPECT_EQ(viewer->size(), e.pageEditor()->viewport()->size());
    EXPECT_FALSE(viewer->hasReportSource());
    qztest::dialogs().expectMsgBox();
    e.tlbObjects_ButtonClick(QStringLiteral("BOX"));
    EXPECT_EQ(qztest::dialogs().messages().last(),
              QStringLiteral("No other objects can be placed on a tab that contains a report."));
    // A second report gets its own message, not the one about other objects.
    qztest::dialogs().expectMsgBox();
    e.tlbObjects_ButtonClick(QStringLiteral("GRAPH"));
    EXPECT_EQ(qztest::dialogs().messages().last(), QStringLiteral("Only one report is supported per tab page."));
}

// The text a designer types into a text box is the box's own: it stays when another
// object goes in (the page is read back then), is saved, and is there when the editor
// opens again.
TEST_P(BrandingEditor, TextTypedIntoATextBoxIsSavedAndComesBack) {
    frmBrandingEditor& e = open();
    e.Toolbar1_ToolClick(QStringLiteral("ID_STARTUP"));
    e.tlbObjects_ButtonClick(QStringLiteral("BOX"));
    // The lambda looks through m_editor at each call, so it also serves the second editor opened
    // below. Just the direct children of the page's viewport are boxes; findChildren goes deeper
    // and could find text controls inside other objects.
    auto boxes = [this] {
        QList<RichTextEdit*> out;
        RichTextEdit* page = m_editor->pageEditor();
        for (RichTextEdit* b : page->findChildren<RichTextEdit*>())
            if (b->parentWidget() == page->viewport())
                out << b;
        return out;
    };
    ASSERT_EQ(boxes().size(), 1);
    RichTextEdit* box = boxes().first();
    EXPECT_FALSE(box->isReadOnly());
    // The click goes to the viewport, which is the part of a scrolling text control that takes the
    // mouse, and gives the box the focus for typing.
    QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::keyClicks(box, QStringLiteral("Closed on Sundays"));
    e.tlbObjects_ButtonClick(QStringLiteral("LINK"));
    ASSERT_EQ(boxes().size(), 1);
    // The box is fetched anew, as inserting the link reads the page back and the pointer from
    // before may no longer be good.
    EXPECT_EQ(boxes().first()->toPlainText(), QStringLiteral("Closed on Sundays"));
    // A box's text is kept apart from the page's own; the page holds just a place for the box.
    EXPECT_FALSE(e.pageEditor()->toPlainText().contains(QStringLiteral("Closed")));
    // The test stops here if the window stays open, since open() would then replace m_editor and
    // lose sight of the first editor.
    ASSERT_TRUE(closeAnswering(ui::vbYes));

    frmBrandingEditor& again = open();
    again.Toolbar1_ToolClick(QStringLiteral("ID_STARTUP"));
    EXPECT_EQ(again.objectEntries(), (QStringList{"Box - 1", "Link - 1"}));
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes().first()->toPlainText(), QStringLiteral("Closed on Sundays"));
    EXPECT_FALSE(boxes().first()->isReadOnly());
    screenshot(again, QStringLiteral("frmBrandingEditor-text-box-kept"));
}

// The ruler below the formatting bar shows the page width of the active text control,
// from where its text begins, and follows the focus from the page to a text box.
TEST_P(BrandingEditor, TheRulerFollowsTheActiveTextControl) {
    frmBrandingEditor& e = open();
    RichTextRuler* ruler = e.ruler();
    ASSERT_TRUE(ruler);
    EXPECT_TRUE(ruler->isVisible());
    EXPECT_EQ(ruler->pageRight(), 0) << "no text control in the About view";

    e.Toolbar1_ToolClick(QStringLiteral("ID_STARTUP"));
    QApplication::processEvents();
    RichTextEdit* page = e.pageEditor();
    EXPECT_EQ(ruler->editor(), page);
    // Ruler and page have different parents, so both left edges are mapped to the window before
    // they are subtracted. The document's margin is added because the text starts that far inside
    // the viewport.
    const int pageLeft = page->viewport()->mapTo(&e, QPoint(0, 0)).x() - ruler->mapTo(&e, QPoint(0, 0)).x() +
        int(page->document()->documentMargin());
    EXPECT_EQ(ruler->textLeft(), pageLeft);
    // With a page width set, the ruler's span is that width turned into pixels, whatever the size
    // of the window.
    EXPECT_EQ(ruler->pageRight() - ruler->textLeft(), win::TwipsToPixels(page->pageWidthTwips()));
    EXPECT_GT(page->pageWidthTwips(), 0);

    e.tlbObjects_ButtonClick(QStringLiteral("BOX"));
    RichTextEdit* box = nullptr;
    for (RichTextEdit* b : page->findChildren<RichTextEdit*>())
        if (b->parentWidget() == page->viewport())
            box = b;
    ASSERT_TRUE(box);
    // The ruler follows the focus, and events are processed so that the change has reached it
    // before it is read.
    box->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(e.activeTextControl(), box);
    EXPECT_EQ(ruler->editor(), box);
    EXPECT_EQ(ruler->textLeft(),
              box->viewport()->mapTo(&e, QPoint(0, 0)).x() - ruler->mapTo(&e, QPoint(0, 0)).x() +
                  int(box->document()->documentMargin()));
    // A box wraps at its own width, and the ruler shows that.
    EXPECT_EQ(box->pageWidthTwips(), 0);
    // With a width of 0 the viewport sets the wrap, less the margin on both sides: a viewport of
    // 200 pixels with margins of 4 would give 192.
    EXPECT_EQ(ruler->pageRight() - ruler->textLeft(),
              box->viewport()->width() - 2 * int(box->document()->documentMargin()));
    screenshot(e, QStringLiteral("frmBrandingEditor-ruler-text-box"));

    page->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(ruler->editor(), page);
    // 7200 twips are five inches, or 480 pixels at 15 twips to the pixel. No events are processed
    // in between, so the ruler has to give the new width at once.
    page->setPageWidthTwips(7200);
    EXPECT_EQ(ruler->pageRight() - ruler->textLeft(), win::TwipsToPixels(7200));
    e.Toolbar1_ToolClick(QStringLiteral("ID_ABOUTBOX"));
    EXPECT_TRUE(ruler->isVisible()) << "the ruler stays in every view";
}

// The objects header: tool bar, the title "Properties" in the inactive caption's colours
// and the objects list across the panel's width, the two order buttons as squares of the
// list's height at its right, also after the window changes size. The order buttons keep
// a report's placeholder above its viewer.
TEST_P(BrandingEditor, TheObjectsHeaderSpansThePanelAndTheOrderButtonsKeepAReportsPlaceholderOnTop) {
    frmBrandingEditor& e = open();
    e.Toolbar1_ToolClick(QStringLiteral("ID_STARTUP"));
    QApplication::processEvents();
    QWidget* header = e.propertyHeader();
    auto* title = header->findChild<QLabel*>(QStringLiteral("lblPropTitle"));
    auto* list = header->findChild<QComboBox*>(QStringLiteral("cboObjects"));
    auto* front = header->findChild<QToolButton*>(QStringLiteral("cmdFront"));
    auto* back = header->findChild<QToolButton*>(QStringLiteral("cmdBack"));
    ASSERT_TRUE(title && list && front && back);
    EXPECT_EQ(title->text(), QStringLiteral("Properties"));
    EXPECT_EQ(title->palette().color(QPalette::Window), win::OleToColor(win::vbInactiveTitleBar));
    EXPECT_EQ(title->palette().color(QPalette::WindowText), win::OleToColor(win::vbInactiveCaptionText));
    EXPECT_EQ(front->toolTip(), QStringLiteral("Bring To Font"));
    EXPECT_EQ(back->toolTip(), QStringLiteral("Send To Back"));
    // Both sizes are worked out before the loop begins, so the second is 120 pixels narrower than
    // the original window.
    for (const QSize& size : {e.size(), QSize(e.width() - 120, e.height())}) {
        e.resize(size);
        QApplication::processEvents();
        const int w = header->width(), side = list->height();
        EXPECT_GT(w, 0);
        EXPECT_EQ(title->geometry(), QRect(0, title->y(), w, title->height()));
        // The list gives up two squares of its own height. With a panel 300 wide and a list 20
        // high, the list is 260 wide, and the buttons begin at 260 and 280. QRect's bottom() is
        // the last row inside, hence the + 1 for the next one.
        EXPECT_EQ(list->geometry(), QRect(0, title->geometry().bottom() + 1, w - 2 * side, side));
        EXPECT_EQ(front->geometry(), QRect(w - 2 * side, list->y(), side, side));
        EXPECT_EQ(back->geometry(), QRect(w - side, list->y(), side, side));
        EXPECT_GE(header->height(), list->geometry().bottom() + 1);
    }
    screenshot(e, QStringLiteral("frmBrandingEditor-objects-header"));

    e.tlbObjects_ButtonClick(QStringLiteral("GRAPH"));
    auto* viewer = e.pageEditor()->findChild<ReportViewer*>();
    ASSERT_TRUE(viewer);
    QWidget* placeholder = nullptr;
    // The page may hold other labels, so the placeholder is known by its tool tip.
    for (QLabel* l : e.pageEditor()->viewport()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        if (l->toolTip() == QStringLiteral("Press 'v' to view."))
            placeholder = l;
    ASSERT_TRUE(placeholder);
    screenshot(e, QStringLiteral("frmBrandingEditor-panel-report"));
    // Qt draws sibling widgets in the order of their parent's children, the later ones on top. A
    // higher index therefore means that the placeholder covers the viewer.
    const auto above = [&] {
        const QObjectList order = viewer->parentWidget()->children();
        return order.indexOf(placeholder) > order.indexOf(viewer);
    };
    // Moving just one of the pair would let the viewer cover its placeholder, which could then no
    // longer be clicked or selected. Both directions are tried, as each could part them.
    back->click();
    EXPECT_TRUE(above());
    front->click();
    EXPECT_TRUE(above());
    // "v" on the placeholder shows the viewer.
    QTest::keyClick(placeholder, Qt::Key_V);
    EXPECT_FALSE(above());
}

// Found by walking the editor by hand: a page read back had its last object's entry
// selected with an empty panel, and a click on another object left that entry selected,
// so Delete asked for (and took) the wrong object; text typed before an object on its line
// slid under it; changing a link's type sent the focus to a text box.
TEST_P(BrandingEditor, TheObjectClickedIsTheOneSelectedAndObjectsFollowTheirPlaces) {
    frmBrandingEditor& e = open();
    e.Toolbar1_ToolClick(QStringLiteral("ID_STARTUP"));
    e.tlbObjects_ButtonClick(QStringLiteral("BOX"));
    e.tlbObjects_ButtonClick(QStringLiteral("LINK"));
    // The page is stored and loaded so that its objects are ones read back, not ones just
    // inserted, which is the state where the selection matters.
    e.StoreTabContent(0);
    e.LoadTabPage(0);
    QApplication::processEvents();
    auto* list = e.propertyHeader()->findChild<QComboBox*>(QStringLiteral("cboObjects"));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->count(), 2);
    EXPECT_EQ(list->currentIndex(), -1) << "an entry read back is not selected";

    RichTextEdit* box = nullptr;
    for (RichTextEdit* b : e.pageEditor()->viewport()->findChildren<RichTextEdit*>(Qt::FindDirectChildrenOnly))
        box = b;
    ASSERT_TRUE(box);
    // The box is clicked and not the entry chosen, so the list and the panel have to follow from
    // the mouse alone.
    QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, QPoint(4, 4));
    QApplication::processEvents();
    EXPECT_EQ(list->currentText(), QStringLiteral("Box - 1"));
    auto* boxFrame = e.propertyPanel()->findChild<QGroupBox*>(QStringLiteral("fraBox"));
    EXPECT_TRUE(boxFrame->isVisible());
    // No keeps the box, and the message tells which object Delete would have taken.
    qztest::dialogs().expectMsgBox(ui::vbNo);
    e.tlbObjects_ButtonClick(QStringLiteral("DELETE"));
    EXPECT_EQ(qztest::dialogs().messages().last(), QStringLiteral("Delete Box - 1"));

    // The link's type changes; the focus stays in the list it was changed in.
    auto* button = e.pageEditor()->findChild<QPushButton*>();
    ASSERT_TRUE(button);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(list->currentText(), QStringLiteral("Link - 1"));
    auto* linkType = e.propertyPanel()->findChild<QGroupBox*>(QStringLiteral("fraButtonInfo"))->findChild<QComboBox*>();
    ASSERT_TRUE(linkType);
    // A widget has the focus only inside the active window, which a test's window need not be, so
    // the editor is made active first.
    QApplication::setActiveWindow(&e);
    linkType->setFocus();
    ASSERT_TRUE(linkType->hasFocus());
    // setCurrentIndex does not send activated, the signal Qt keeps for a choice made by the user.
    // The test sends it itself, so that the editor acts as on a real choice.
    linkType->setCurrentIndex(2);
    emit linkType->activated(2);
    QApplication::processEvents();
    EXPECT_TRUE(linkType->hasFocus());

    // Keys pressed on a button link are not typed into the page (they were, without the
    // spaces, which pressed the button).
    const QString page = e.pageEditor()->toPlainText();
    button->setFocus();
    // The space in the text matters: on a focused button it is a press, while letters mean nothing
    // to it. None of the keys may reach the page.
    QTest::keyClicks(button, QStringLiteral("Go shop"));
    EXPECT_EQ(e.pageEditor()->toPlainText(), page);

    // A new box stands 2000 twips from the left and about 1000 from the top, below the
    // page's short text; text typed before it on its line moves it along.
    e.tlbStartUp_ButtonClick(QStringLiteral("NEWTAB"));
    e.pageEditor()->setFocus();
    QTest::keyClicks(e.pageEditor(), QStringLiteral("after"));
    e.tlbObjects_ButtonClick(QStringLiteral("BOX"));
    QApplication::processEvents();
    box = nullptr;
    for (RichTextEdit* b : e.pageEditor()->viewport()->findChildren<RichTextEdit*>(Qt::FindDirectChildrenOnly))
        box = b;
    ASSERT_TRUE(box);
    const int margin = int(e.pageEditor()->document()->documentMargin());
    const int line = e.pageEditor()->fontMetrics().lineSpacing() + 4;
    // 2000 twips are about 133 pixels, measured from where the page's text begins. Across, 2
    // pixels are allowed for rounding; down, a whole line and a little more, because the box can
    // only stand on a line of text.
    EXPECT_NEAR(box->x(), win::TwipsToPixels(2000) + margin, 2);
    EXPECT_NEAR(box->y(), win::TwipsToPixels(1000) + margin, line);
    EXPECT_TRUE(e.pageEditor()->toPlainText().startsWith(QStringLiteral("after")));
    const int before = box->x();
    e.pageEditor()->setFocus();
    // In the text an object is one replacement character, so searching for it finds the box's
    // place on its line.
    QTextCursor place = e.pageEditor()->document()->find(QString(QChar::ObjectReplacementCharacter));
    ASSERT_FALSE(place.isNull());
    // Moving to the start of the line also drops the selection that find() made; otherwise the
    // typed keys would replace the box.
    place.movePosition(QTextCursor::StartOfBlock);
    e.pageEditor()->setTextCursor(place);
    QTest::keyClicks(e.pageEditor(), QStringLiteral("k l"));
    QApplication::processEvents();
    // Three characters must have moved the box by more than 5 pixels. The space among them counts
    // as text before the object like the letters.
    EXPECT_GT(box->x(), before + 5);
}

// A field past the end of a tag is refused with its reader's or writer's message, and the
// tag stays as it was; fields inside it are written as ever.
TEST_P(BrandingEditor, AFieldPastTheTagsEndIsRefusedAndTheTagStays) {
    frmBrandingEditor& e = open();
    e.Toolbar1_ToolClick(QStringLiteral("ID_STARTUP"));
    // Each message is the text of the reader or writer that failed, followed by the same reason
    // after a carriage return. The first half therefore tells which one refused.
    const QString past = QStringLiteral("\rSubscript out of range");
    const QString getButton = QStringLiteral("Unable to get single button tag item.") + past;
    const QString setButton = QStringLiteral("Unable to update single button tag item.") + past;
    // Entry 0 may be selected already, so the selection is taken away first. Choosing it is then a
    // change, and the panel reads the tag anew.
    auto reselect = [&] {
        e.selectObjectEntry(-1);
        e.selectObjectEntry(0);
    };
    // Earlier messages are dropped along with the answers, so that messages() holds just those of
    // the step that follows and can be compared as a whole list.
    auto answerAll = [](int n) {
        qztest::dialogs().clear();
        for (int i = 0; i < n; ++i)
            qztest::dialogs().expectMsgBox();
    };

    e.tlbObjects_ButtonClick(QStringLiteral("LINK"));
    auto* button = e.pageEditor()->findChild<QPushButton*>();
    ASSERT_TRUE(button);
    const QString seven = QStringLiteral("1215^375^^^Go^^"); // fields 0 to 6
    button->setProperty("Tag", seven);
    // The panel reads the link type (8), writes the list's type for it, and reads an
    // external link's catalog (10) and target (14).
    answerAll(4);
    reselect();
    // The order of the messages is the order of the work: field 8 read, field 8 written, then 10
    // and 14 read. All lie past the last field, 6, and none of the failures stops the next step.
    EXPECT_EQ(qztest::dialogs().messages(), (QStringList{getButton, setButton, getButton, getButton}));
    EXPECT_EQ(button->property("Tag").toString(), seven);

    QGroupBox* info = e.propertyPanel()->findChild<QGroupBox*>(QStringLiteral("fraButtonInfo"));
    QGroupBox* external = e.propertyPanel()->findChild<QGroupBox*>(QStringLiteral("fraLinkExternal"));
    QGroupBox* style = e.propertyPanel()->findChild<QGroupBox*>(QStringLiteral("fraButton"));
    ASSERT_TRUE(info && external && style);
    const QList<QLineEdit*> texts = info->findChildren<QLineEdit*>();
    ASSERT_EQ(texts.size(), 2);
    // The order in which findChildren gives the two boxes says nothing about their places, so the
    // tool tip's box is picked as the lower one.
    QLineEdit* tip = texts[0]->y() > texts[1]->y() ? texts[0] : texts[1];
    answerAll(0);
    // The tool tip is field 5, inside the seven, so it is written as soon as the text changes and
    // no box is shown.
    tip->setText(QStringLiteral("Opens it"));
    EXPECT_EQ(button->property("Tag").toString(), QStringLiteral("1215^375^^^Go^Opens it^"));
    answerAll(1);
    // The target is field 14, past the end, so the same kind of change is refused here with one
    // message.
    external->findChild<QLineEdit*>()->setText(QStringLiteral("URL,http://x.test"));
    EXPECT_EQ(qztest::dialogs().messages(), QStringList{setButton});
    answerAll(1);
    // The style is field 7, just one past the last, and it has a writer of its own with a
    // different message.
    auto* kind = style->findChild<QComboBox*>();
    kind->setCurrentIndex(0);
    emit kind->activated(0);
    EXPECT_EQ(qztest::dialogs().messages(), QStringList{QStringLiteral("Unable to update tag.") + past});
    EXPECT_EQ(button->property("Tag").toString(), QStringLiteral("1215^375^^^Go^Opens it^"));

    // A report whose tag ends after its file name: its five switches cannot be read or set.
    e.tlbStartUp_ButtonClick(QStringLiteral("NEWTAB"));
    e.tlbObjects_ButtonClick(QStringLiteral("GRAPH"));
    QLabel* placeholder = nullptr;
    for (QLabel* l : e.pageEditor()->viewport()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        if (l->toolTip() == QLatin1String("Press 'v' to view."))
            placeholder = l;
    ASSERT_TRUE(placeholder);
    // Two empty fields and the file name make fields 0 to 2. The switches would come after them,
    // so each of the five is refused on its own.
    placeholder->setProperty("Tag", QStringLiteral("^^a.rpt"));
    answerAll(5);
    reselect();
    EXPECT_EQ(qztest::dialogs().messages(),
              QStringList(5, QStringLiteral("Unable to get report tag item.") + past));
    answerAll(1);
    e.propertyPanel()->findChild<QGroupBox*>(QStringLiteral("fraGraph"))->findChild<QCheckBox*>()->click();
    EXPECT_EQ(qztest::dialogs().messages(), QStringList{QStringLiteral("Unable to update report tag item.") + past});
    EXPECT_EQ(placeholder->property("Tag").toString(), QStringLiteral("^^a.rpt"));
    // No queued answer is left over, so the last click showed its box. Earlier steps are proved by
    // their own lists, as answerAll clears the queue each time.
    EXPECT_TRUE(qztest::dialogs().allAnswered());
}

// Deleting a text box takes it off the page and the list; its control stays, hidden, until
// the page is loaded again. A button's control goes at once.
TEST_P(BrandingEditor, ADeletedTextBoxKeepsItsControlUntilThePageIsLoaded) {
    frmBrandingEditor& e = open();
    e.Toolbar1_ToolClick(QStringLiteral("ID_STARTUP"));
    e.tlbObjects_ButtonClick(QStringLiteral("BOX"));
    e.tlbObjects_ButtonClick(QStringLiteral("LINK"));
    QWidget* viewport = e.pageEditor()->viewport();
    // The two guarded pointers turn null when Qt deletes the controls, which is how the test tells
    // "hidden" from "gone".
    QPointer<RichTextEdit> box = viewport->findChild<RichTextEdit*>(QString(), Qt::FindDirectChildrenOnly);
    QPointer<QPushButton> button = viewport->findChild<QPushButton*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_TRUE(box && button);
    for (const QString& entry : {QStringLiteral("Box - 1"), QStringLiteral("Link - 1")}) {
        // The entry is looked up by its text each time, since a deletion moves the others up: once
        // the box is gone, the link is entry 0.
        e.selectObjectEntry(e.objectEntries().indexOf(entry));
        qztest::dialogs().expectMsgBox(ui::vbYes);
        e.tlbObjects_ButtonClick(QStringLiteral("DELETE"));
    }
    EXPECT_TRUE(e.objectEntries().isEmpty());
    EXPECT_FALSE(button);
    ASSERT_TRUE(box);
    EXPECT_FALSE(box->isVisible());
    // The places of both objects are gone from the text, so the hidden box cannot come back when
    // the page is stored.
    EXPECT_FALSE(e.pageEditor()->toPlainText().contains(QChar::ObjectReplacementCharacter));
    e.StoreTabContent(0);
    e.LoadTabPage(0);
    EXPECT_FALSE(box);
    EXPECT_TRUE(e.objectEntries().isEmpty());
}

TEST_P(BrandingEditor, CatalogListsShowMenuCatalogsByNameAndId) {
    // The table is emptied first, so the two rows below are all there is. Type M has to be listed
    // and type C left out, which gives a count of 1.
    m_conn.Execute(QStringLiteral("DELETE FROM qzUserConfigCatalog"));
    m_conn.Execute(QStringLiteral(
        "INSERT INTO qzUserConfigCatalog (qzCatalogId, qzDisplayName, qzCatalogType) VALUES (12, 'Orders', 'M')"));
    m_conn.Execute(QStringLiteral(
        "INSERT INTO qzUserConfigCatalog (qzCatalogId, qzDisplayName, qzCatalogType) VALUES (13, 'Codes', 'C')"));
    frmBrandingEditor& e = open();
    for (int i = 0; i < 3; ++i) {
        QComboBox* list = e.catalogList(i);
        ASSERT_EQ(list->count(), 1);
        // The id is shown in the text and also kept as the entry's data, so that code need not
        // take it out of the caption, where a name could hold brackets too.
        EXPECT_EQ(list->itemText(0), QStringLiteral("Orders  (12)"));
        EXPECT_EQ(list->itemData(0).toInt(), 12);
    }
}

TEST_P(BrandingEditor, InsertImageSetsTheAboutPictureAndTypeOnlyInTheAboutView) {
    // The file's ending is in capitals, while the type is stored in small letters: "Photo.JPG"
    // gives "jpg". The picture is a real one, written by Qt.
    const QString photo = m_dir.filePath(QStringLiteral("Photo.JPG"));
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(photo, "JPG"));
    frmBrandingEditor& e = open();
    qztest::dialogs().expect(QStringLiteral("Open"), photo);
    e.Toolbar1_ToolClick(QStringLiteral("ID_INSERTIMAGE"));
    EXPECT_EQ(e.branding().strAboutImageType(), QStringLiteral("jpg"));
    EXPECT_FALSE(e.branding().AboutBg().isEmpty());
    EXPECT_EQ(qztest::dialogs().calls().last().title, QStringLiteral("Insert Image"));

    e.Toolbar1_ToolClick(QStringLiteral("ID_STARTUP"));
    // In the start page view the same command must not touch the splash picture, whose type stays
    // empty.
    qztest::dialogs().expect(QStringLiteral("Open"), photo);
    e.Toolbar1_ToolClick(QStringLiteral("ID_INSERTIMAGE"));
    EXPECT_TRUE(e.package().strSplashImageType().isEmpty());

    // Remove Image acts on the view shown, so the editor goes back to the About view before the
    // picture is taken out.
    e.Toolbar1_ToolClick(QStringLiteral("ID_ABOUTBOX"));
    e.Toolbar1_ToolClick(QStringLiteral("ID_REMOVEIMAGE"));
    EXPECT_TRUE(e.branding().strAboutImageType().isEmpty());
    EXPECT_TRUE(e.branding().AboutBg().isEmpty());
    // The session's own branding is untouched until a save.
    EXPECT_TRUE(Session().goBranding->AboutBg().isEmpty());
}

TEST_P(BrandingEditor, PanelShowsTheFramesOfTheSelectedObjectAndWritesOnlyWhatTheUserChanges) {
    frmBrandingEditor& e = open();
    e.Toolbar1_ToolClick(QStringLiteral("ID_STARTUP"));
    // The frame's top is given in twips, 15 to a pixel, so 60 stands for 4 pixels and 1425 for 95.
    // A frame that is hidden or missing gives -1, which no shown frame in the panel has.
    auto top = [&](const char* frame) {
        auto* f = e.propertyPanel()->findChild<QGroupBox*>(QString::fromLatin1(frame));
        return f && f->isVisible() ? f->y() * 15 : -1;
    };
    e.tlbObjects_ButtonClick(QStringLiteral("BOX"));
    EXPECT_EQ(top("fraBox"), 60);
    screenshot(e, QStringLiteral("frmBrandingEditor-panel-box"));

    // A new button takes the link type the list shows: "External Link" after a reset.
    e.tlbObjects_ButtonClick(QStringLiteral("LINK"));
    auto* button = e.pageEditor()->findChild<QPushButton*>();
    ASSERT_TRUE(button);
    const QString tag = button->property("Tag").toString();
    // Field 8 holds the link type. The button takes it on insertion, without the user touching the
    // list.
    EXPECT_EQ(tag.split(QLatin1Char('^')).value(8), QStringLiteral("3"));
    EXPECT_EQ(top("fraButtonInfo"), 60);
    EXPECT_EQ(top("fraLinkExternal"), 1425);
    EXPECT_EQ(top("fraButton"), 2070);
    EXPECT_EQ(top("fraBox"), -1);
    screenshot(e, QStringLiteral("frmBrandingEditor-panel-external"));

    // Filter, with fields 10 to 13 filled, then New Item: the style frame moves, the fields stay.
    auto* linkType = e.propertyPanel()->findChild<QGroupBox*>(QStringLiteral("fraButtonInfo"))->findChild<QComboBox*>();
    ASSERT_TRUE(linkType);
    // The four fields are put straight into the tag, not through the panel. If they change later,
    // it was the panel that wrote them while it was being filled.
    QStringList fields = button->property("Tag").toString().split(QLatin1Char('^'));
    fields[10] = QStringLiteral("12");
    fields[11] = QStringLiteral("Name");
    fields[12] = QStringLiteral("=");
    fields[13] = QStringLiteral("Smith");
    button->setProperty("Tag", fields.join(QLatin1Char('^')));
    linkType->setCurrentIndex(2);
    emit linkType->activated(2);
    EXPECT_EQ(top("fraLinkFilter"), 1425);
    // The style frame stands below the frame for the link type, so its top shows how tall that one
    // is: 3150 under the filter, 2430 under the next type, and 2070 under New Item or an external
    // link.
    EXPECT_EQ(top("fraButton"), 3150);
    screenshot(e, QStringLiteral("frmBrandingEditor-panel-filter"));
    linkType->setCurrentIndex(1);
    emit linkType->activated(1);
    EXPECT_EQ(top("fraButton"), 2430);
    screenshot(e, QStringLiteral("frmBrandingEditor-panel-edit"));
    linkType->setCurrentIndex(0);
    emit linkType->activated(0);
    EXPECT_EQ(top("fraMainCatNew"), 1425);
    EXPECT_EQ(top("fraButton"), 2070);
    EXPECT_EQ(top("fraLinkFilter"), -1);
    const QStringList after = button->property("Tag").toString().split(QLatin1Char('^'));
    // Four fields from 10 on, that is 10 to 13, are as they were although three link types have
    // been shown since. Only field 8 follows the choice.
    EXPECT_EQ(after.mid(10, 4), fields.mid(10, 4));
    EXPECT_EQ(after.value(8), QStringLiteral("0"));

    // Every caption shows whole and ends before the box of its row, which stays inside its frame.
    for (QGroupBox* frame : e.propertyPanel()->findChildren<QGroupBox*>()) {
        const QList<QWidget*> children = frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        for (QWidget* w : children) {
            EXPECT_LE(w->geometry().right(), frame->width()) << qPrintable(frame->objectName());
            auto* caption = qobject_cast<QLabel*>(w);
            auto* check = qobject_cast<QCheckBox*>(w);
            if (!caption && !check)
                continue;
            const QString text = caption ? caption->text() : check->text();
            // A caption narrower than its size hint would be cut off.
            EXPECT_GE(w->width(), w->sizeHint().width()) << qPrintable(text);
            for (QWidget* box : children)
                if (box != w && box->y() == w->y() && box->x() > w->x())
                    EXPECT_LE(w->geometry().right(), box->x()) << qPrintable(text);
        }
    }

    // Apply Style To All Buttons changes only field 7 of the other buttons.
    e.tlbObjects_ButtonClick(QStringLiteral("LINK"));
    QList<QPushButton*> buttons = e.pageEditor()->findChildren<QPushButton*>();
    ASSERT_EQ(buttons.size(), 2);
    // A new button's caption, field 4, is its number, so "2" marks the second one. The test does
    // not depend on the order in which findChildren returns them.
    QPushButton* other = buttons[0]->property("Tag").toString().split(QLatin1Char('^')).value(4) == QLatin1String("2")
        ? buttons[1]
        : buttons[0];
    QStringList before = other->property("Tag").toString().split(QLatin1Char('^'));
    // The second link has to be the selected one, as the style is chosen for it and then handed on
    // to the other.
    e.selectObjectEntry(e.objectEntries().indexOf(QStringLiteral("Link - 2")));
    auto* style = e.propertyPanel()->findChild<QGroupBox*>(QStringLiteral("fraButton"))->findChild<QComboBox*>();
    ASSERT_TRUE(style);
    style->setCurrentIndex(0);
    emit style->activated(0);
    e.propertyPanel()->findChild<QPushButton*>(QStringLiteral("cmdApplyButtons"))->click();
    QStringList now = other->property("Tag").toString().split(QLatin1Char('^'));
    EXPECT_EQ(now.value(7), QStringLiteral("0"));
    // With the old field 7 put back into the copy, the two lists can be compared whole, and a
    // change to another field would show.
    now[7] = before.value(7);
    EXPECT_EQ(now, before);
}

TEST_P(BrandingEditor, EditMenuCaptionsFollowTheTextBox) {
    frmBrandingEditor& e = open();
    e.Toolbar1_ToolClick(QStringLiteral("ID_STARTUP"));
    RichTextEdit* page = e.pageEditor();
    page->setFocus();
    QTest::keyClicks(page, QStringLiteral("Welcome to the shop"));
    // Selecting the text and deleting it makes the deletion the last step, and the menu names that
    // step: "Undo Delete", not the typing before it.
    page->selectAll();
    QTest::keyClick(page, Qt::Key_Delete);
    // The captions and the enabled state are read after the menu has been shown, since showing it
    // is what sets them for this text control.
    e.ShowEditMenu(page, e.mapToGlobal(QPoint(120, 200)));
    QApplication::processEvents();
    const QList<QAction*> actions = e.editMenu()->actions();
    EXPECT_EQ(actions[0]->text(), QStringLiteral("Undo Delete"));
    EXPECT_TRUE(actions[0]->isEnabled());
    EXPECT_EQ(actions[1]->text(), QStringLiteral("Redo"));
    EXPECT_FALSE(actions[1]->isEnabled());
    EXPECT_FALSE(actions[3]->isEnabled()); // Cut: nothing selected
    qztest::screenshot(*e.editMenu(), QStringLiteral("frmBrandingEditor-edit-menu"));
    // An open popup menu keeps mouse and keyboard to itself, so it is hidden before TearDown
    // closes the editor.
    e.editMenu()->hide();
}

// Both backends run the same tests, so a difference between them shows as a failure under one
// name, for instance one that ends in "/Postgres".
INSTANTIATE_TEST_SUITE_P(Backends, BrandingEditor, ::testing::Values(SqlTarget::Sqlite, SqlTarget::Postgres), name);
