// The single-catalog start ("-C") of a catalog the user's groups may not open: refused in
// the same words whatever the catalog's type, and the program ends saying so.
#include "LogOnFixture.h"

#include "core/StartUp.h"

#include <gtest/gtest.h>

namespace {

class DirectStart : public qztest::LogOnEngineTest {};

} // namespace

TEST_P(DirectStart, ACatalogTheUserMayNotOpenIsRefusedWhateverItsType) {
    for (const char* type : {"M", "S"}) {
        SCOPED_TRACE(type);
        ado::Connection c;
        c.Open(m_db->connectionString());
        // Catalog 13 gives only Bob a view: Anna's groups may not open it.
        c.Execute(QStringLiteral("UPDATE qzUserConfigCatalog SET qzCatalogType = '%1' WHERE qzCatalogId = 13")
                      .arg(QLatin1String(type)));
        c.Close();
        Session() = SessionState{};
        Session().gstrAppPath = m_dir.path();
        modMain::SetExitStatus(0);
        qztest::dialogs().expectMsgBox();
        qztest::logOnWindow({"-U", "anna", "-P", "pw", "-D", m_db->connectionString(), "-C", "13"});
        EXPECT_EQ(qztest::dialogs().messages(), QStringList{"Catalog 13 is not configured for this user."});
        EXPECT_EQ(modMain::ExitStatus(), modMain::kExitDirectStartRefused);
        qztest::dialogs().clear();
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, DirectStart, ::testing::Values(adotest::Engine::Sqlite, adotest::Engine::Postgres),
                         [](const auto& info) { return adotest::engineName(info.param).toStdString(); });
