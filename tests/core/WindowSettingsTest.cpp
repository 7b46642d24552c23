/*
 * Checks how a window's place and a handful of options travel between a registry key, a widget and
 * the session. The fixture points the registry at a temporary folder, resets the session and
 * builds the key and the value table. From there load() reads everything into variables preset to
 * telltale values, while store() plants chosen numbers for the incomplete, out-of-range and
 * damaged cases. Places are compared in twips read back from a real QWidget, so the expected
 * numbers must fit whole pixels of 15 twips.
 */
#include "core/CRegistry.h"
#include "core/SessionState.h"
#include "core/WindowSettings.h"
#include "platform/win/Registry.h"
#include "support/TestSupport.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>
#include <limits>

namespace {

// The presets differ from what the tests expect, so a variable that loading leaves untouched shows
// up: -7 is never a stored value or default here, and a first start must turn tree and email off
// and iconBar on.
struct Loaded {
    QRect rect;
    int activeCat = -7, iconBarWidth = -7, treeWidth = -7, outputType = -7;
    bool tree = true, iconBar = false, email = true;
    QString from = QStringLiteral("unset");
};

class WindowSettings : public ::testing::Test {
protected:
    void SetUp() override {
        // Comes before any registry access, so that the keys land in the temporary folder.
        win::RegistryKey::setRootFolder(m_dir.path());
        // The session is global and loading writes the tip settings into it, so one test's values
        // would otherwise reach the next.
        Session() = SessionState{};
        modMain::InitRegistryArray(m_table, m_key, QStringLiteral("Demo"), QStringLiteral("anna"));
    }
    // The root folder is a static setting that outlives the fixture; it is taken off m_dir before
    // that directory is removed with the members.
    void TearDown() override { win::RegistryKey::setRootFolder(QString()); }

    Loaded load() {
        Loaded l;
        // Starts each load from a newly built table, not from one that an earlier load or save has
        // worked on.
        modMain::InitRegistryArray(m_table, m_key, QStringLiteral("Demo"), QStringLiteral("anna"));
        modMain::LoadWindowSettings(m_table, m_key, &m_window, l.activeCat, l.tree, l.iconBar, l.iconBarWidth,
                                    l.treeWidth, l.outputType, l.email, l.from);
        // The place is not an output argument: loading applies it to the widget, and it is read
        // back from there.
        l.rect = modMain::FormRectTwips(&m_window);
        return l;
    }
    // Writes the given NUMBER values (name -> value) as the only ones under the key.
    void store(const QList<QPair<QString, int>>& values) {
        // Each row holds name, value and type, the column order that KeyAndTable checks.
        RegistryValueTable t;
        for (const auto& [name, value] : values)
            t.append(QVariantList{name, value, QStringLiteral("NUMBER")});
        ASSERT_TRUE(CRegistry().CreateHKEY_CURRENT_USER(m_key, t));
    }
    static QRect screenTwips() {
        const QRect g = QGuiApplication::primaryScreen()->geometry();
        // At 96 dpi a pixel is 1440 / 96 = 15 twips, so a screen 800 pixels wide gives 12000.
        return QRect(0, 0, g.width() * 15, g.height() * 15);
    }

    QTemporaryDir m_dir;
    RegistryValueTable m_table;
    QString m_key;
    QWidget m_window;
};

} // namespace

TEST_F(WindowSettings, KeyAndTable) {
    EXPECT_EQ(m_key, QStringLiteral("Software\\Brackenfold Solutions\\Demo\\anna"));
    // Stops the test on a wrong size, because the lines below index rows 11 and 14.
    ASSERT_EQ(m_table.size(), 15);
    EXPECT_EQ(m_table[11][0], QStringLiteral("From"));
    EXPECT_EQ(m_table[11][2], QStringLiteral("STRING"));
    EXPECT_EQ(m_table[14][0], QStringLiteral("TipNextUser"));
    EXPECT_EQ(m_table[14][2], QStringLiteral("NUMBER"));
}

TEST_F(WindowSettings, FirstStartHasTheDefaultsAndIsCentred) {
    // A stale number, so that the 0 expected at the end proves that loading resets it.
    Session().glngTipNextDeve = 9;
    const Loaded l = load();
    EXPECT_EQ(l.rect.size(), QSize(10035, 7575));
    const QRect screen = screenTwips();
    // Centring may lose part of a pixel in halving and rounding, hence the tolerance of one pixel,
    // 15 twips.
    EXPECT_NEAR(l.rect.left() + l.rect.width() / 2, screen.width() / 2, 15);
    EXPECT_NEAR(l.rect.top() + l.rect.height() / 2, screen.height() / 2, 15);
    EXPECT_EQ(l.activeCat, 0);
    EXPECT_FALSE(l.tree);
    EXPECT_TRUE(l.iconBar);
    EXPECT_EQ(l.iconBarWidth, 1200);
    EXPECT_EQ(l.treeWidth, 1800);
    EXPECT_EQ(l.outputType, 1);
    EXPECT_FALSE(l.email);
    EXPECT_EQ(l.from, QString());
    EXPECT_FALSE(Session().gbTipsOff);
    EXPECT_EQ(Session().glngTipNextDeve, 0);
}

