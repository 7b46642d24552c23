#pragma once
// Kills a child process at random points of its work and gives the test a database it
// can put back to the same starting state before each kill: a file, or a database on the
// test PostgreSQL server (QZ_TEST_PG_HOST/PORT/USER) copied from a template.
// The kill points come from one seed per test run, printed at its start; set
// QZ_KILL_SEED to replay a failing run.

#include "platform/ado/Connection.h"
#include "platform/ui/Dialogs.h"
#include "platform/ado/SqlDialect.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <memory>
#include <limits>
#include <random>

namespace killtest {

// Stands for the user of a child's work while it lives: records every box and answers
// OK, Yes to a question (No when `yes` is false) and "later" to a restart.
class GoOnAnswerer : public ui::Answerer {
public:
    explicit GoOnAnswerer(bool yes = true) : m_yes(yes), m_previous(ui::answerer()) { ui::setAnswerer(this); }
    ~GoOnAnswerer() override { ui::setAnswerer(m_previous); }
    GoOnAnswerer(const GoOnAnswerer&) = delete;
    GoOnAnswerer& operator=(const GoOnAnswerer&) = delete;
    QVariant answer(const ui::DialogCall& call) override;
    QStringList boxes; // their texts, CR as "|"
    QStringList details; // what boxes showed under their details

private:
    bool m_yes;
    ui::Answerer* m_previous;
};

// The seed of this run (QZ_KILL_SEED, else a random one).
quint64 seed();

struct Outcome;

// Random delays for one operation, from the run's seed.
class KillPoints {
public:
    explicit KillPoints(const char* operation);
    // A delay in [0, maxMs), or below the shortest run seen to end by itself: a loaded
    // machine makes the first whole run slower than later ones.
    int delayMs(int maxMs);
    // 1 when the run was killed; otherwise 0, and its length bounds the next delays.
    int tally(const Outcome& run);
    // Names the seed, the kill point and its delay, for a failure message.
    QString where(int point, int delay) const;

private:
    QString m_operation;
    std::mt19937_64 m_random;
    qint64 m_shortestEnd = std::numeric_limits<qint64>::max();
};

struct Outcome {
    bool killed = false; // still running when its time was up
    int exitCode = 0;
    qint64 elapsedMs = 0;
    QByteArray output;
};

// Starts a program whose temporary folders go inside one of this process's own, removed
// when it ends: a child killed mid-work leaves its own behind.
void startChild(QProcess& p, const QString& program, const QStringList& arguments);

// Runs the program; kills it with SIGKILL after delayMs unless it ended before (a
// negative delay waits for the end, two minutes at most).
Outcome runKilledAfter(const QString& program, const QStringList& arguments, int delayMs);

// Runs the KillChild case `name` (disabled in ordinary runs) in a new process of this test
// program, with `folder` in QZ_KILL_FOLDER; killed after delayMs as runKilledAfter does.
Outcome runChild(const char* name, const QString& folder, int delayMs);

// The folder a KillChild case works in (QZ_KILL_FOLDER).
QString childFolder();

// Removes a database a killed test program left behind: the PostgreSQL database, or the
// SQLite file with its temporary folder.
void dropLeftBehind(const QString& connectionString);

// qzprobe, the program the kill tests run.
QString probe();

// A database of the test, on SQLite or PostgreSQL, that can be put back to a saved state.
class TestDatabase {
public:
    // Not created yet (ado::Connection::CreateDatabase does); removed at the end. Null
    // (after a test failure naming why) when PostgreSQL was asked for and the test server
    // is not configured.
    static std::unique_ptr<TestDatabase> make(ado::SqlTarget target, const QString& folder);
    virtual ~TestDatabase() = default;
    virtual QString connectionString() const = 0;
    // Keeps the database as it is now (no connection may be open on it).
    virtual void save() = 0;
    // Puts the saved state back (no connection may be open on it).
    virtual void restore() = 0;
};

} // namespace killtest
