// A session's end walked in the real program: Quillark runs as a child process on a new
// demo database, worked by the walk driver plug-in as a user works it. Demo logs on, File >
// Log Off, SYSTEM logs on in the new session, File > Restart, File > Exit; the process
// then ends on its own with status 0. The driver's pictures of each step lie under
// build/screenshots/e2e/session-<engine>/.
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

class SessionWalk : public ::testing::TestWithParam<SqlTarget> {};

// The walk file for the driver, and the lines the driver writes as it does each step.
struct Walk {
    QStringList steps;
    QStringList done;
    void logOn(const QString& user) {
        steps << QStringLiteral("logon %1 %2").arg(user, kSessionWalkPassword);
        done << QStringLiteral("walk: logon ") + user;
    }
    void step(const QString& step) {
        steps << step;
        done << QStringLiteral("walk: ") + step;
    }
};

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
    walk.step(QStringLiteral("menu File|Restart"));
    // The restart keeps the user: SYSTEM's window again, without a log-on.
    walk.step(QStringLiteral("window Quillark Demo - Set Up"));
    walk.step(QStringLiteral("menu File|Exit"));
    QFile file(dir.filePath(QStringLiteral("walk.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(walk.steps.join(QLatin1Char('\n')).toUtf8());
    file.close();

    // The program as a user starts it, with its settings and documents in the test's folder.
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), dir.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_PLUGIN_PATH"), QStringLiteral(QZ_WALK_PLUGINS));
    env.insert(QStringLiteral("QT_QPA_GENERIC_PLUGINS"), QStringLiteral("qzwalk:") + file.fileName());
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(dir.path());
    program.start(QStringLiteral(QZ_TEST_BUILD_DIR "/bin/Quillark"), {QStringLiteral("-D"), target.connection()});
    ASSERT_TRUE(program.waitForStarted()) << program.errorString().toStdString();
    const bool ended = program.waitForFinished(240000);
    if (!ended) {
        program.kill();
        program.waitForFinished();
    }
    const QString out = QString::fromUtf8(program.readAllStandardOutput());
    const QString err = QString::fromUtf8(program.readAllStandardError());
    const std::string both = (out + QStringLiteral("\n--- stderr ---\n") + err).toStdString();
    ASSERT_TRUE(ended) << "the program did not end\n" << both;
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << both;
    EXPECT_EQ(program.exitCode(), 0) << both;
    QStringList done;
    for (const QString& line : out.split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("walk: ")))
            done << line;
    EXPECT_EQ(done, walk.done) << both;
    EXPECT_FALSE(shots.entryList({QStringLiteral("*.png")}).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Backends, SessionWalk, ::testing::Values(SqlTarget::Sqlite, SqlTarget::Postgres),
                         [](const ::testing::TestParamInfo<SqlTarget>& info) {
                             return qztest::engineName(info.param).toStdString();
                         });

} // namespace
