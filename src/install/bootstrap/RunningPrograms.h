#pragma once
// The programs that run from inside an installation folder: a repair, re-install or
// uninstall would replace or remove their files under them.

#include <QDir>
#include <QFile>
#include <QSet>
#include <QStringList>

#include <unistd.h>

namespace setupboot {

inline qint64 parentOf(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    // "pid (name) state ppid ...": the name may hold spaces and parentheses.
    const QByteArray line = stat.readAll();
    const QList<QByteArray> rest = line.mid(line.lastIndexOf(')') + 1).simplified().split(' ');
    return rest.size() > 1 ? rest[1].toLongLong() : 0;
}

// "<program> (process <pid>)" for each process whose program lies in `folder`, except
// this one and those that started it (the setup itself, the helper's own starter).
inline QStringList programsRunningIn(const QString& folder) {
    QSet<qint64> own;
    for (qint64 pid = ::getpid(); pid > 1 && !own.contains(pid); pid = parentOf(pid))
        own.insert(pid);
    const QString inside = QDir::cleanPath(folder) + QLatin1Char('/');
    QStringList running;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number || own.contains(pid))
            continue;
        QString program = QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid));
        if (program.endsWith(QLatin1String(" (deleted)")))
            program.chop(10);
        if (program.startsWith(inside))
            running << QStringLiteral("%1 (process %2)").arg(QDir::toNativeSeparators(program)).arg(pid);
    }
    running.sort();
    return running;
}

} // namespace setupboot
