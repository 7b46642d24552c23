// What start-up takes from outside for the window's looks: the icon library's pictures,
// count and mask, the program's own icon, and the site fonts' character sets.
#include "LogOnFixture.h"
#include "core/Icons.h"
#include "platform/com/Objects.h"
#include "platform/widgets/buttonbar/ButtonBar.h"
#include "platform/widgets/statusbar/PanelStatusBar.h"

#include "platform/widgets/inputs/DateTimePicker.h"

#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// An icon library of six magenta pictures with a blue middle, whose mask is magenta.
class MaskedLibrary : public clsIcons {
    Q_OBJECT
public:
    Q_INVOKABLE int GetPictureMax() const { return 6; }
    Q_INVOKABLE int GetMaskColor() const { return 0xFF00FF; }
    Q_INVOKABLE bool GetUseMask() const { return true; }
    Q_INVOKABLE QPixmap GetPicture16() const { return picture(16); }
    Q_INVOKABLE QPixmap GetPicture32() const { return picture(28); }

private:
    // The blue square runs from a quarter to three quarters of the size: for 16 it covers pixels 4
    // to 11, so (0, 0) stays magenta and (8, 8) is blue. The test reads just these two places.
    static QPixmap picture(int size) {
        QPixmap p(size, size);
        p.fill(Qt::magenta);
        // The painter is a temporary and ends with this statement, so painting is finished before
        // the pixmap is returned.
        QPainter(&p).fillRect(size / 4, size / 4, size / 2, size / 2, Qt::blue);
        return p;
    }
};

class StartUpLooks : public qztest::LogOnTest {
protected:
    void SetUp() override { start(adotest::Engine::Sqlite, false); }
    // The registration is process-wide. It is taken back here so that a later test does not get
    // the masked pictures.
    void TearDown() override {
        com::unregisterClass(QStringLiteral("prjIcons.clsIcons"));
        qztest::LogOnTest::TearDown();
    }
    // Leaves exactly one site record. The values go into the SQL text as they stand, so they must
    // not contain an apostrophe. Call it before logOn(), which reads the fonts.
    void siteFonts(const char* data, const char* caption) {
        ado::Connection c;
        c.Open(m_db->connectionString());
        c.Execute(QStringLiteral("DELETE FROM qzUserConfigSiteInfo"));
        c.Execute(QStringLiteral("INSERT INTO qzUserConfigSiteInfo (qzAppName, qzDefaultDataFont, "
                                 "qzDefaultCaptionFont) VALUES ('Ledger', '%1', '%2')")
                      .arg(QLatin1String(data), QLatin1String(caption)));
    }
};

} // namespace

TEST_F(StartUpLooks, TheIconLibraryGivesCountMaskAndPictures) {
    com::registerClass(QStringLiteral("prjIcons.clsIcons"), [] { return std::make_unique<MaskedLibrary>(); });
    frmMain* w = logOn();
    ASSERT_NE(w, nullptr);
    // The SI line offers 5 and 7; the library holds six pictures.
    EXPECT_EQ(Session().gintIconMax, 6);
    EXPECT_TRUE(Session().gdicSmallIcons.Contains(QStringLiteral("A5")));
    EXPECT_FALSE(Session().gdicSmallIcons.Contains(QStringLiteral("A7")));
    EXPECT_TRUE(w->imlLook().useMask);
    ASSERT_FALSE(w->iml32().isEmpty());
    for (const QPixmap& p : {w->iml16().first(), w->iml32().first()}) {
        const QImage image = p.toImage();
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << "the mask colour is transparent";
        EXPECT_EQ(image.pixelColor(p.width() / 2, p.height() / 2), QColor(Qt::blue));
    }
    // The program's icon joins the small list under its key and marks the root node.
    ASSERT_TRUE(Session().gdicSmallIcons.Contains(QStringLiteral("MAINICON")));
    // The dictionary holds a position counted from one: the icon is added last, so its number
    // equals the length of the list.
    EXPECT_EQ(Session().gdicSmallIcons.Item(QStringLiteral("MAINICON")), int(w->iml16().size()));
    EXPECT_FALSE(w->imgCat()->pixmap().isNull()) << "shown in the title pane";
    EXPECT_TRUE(qztest::dialogs().messages().isEmpty());
}

// The number after the comma is the character set: "Tahoma, 161" must give 161 on the data
// controls and "Arial, 177" must give 177 on the caption controls. Without a number the property
// reads 0.
TEST_F(StartUpLooks, FontsWithACharacterSetReachTheirControls) {
    const struct {
        const char *data, *caption;
        int dataSet, captionSet;
    } cases[] = {{"Tahoma, 161", "Arial, 177", 161, 177}, {"Tahoma", "Arial", 0, 0}};
    for (const auto& t : cases) {
        siteFonts(t.data, t.caption);
        // Session() is shared by both rounds. Resetting it also loses the application path, which
        // is therefore set again before the log-on.
        Session() = SessionState{};
        Session().gstrAppPath = m_dir.path();
        frmMain* w = logOn();
        ASSERT_NE(w, nullptr) << t.data;
        EXPECT_EQ(w->tvwCatalog()->property("FontCharset").toInt(), t.dataSet) << t.data;
        EXPECT_EQ(w->datSelect()->property("FontCharset").toInt(), t.dataSet) << t.data;
        EXPECT_EQ(w->lblfront()->property("FontCharset").toInt(), t.captionSet) << t.caption;
        EXPECT_EQ(w->StatusBarMain()->property("FontCharset").toInt(), t.captionSet) << t.caption;
        const QToolButton* button = w->jsbbMain()->button(QStringLiteral("K12"));
        ASSERT_NE(button, nullptr);
        // The button takes the data font's family just when a character set comes with it; plain
        // "Tahoma" leaves the button in another font.
        EXPECT_EQ(button->font().family() == QLatin1String("Tahoma"), t.dataSet != 0) << t.data;
        qztest::closeAllWindows();
    }
}

#include "StartUpLooksTest.moc"
