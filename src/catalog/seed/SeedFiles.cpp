/*
 * Reads the SQL files and version numbers embedded as Qt resources and splits SQL text into single
 * statements. Names are relative to the seed root throughout, so what SeedFilesIn returns can be
 * handed straight to ReadSeedFile. A missing file, an unreadable version or an unclosed statement
 * ends in a vb::Error with one common number.
 */
#include "catalog/seed/SeedFiles.h"

#include "platform/vb/Error.h"

#include <QDir>
#include <QFile>

namespace catalog::seed {

namespace {

constexpr int kErrSeedFile = 31010;

QString resourcePath(const QString& name) { return QStringLiteral(":/seed/") + name; }

// Surrounding white space, such as a final line break, is ignored; an empty file counts as not a
// number and throws.
int versionIn(const QString& name, const QString& what) {
    QFile f(resourcePath(name));
    if (!f.open(QIODevice::ReadOnly))
        throw vb::Error(kErrSeedFile, QStringLiteral("The %1 version is missing from the program.").arg(what));
    bool ok = false;
    const int v = QString::fromUtf8(f.readAll()).trimmed().toInt(&ok);
    if (!ok)
        throw vb::Error(kErrSeedFile, QStringLiteral("The %1 version is not a whole number.").arg(what));
    return v;
}

} // namespace

SeedFile ParseSeedFile(const QString& name, const QString& text) {
    SeedFile file;
    file.name = name;
    // Statements before the first marker go to the rows; a marker then holds until the next one.
    QStringList* section = &file.rows;
    QStringList open;
    int lineNo = 0, startLine = 0;
    for (const QString& raw : text.split(QLatin1Char('\n'))) {
        ++lineNo;
        QString line = raw;
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // Blank lines and comments are recognised only while no statement is open. Inside a
        // statement they are part of its text and are kept.
        if (open.isEmpty()) {
            const QString t = line.trimmed();
            if (t.isEmpty())
                continue;
            if (t.startsWith(QLatin1String("--"))) {
                if (t == QLatin1String("-- @rows"))
                    section = &file.rows;
                else if (t == QLatin1String("-- @fields"))
                    section = &file.fields;
                continue;
            }
            startLine = lineNo;
        }
        const QString end = line.trimmed();
        if (end.endsWith(QLatin1Char(';'))) {
            // Cuts the ";" and any blanks after it. "INSERT INTO t" followed by "VALUES (1); "
            // gives one statement of two lines, while a ";" in mid-line does not end a statement.
            open << line.left(line.lastIndexOf(QLatin1Char(';')));
            *section << open.join(QLatin1Char('\n'));
            open.clear();
        } else {
            open << line;
        }
    }
    if (!open.isEmpty())
        throw vb::Error(kErrSeedFile,
                        QStringLiteral("%1, line %2: the statement has no closing \";\".").arg(name).arg(startLine));
    return file;
}

QByteArray ReadSeedBytes(const QString& name) {
    QFile f(resourcePath(name));
    if (!f.open(QIODevice::ReadOnly))
        throw vb::Error(kErrSeedFile, QStringLiteral("The seed file %1 is missing from the program.").arg(name));
    return f.readAll();
}

SeedFile ReadSeedFile(const QString& name) { return ParseSeedFile(name, QString::fromUtf8(ReadSeedBytes(name))); }

QStringList SeedFilesIn(const QString& folder) {
    // A folder that does not exist gives an empty list, not an error. The order is that of the
    // names as text, so numbers in them need leading zeros.
    QStringList names = QDir(resourcePath(folder)).entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    for (QString& n : names)
        n.prepend(folder + QLatin1Char('/'));
    return names;
}

QStringList SystemCatalogFiles() { return SeedFilesIn(QStringLiteral("system")); }

int SeedVersion() { return versionIn(QStringLiteral("VERSION"), QStringLiteral("seed")); }

int DemoVersion() { return versionIn(QStringLiteral("demo/VERSION"), QStringLiteral("demo")); }

} // namespace catalog::seed
