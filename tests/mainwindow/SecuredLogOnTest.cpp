// A secured connection file names the database; who may log on is still checked: by the
// server when it asked for the user's own password, else against the user table. The
// test servers trust their clients, so here the user table decides on both engines.
#include "LogOnFixture.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

class SecuredLogOn : public qztest::LogOnEngineTest {
protected:
    void SetUp() override {
        qztest::LogOnEngineTest::SetUp();
        if (IsSkipped())
            return;
        if (m_db->isPostgres()) {
            // Anna logs on to the server under her own name.
            ado::Connection c;
            c.Open(m_db->connectionString());
            try {
                c.ExecuteNative(QStringLiteral("CREATE ROLE anna LOGIN"));
            } catch (const vb::Error&) {
                // made by an earlier test on this cluster
            }
            c.ExecuteNative(QStringLiteral("GRANT ALL ON ALL TABLES IN SCHEMA public TO anna"));
            c.ExecuteNative(QStringLiteral("GRANT ALL ON ALL SEQUENCES IN SCHEMA public TO anna"));
        }
        QFile secured(m_dir.filePath(QStringLiteral("qzSecured.txt")));
        ASSERT_TRUE(secured.open(QIODevice::WriteOnly));
        secured.write(m_db->connectionString().toUtf8());
    }
};

} // namespace

TEST_P(SecuredLogOn, TheUserTablePasswordDecidesWhenTheServerAskedForNone) {
    qztest::dialogs().expectMsgBox();
    EXPECT_EQ(qztest::logOnWindow({"-U", "anna", "-P", "wrong", "-C", "12"}), nullptr);
    EXPECT_TRUE(Session().gbSecure);
    EXPECT_EQ(qztest::dialogs().messages(), QStringList{"Verification Failed - Closing Application"});
    qztest::dialogs().clear();

    Session() = SessionState{};
    Session().gstrAppPath = m_dir.path();
    frmMain* w = qztest::logOnWindow({"-U", "anna", "-P", "pw"});
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(Session().gbSecure);
    EXPECT_FALSE(w->connection().ServerCheckedPassword()) << "a trusting server asked for nothing";
    EXPECT_EQ(Session().gstrUser, QStringLiteral("Anna"));
    EXPECT_TRUE(qztest::dialogs().messages().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Engines, SecuredLogOn, ::testing::Values(adotest::Engine::Sqlite, adotest::Engine::Postgres),
                         [](const auto& info) { return adotest::engineName(info.param).toStdString(); });
