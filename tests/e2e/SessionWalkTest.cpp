// A session's end walked in the real program: Quillark runs as a child process on a new
// demo database, worked by the walk driver plug-in as a user works it. Demo logs on, File >
// Log Off, SYSTEM logs on in the new session, Tools > Compact And Repair, File > Restart,
// File > Exit; the process then ends on its own with status 0. A "-C" start of a catalog
// Demo may not open says so and ends with status 1. The driver's pictures of each step lie under
// build/screenshots/e2e/session-<engine>/ and .../direct-start-refused-<engine>/.
#include "WalkSupport.h"

#include "catalog/seed/DemoApplication.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using ado::SqlTarget;

namespace {

const QString kSessionWalkPassword = QStringLiteral("Walk-Pw2");


using qztest::Ended;
using qztest::runProgram;

// The walk file with the session walk's password.
struct Walk : qztest::ProgramWalk {
    void logOn(const QString& user) { ProgramWalk::logOn(user, kSessionWalkPassword); }
};

class SessionWalk : public ::testing::TestWithParam<SqlTarget> {};

TEST_P(SessionWalk, LogOffToAnotherUserRestartAndExitEndTheProgramCleanly) {
    QTemporaryDir dir;
    const qztest::DemoTarget target(GetParam(), dir.path());
    ASSERT_FALSE(target.connection().isEmpty()) << "QZ_TEST_PG_HOST is not set: no PostgreSQL server";
    catalog::CreateDemoDatabase(target.connection(), kSessionWalkPassword);

    QDir shots(QStringLiteral(QZ_SCREENSHOT_DIR "/session-") + qztest::engineName(GetParam()));
    shots.removeRecursively();
    Walk walk;
    walk.step(QStringLiteral("shots ") + shots.path());
    walk.logOn(QString::fromLatin1(catalog::seed::kDemoUser));
    walk.step(QStringLiteral("window Quillark Demo"));
    walk.step(QStringLiteral("menu File|Log Off"));
    walk.logOn(QStringLiteral("SYSTEM"));
    walk.step(QStringLiteral("window Quillark Demo - Set Up"));
    // Compaction from the Tools menu: the embedded file is compacted and the session starts
    // again (the menu that asked is still delivering its click then); a server database
    // is not the embedded engine's to compact.
    walk.step(QStringLiteral("menu Tools|Compact And Repair MS Access Db ..."));
    if (GetParam() == SqlTarget::Sqlite) {
        walk.step(QStringLiteral("box Compact And Repair Database Now?"));
        walk.step(QStringLiteral("box Compact Complete. Restarting."));
    } else {
        walk.step(QStringLiteral("box This feature is applicable to MS Access only."));
    }
    walk.step(QStringLiteral("window Quillark Demo - Set Up"));
    walk.step(QStringLiteral("menu File|Restart"));
    // The restart keeps the user: SYSTEM's window again, without a log-on.
    walk.step(QStringLiteral("window Quillark Demo - Set Up"));
    walk.step(QStringLiteral("menu File|Exit"));
    const Ended ended = runProgram(dir, walk, {QStringLiteral("-D"), target.connection()});
    ASSERT_TRUE(ended.ended) << "the program did not end\n" << ended.output;
    EXPECT_EQ(ended.status, QProcess::NormalExit) << ended.output;
    EXPECT_EQ(ended.code, 0) << ended.output;
    EXPECT_EQ(ended.done, walk.done) << ended.output;
    EXPECT_FALSE(shots.entryList({QStringLiteral("*.png")}).isEmpty());
}

TEST_P(SessionWalk, ADirectStartOfACatalogTheUserMayNotOpenEndsWithStatusOne) {
    QTemporaryDir dir;
    const qztest::DemoTarget target(GetParam(), dir.path());
    ASSERT_FALSE(target.connection().isEmpty()) << "QZ_TEST_PG_HOST is not set: no PostgreSQL server";
    catalog::CreateDemoDatabase(target.connection(), kSessionWalkPassword);
    Walk walk;
    walk.step(QStringLiteral("shots ") + QStringLiteral(QZ_SCREENSHOT_DIR "/direct-start-refused-") +
              qztest::engineName(GetParam()));
    walk.step(QStringLiteral("box Catalog 999 is not configured for this user."));
    const Ended ended = runProgram(dir, walk,
                                   {QStringLiteral("-D"), target.connection(), QStringLiteral("-U"),
                                    QString::fromLatin1(catalog::seed::kDemoUser), QStringLiteral("-P"),
                                    kSessionWalkPassword, QStringLiteral("-C"), QStringLiteral("999")});
    ASSERT_TRUE(ended.ended) << "the program did not end\n" << ended.output;
    EXPECT_EQ(ended.done, walk.done) << ended.output;
    EXPECT_EQ(ended.status, QProcess::NormalExit) << ended.output;
    EXPECT_EQ(ended.code, 1) << ended.output;
}

INSTANTIATE_TEST_SUITE_P(Backends, SessionWalk, ::testing::Values(SqlTarget::Sqlite, SqlTarget::Postgres),
                         [](const ::testing::TestParamInfo<SqlTarget>& info) {
                             return qztest::engineName(info.param).toStdString();
                         });

} // namespace