TEST_F(WindowSettings, StoredValuesAreHeldToTheirLimits) {
    // A small width is raised; a missing IconBar arrives as 0 once the key exists; a zero
    // pane width falls back.
    store({{"Top", 30}, {"Left", 45}, {"Width", 9000}, {"Height", 7605}, {"IconBarWidth", 0}, {"ShowTips", -1}});
    Loaded l = load();
    // Width 9000 is raised to the minimum 10035, while height 7605 already exceeds its minimum
    // 7575 and stays.
    EXPECT_EQ(l.rect, QRect(45, 30, 10035, 7605));
    EXPECT_FALSE(l.iconBar);
    EXPECT_EQ(l.iconBarWidth, 1200);
    // OutputType is missing from the stored values too and arrives as 0, where a start without the
    // key gives 1.
    EXPECT_EQ(l.outputType, 0);
    // ShowTips stored as -1 arrives as gbTipsOff true: the value carries the tips-off flag,
    // whatever its name suggests.
    EXPECT_TRUE(Session().gbTipsOff);

    // Reaching past the screen's right edge by more than 60 twips: centred.
    const QRect screen = screenTwips();
    // The right edge falls at screen width + 75, which is 15 twips beyond the 60 allowed.
    store({{"Top", 0}, {"Left", screen.width() - 10035 + 75}, {"Width", 10035}, {"Height", 7575}});
    l = load();
    EXPECT_LT(l.rect.right(), screen.width());
    // The same 60 twips bound the top: -200 is raised to -60, four pixels above the screen.
    store({{"Top", -200}, {"Left", 0}, {"Width", 10035}, {"Height", 7575}});
    EXPECT_EQ(load().rect.top(), -60);
}

TEST_F(WindowSettings, DamagedPlacesNearTheNumberLimitOpenOnTheScreen) {
    // Gives 2147483047. Adding the width 10035 or the height 7575 exceeds a 32-bit int, so an edge
    // computed in that type would overflow and could not be compared with the screen.
    const int huge = std::numeric_limits<qint32>::max() - 600;
    const QRect screen = screenTwips();
    const QList<QPair<QString, int>> cases[] = {
        {{"Top", 0}, {"Left", huge}, {"Width", 10035}, {"Height", 7575}},
        {{"Top", huge}, {"Left", 0}, {"Width", 10035}, {"Height", 7575}},
    };
    for (const auto& c : cases) {
        store(c);
        const QRect r = load().rect;
        SCOPED_TRACE(
            QStringLiteral("%1 %2 %3 %4").arg(r.left()).arg(r.top()).arg(r.width()).arg(r.height()).toStdString());
        EXPECT_GE(r.left(), 0);
        EXPECT_LT(r.left(), screen.width());
        EXPECT_GE(r.top(), 0);
        EXPECT_LT(r.top(), screen.height());
    }
}

TEST_F(WindowSettings, SavedSettingsComeBack) {
    // Multiples of 15 above the minimum size, so neither pixel rounding nor the limits change them
    // on the way back.
    modMain::SetFormRectTwips(&m_window, QRect(150, 300, 11010, 7995));
    Session().gbTipsOff = true;
    Session().glngTipNextUser = 4;
    // The icon bar width is saved as 0 on purpose; loading must turn it into the fallback 1200.
    modMain::SaveWindowSettings(m_table, m_key, &m_window, 12, true, false, 0, 2100, 3, true,
                                QStringLiteral("me@example.org"));
    // Clears the session and moves the window, so that a matching place and matching tip settings
    // can only come from the key.
    Session() = SessionState{};
    m_window.move(0, 0);
    const Loaded l = load();
    EXPECT_EQ(l.rect, QRect(150, 300, 11010, 7995));
    EXPECT_EQ(l.activeCat, 12);
    EXPECT_TRUE(l.tree);
    EXPECT_FALSE(l.iconBar);
    EXPECT_EQ(l.iconBarWidth, 1200);
    EXPECT_EQ(l.treeWidth, 2100);
    EXPECT_EQ(l.outputType, 3);
    EXPECT_TRUE(l.email);
    EXPECT_EQ(l.from, QStringLiteral("me@example.org"));
    EXPECT_TRUE(Session().gbTipsOff);
    EXPECT_EQ(Session().glngTipNextUser, 4);
    // Each user and each title has a key of its own.
    QString key;
    modMain::InitRegistryArray(m_table, key, QStringLiteral("Demo - Set Up"), QStringLiteral("anna"));
    EXPECT_FALSE(win::RegistryKey(win::RegistryRoot::CurrentUser, key).exists());
}

TEST_F(WindowSettings, CentringStaysOnWholePixelsAndOnScreen) {
    QWidget parent;
    modMain::SetFormRectTwips(&parent, QRect(1500, 1500, 6000, 3000));
    modMain::SetFormRectTwips(&m_window, QRect(0, 0, 3000, 1000));
    modMain::CenterForm(&m_window, &parent);
    // Across: 1500 + (6000 - 3000) / 2 = 3000. Down: 1500 + (3000 - 1000) / 2 = 2500 is no whole
    // pixel, and the result is 2490, or 166 pixels.
    EXPECT_EQ(modMain::FormRectTwips(&m_window).topLeft(), QPoint(3000, 2490));
    const QRect screen = screenTwips();
    // Centring a window 3000 twips larger than the screen would put its corner at -1500; it is
    // held at 0 so that the top left stays visible.
    modMain::SetFormRectTwips(&m_window, QRect(0, 0, screen.width() + 3000, screen.height() + 3000));
    modMain::CenterForm(&m_window);
    EXPECT_EQ(modMain::FormRectTwips(&m_window).topLeft(), QPoint(0, 0));
}
