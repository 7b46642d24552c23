// The build screen, offscreen, over an SQLite application database.
#include "BuildFixture.h"
#include "../../support/TestSupport.h"

#include "catalog/build/frmBuild.h"
#include "platform/widgets/grid/GridControl.h"

#include <QDir>
#include <QToolBar>

namespace {

void screenshot(QWidget* w, const QString& name)
{
    QDir().mkpath(QStringLiteral(QZ_SCREENSHOT_DIR));
    w->grab().save(QStringLiteral(QZ_SCREENSHOT_DIR "/%1.png").arg(name));
}

class BuildScreen : public catalog::buildtest::CatalogBuild {
protected:
    void SetUp() override
    {
        CatalogBuild::SetUp();
        exec("CREATE TABLE Items (Id INTEGER PRIMARY KEY, Name VARCHAR(40))");
        addCatalog(12, "SELECT Id, Name FROM Items", QString(), "M");
        addCatalog(13, "SELECT Name FROM Items", QString(), "S");
        addCatalog(14, "SELECT Id FROM Items", QString(), "C");
        exec("UPDATE qzUserConfigCatalog SET qzDisplayName='Items ' || qzCatalogType");
    }
    int listRows() { return conn.Execute("SELECT COUNT(*) FROM qzZSystemTempDetails").Fields(0).Value().toInt(); }
};

QAction* button(catalog::build::frmBuild& f, const QString& caption)
{
    for (QAction* a : f.toolBar()->actions())
        if (a->text() == caption)
            return a;
    return nullptr;
}

} // namespace

TEST_P(BuildScreen, AddAllThenBuildEmptiesTheList)
{
    catalog::build::frmBuild f;
    f.Build(conn, false, false);
    EXPECT_EQ(f.statusText(), "Add one or more catalogs to the grid then press the build button.");
    f.show();
    ASSERT_NE(button(f, "&Add All"), nullptr);
    button(f, "&Add All")->trigger();
    button(f, "&Add All")->trigger();
    EXPECT_EQ(f.listedIds(), (QList<long>{14, 12, 13, 14, 12, 13}));
    EXPECT_EQ(f.listGrid()->recordCount(), 6);
    screenshot(&f, "build_screen_list");

    f.AddCatalogRow("not a number");
    EXPECT_EQ(f.listedIds().size(), 6) << "a row without a catalog is not written";

    const int before = f.listGrid()->width();
    f.resize(f.width() + widgets::twipsToPixels(1000), f.height());
    EXPECT_EQ(f.listGrid()->width(), before + widgets::twipsToPixels(1000));

    bool shot = false;
    bool disabled = false;
    QObject::connect(&f, &catalog::build::frmBuild::statusChanged, [&](const QString& text) {
        if (!shot && text.startsWith("Building Catalog")) {
            shot = true;
            disabled = !button(f, "&Build")->isEnabled() && !button(f, "&Add All")->isEnabled();
            screenshot(&f, "build_screen_running");
        }
    });
    // The list holds each catalog twice in a row after the other two: no repeat stops it.
    button(f, "&Build")->trigger();
    EXPECT_TRUE(shot);
    EXPECT_TRUE(disabled) << "Build and Add All wait for the run";
    EXPECT_TRUE(f.listedIds().isEmpty());
    EXPECT_EQ(listRows(), 0);
    EXPECT_TRUE(button(f, "&Build")->isEnabled());
}

TEST_P(BuildScreen, AutoStartBuildsOneCatalogAndSaysSo)
{
    catalog::build::frmBuild f;
    qztest::dialogs().expectMsgBox();
    f.Build(conn, false, true, *catalog::ReadCatalogBuildSettings(conn, false, 12));
    EXPECT_EQ(qztest::dialogs().messages(), QStringList{"Build Completed for catalog 12"});
    EXPECT_EQ(listRows(), 0);
    EXPECT_FALSE(rows(12, "qzFieldName").isEmpty());
    EXPECT_FALSE(f.isVisible());
}

INSTANTIATE_TEST_SUITE_P(Engines, BuildScreen, ::testing::Values(adotest::Engine::Sqlite),
                         [](const auto& info) { return adotest::engineName(info.param).toStdString(); });
