#pragma once
// The programs that run from inside an installation folder: a repair, re-install or
// uninstall would replace or remove their files under them.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <QThread>

#include <unistd.h>

namespace setupboot {

// The fields of /proc/<pid>/stat after the program's name: state, parent, ...; empty for
// a process that is gone.
inline QList<QByteArray> statFields(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return {};
    // "pid (name) state ppid ...": the name may hold spaces and parentheses.
    const QByteArray line = stat.readAll();
    return line.mid(line.lastIndexOf(')') + 1).simplified().split(' ');
}

inline qint64 parentOf(qint64 pid) {
    const QList<QByteArray> fields = statFields(pid);
    return fields.size() > 1 ? fields[1].toLongLong() : 0;
}

// The process runs and is not on its way out: not a zombie, no kill pending. Its start
// time (clock ticks after boot) in `started`, which tells it from a later process that
// was given the same number.
inline bool isLive(qint64 pid, QByteArray* started = nullptr) {
    const QList<QByteArray> fields = statFields(pid);
    if (fields.size() < 20 || fields[0] == "Z" || fields[0] == "X" || fields[0] == "x")
        return false;
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n'))
            if ((line.startsWith("SigPnd:") || line.startsWith("ShdPnd:")) &&
                (line.mid(7).trimmed().toULongLong(nullptr, 16) & (1ULL << 8))) // SIGKILL
                return false;
    }
    if (started)
        *started = fields[19];
    return true;
}

// The programs of the setup itself: while a run holds the folder's lock, one of them
// running there is a run the lock refused, which ends as soon as it has said so.
inline bool isSetupProgram(const QString& program, const QString& inside) {
    static const QSet<QString> names{QStringLiteral("setup.exe"), QStringLiteral("_qzLoad"),
                                     QStringLiteral("zBase.exe"), QStringLiteral("_qzdb.exe")};
    return names.contains(QFileInfo(program).fileName()) && program.startsWith(inside);
}

// "<program> (process <pid>)" for each live process whose program lies in `folder` (a
// resolved path), except this one, those that started it and the setup's own programs.
// A process seen once is asked again a moment later: one that was ending, or whose
// number a new process took meanwhile, is not counted.
inline QStringList programsRunningIn(const QString& folder) {
    QSet<qint64> own;
    for (qint64 pid = ::getpid(); pid > 1 && !own.contains(pid); pid = parentOf(pid))
        own.insert(pid);
    const QString inside = QDir::cleanPath(folder) + QLatin1Char('/');
    const auto scan = [&] {
        QHash<qint64, std::pair<QString, QByteArray>> seen;
        for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            bool number = false;
            const qint64 pid = entry.toLongLong(&number);
            if (!number || own.contains(pid))
                continue;
            QString program = QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid));
            if (program.endsWith(QLatin1String(" (deleted)")))
                program.chop(10);
            QByteArray started;
            if (program.startsWith(inside) && !isSetupProgram(program, inside) && isLive(pid, &started))
                seen.insert(pid, {program, started});
        }
        return seen;
    };
    const auto first = scan();
    if (first.isEmpty())
        return {};
    QThread::msleep(300);
    const auto second = scan();
    QStringList running;
    for (auto it = second.cbegin(); it != second.cend(); ++it)
        if (first.value(it.key()) == it.value())
            running << QStringLiteral("%1 (process %2)").arg(QDir::toNativeSeparators(it.value().first)).arg(it.key());
    running.sort();
    return running;
}

} // namespace setupboot
