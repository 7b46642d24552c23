#pragma once
// Package files "dblic.qzl" written as the branding editor writes them, for tests.

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QStringList>

namespace kwtest {

struct PackageFile {
    QString name;
    QStringList files;
    qint16 id = 4500;
    QString password = QStringLiteral("pass");
    // What follows the entries: the highest index U of the picture bytes and the bytes.
    QByteArray splash = QByteArray::fromHex("02000000") + "abc";
};

inline void writeText(QDataStream& out, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    out << quint16(bytes.size());
    out.writeRawData(bytes.constData(), static_cast<int>(bytes.size()));
}

// What the format's writer puts after the entries, and the picture read back from it. A
// one-byte picture is written as U = 0 and its byte; a package without a picture is
// loaded as a picture of one zero byte and so saved again as U = 0 and that byte.
struct SplashEnding {
    const char* name;
    QByteArray bytes;
    QByteArray picture;
};

inline QList<SplashEnding> splashEndingsOfTheFormat() {
    QByteArray thousand(1000, '\0');
    for (int i = 0; i < thousand.size(); ++i)
        thousand[i] = char(i * 7 + 1);
    return {
        {"no picture", QByteArray::fromHex("00000000"), QByteArray()},
        {"a one-byte picture", QByteArray::fromHex("00000000") + "G", QByteArray()},
        {"a 1,000-byte picture", QByteArray::fromHex("e7030000") + thousand, thousand},
        {"a package without a picture loaded and saved again", QByteArray::fromHex("0000000000"), QByteArray()},
    };
}

// Writes the package file and, beside it, every other listed file with some content.
inline QString writePackage(const QString& folder, const PackageFile& p, bool withFiles = true) {
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(QStringLiteral("dblic.qzl"));
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    QDataStream out(&f);
    out.setByteOrder(QDataStream::LittleEndian);
    out << p.id << qint32(0xFFFFFF);
    writeText(out, p.name);
    out << qint32(p.files.size());
    writeText(out, p.password);
    writeText(out, QStringLiteral("help"));
    writeText(out, QString());
    for (const QString& file : p.files) {
        writeText(out, file);
        out << qint16(-1) << qint16(0);
        writeText(out, file + QStringLiteral(" caption"));
        if (withFiles && !file.contains(QLatin1Char('/')) && !file.contains(QLatin1Char('\\')) &&
            file != QLatin1String("dblic.qzl")) {
            QFile content(QDir(folder).filePath(file));
            content.open(QIODevice::WriteOnly);
            content.write(QByteArray("content of ") + file.toUtf8() + QByteArray(4000, 'x'));
        }
    }
    out.writeRawData(p.splash.constData(), int(p.splash.size()));
    return path;
}

} // namespace kwtest
