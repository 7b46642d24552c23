// The catalog switcher on its own: the order of its signals, a configuration that cannot
// be made, the guard, and a bar button found by the registry alone.
#include "catalog/cCodeEnv.h"
#include "mainwindow/CatalogSwitcher.h"

#include <gtest/gtest.h>

using mainwindow::CatalogSwitcher;

namespace {

// A switcher whose configurations come from a table; what it announces is written down.
struct Switcher {
    CatalogSwitcher s;
    QStringList seen;
    QList<long> made; // catalogs whose configuration was asked for
    bool allow = true;
    Switcher() {
        s.setEnvSource([this](long id) -> std::shared_ptr<cCodeEnv> {
            made << id;
            return id == 99 ? nullptr : std::make_shared<cCodeEnv>();
        });
        s.setOpenGuard([this](CatalogSwitcher::Origin o) {
            seen << (o == CatalogSwitcher::Origin::Bar ? QStringLiteral("guard bar") : QStringLiteral("guard tree"));
            return allow;
        });
        QObject::connect(&s, &CatalogSwitcher::aboutToChange, [this](long from, long to) {
            seen << QStringLiteral("leave %1 for %2 (on show %3)").arg(from).arg(to).arg(s.id());
        });
        QObject::connect(&s, &CatalogSwitcher::changed, [this](long id) {
            seen << QStringLiteral("changed %1 preset %2").arg(id).arg(s.findPreset().pending);
        });
        QObject::connect(&s, &CatalogSwitcher::shown, [this](long id) { seen << QStringLiteral("shown %1").arg(id); });
    }
};

} // namespace

TEST(CatalogSwitcher, TheViewLeftIsAnnouncedBeforeTheNewCatalogAndThePresetHoldsForOneSwitch) {
    Switcher t;
    EXPECT_EQ(t.s.id(), -1);
    t.s.setFindPreset({true, true, QStringLiteral("Name"), QStringLiteral("="), QStringLiteral("Ann")});
    t.s.activate(12);
    const std::shared_ptr<cCodeEnv> first = t.s.env();
    t.s.activate(0);
    EXPECT_EQ(t.seen,
              (QStringList{"leave -1 for 12 (on show -1)", "changed 12 preset 1", "shown 12",
                           "leave 12 for 0 (on show 12)", "changed 0 preset 0", "shown 0"}));
    EXPECT_EQ(t.made, QList<long>{12}) << "the start page has no configuration";
    EXPECT_EQ(t.s.env(), first) << "the start page keeps the last catalog's configuration";
    EXPECT_FALSE(t.s.showsCatalog());
}

TEST(CatalogSwitcher, ACatalogWithoutItsConfigurationShowsTheStartPage) {
    Switcher t;
    t.s.activate(12);
    t.seen.clear();
    t.s.activate(99);
    EXPECT_EQ(t.s.id(), 0);
    EXPECT_EQ(t.seen, (QStringList{"leave 12 for 99 (on show 12)", "changed 0 preset 0", "shown 0"}));
}

TEST(CatalogSwitcher, ClicksPassTheGuardAndTheBarFindsItsCatalogInTheRegistry) {
    Switcher t;
    // No tree at all: the bar's button is found by the registry.
    t.s.add(12, nullptr, QStringLiteral("K12"), 1);
    t.s.add(14, nullptr, QStringLiteral("K14"), 1);
    t.s.openButton(QStringLiteral("K12"));
    EXPECT_EQ(t.s.id(), 12);
    EXPECT_EQ(t.seen.first(), QStringLiteral("guard bar"));

    struct Case {
        const char* key;
        bool allow;
        long shown;
    };
    const Case cases[] = {
        {"K12", true, 12}, // the catalog on show: nothing happens
        {"K77", true, 12}, // not registered: no catalog the user may open
        {"Kx", true, 12}, // no catalog key
        {"K14", false, 12}, // the guard holds the click
        {"K14", true, 14},
    };
    for (const Case& c : cases) {
        t.allow = c.allow;
        t.made.clear();
        t.s.openButton(QLatin1String(c.key));
        EXPECT_EQ(t.s.id(), c.shown) << c.key;
        EXPECT_EQ(t.made.size(), c.shown == 14 ? 1 : 0) << c.key;
    }
    t.allow = false;
    t.s.openNode(nullptr);
    EXPECT_EQ(t.s.id(), 14);
}

TEST(CatalogSwitcher, KeysNameTheirCatalogs) {
    EXPECT_EQ(CatalogSwitcher::keyOf(12), QStringLiteral("K12"));
    EXPECT_EQ(CatalogSwitcher::idOfKey(QStringLiteral("K0")), 0);
    EXPECT_EQ(CatalogSwitcher::idOfKey(QStringLiteral("k30")), 30);
    EXPECT_EQ(CatalogSwitcher::idOfKey(QStringLiteral("S30")), -1);
    EXPECT_EQ(CatalogSwitcher::idOfKey(QStringLiteral("K")), -1);
    EXPECT_EQ(CatalogSwitcher::idOf(nullptr), -1);
}
