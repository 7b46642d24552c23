#pragma once
// The setup's profile texts ("_lang.ini", the RunTime's "Setup.iss"): single-byte
// "key=value" lines under "[Section]" heads, as Kitwright writes them. Header only, so
// the setup bootstrap reads them without the libraries it does not carry.

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QString>

namespace setupdat {

// The database-files program: the setup unpacks the packages' files from it, and the
// installation keeps it in its distribution sub-folder, from where a repair puts back
// what is missing.
inline constexpr const char kDatabaseFilesProgram[] = "_qzdb.exe";

// The keys (lower case) of `section` in the file at `path`; empty when the file cannot
// be read or has no such section.
inline QHash<QString, QString> readProfileSection(const QString& path, const QString& section) {
    QHash<QString, QString> keys;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return keys;
    bool inSection = false;
    for (QByteArray line : f.readAll().split('\n')) {
        line = line.trimmed();
        if (line.startsWith('[')) {
            inSection = QString::fromLatin1(line).compare(QLatin1Char('[') + section + QLatin1Char(']'),
                                                         Qt::CaseInsensitive) == 0;
        } else if (inSection && line.contains('=') && !line.startsWith(';')) {
            const qsizetype at = line.indexOf('=');
            keys.insert(QString::fromLatin1(line.left(at)).trimmed().toLower(), QString::fromLocal8Bit(line.mid(at + 1)));
        }
    }
    return keys;
}

} // namespace setupdat
