// Compaction of a 200 MB database file (half its rows deleted) by the database helper,
// against the sqlite3 shell's VACUUM INTO of a copy of the same file in the same run.
// Prints both times and their ratio (best of three each).
#include "platform/ado/Connection.h"
#include "platform/ui/Dialogs.h"
#include "tools/jethelper/clsJetDb.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString master = dir.filePath(QStringLiteral("master.db"));
    const QString connect = modMain::JetConnectionString(master);
    ado::Connection::CreateDatabase(connect);
    {
        ado::Connection c;
        c.Open(connect);
        c.ExecuteNative(QStringLiteral("CREATE TABLE Rows (Id INTEGER PRIMARY KEY, Item TEXT, Note TEXT)"));
        c.ExecuteNative(QStringLiteral("CREATE INDEX RowsItem ON Rows (Item)"));
        // A 200 MB file, half of it rows deleted again.
        c.BeginTrans();
        c.ExecuteNative(
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200000) "
                           "INSERT INTO Rows (Item, Note) SELECT 'item ' || i, hex(randomblob(480)) FROM n"));
        c.CommitTrans();
        c.ExecuteNative(QStringLiteral("DELETE FROM Rows WHERE Id % 2 = 0"));
    }
    std::printf("file %.0f MB\n", QFile(master).size() / 1048576.0);

    auto fresh = [&](const QString& name) {
        const QString path = dir.filePath(name);
        QFile::remove(path);
        QFile::copy(master, path);
        return path;
    };
    // Each run works on a fresh copy; the copying is not timed.
    auto bestOf3 = [&](const QString& name, const std::function<bool(const QString&)>& work) {
        double best = 1e300;
        for (int i = 0; i < 3; ++i) {
            const QString copy = fresh(name);
            QElapsedTimer t;
            t.start();
            if (!work(copy))
                return -1.0;
            best = std::min(best, t.nsecsElapsed() / 1e6);
        }
        return best;
    };
    const double shellMs = bestOf3(QStringLiteral("shell.db"), [&](const QString& copy) {
        const QString out = dir.filePath(QStringLiteral("shell-out.db"));
        QFile::remove(out);
        QProcess p;
        p.start(QStringLiteral("sqlite3"), {copy, QStringLiteral("VACUUM INTO '%1'").arg(out)});
        return p.waitForFinished(600000) && p.exitCode() == 0;
    });
    const double helperMs =
        bestOf3(QStringLiteral("helper.db"), [](const QString& copy) { return clsJetDb().CompactDatabase(copy); });
    if (shellMs < 0 || helperMs < 0)
        return 1;
    std::printf("clsJetDb.CompactDatabase %.0f ms, sqlite3 VACUUM INTO %.0f ms, ratio %.2f (goal <= 1.30)\n", helperMs,
                shellMs, helperMs / shellMs);
    return 0;
}
