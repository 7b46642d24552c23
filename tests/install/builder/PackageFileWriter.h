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
};

inline void writeText(QDataStream& out, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    out << quint16(bytes.size());
    out.writeRawData(bytes.constData(), static_cast<int>(bytes.size()));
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
    out << qint32(2);
    out.writeRawData("abc", 3);
    return path;
}

} // namespace kwtest
