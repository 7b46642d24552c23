#pragma once
// A program folder for Kitwright in a temporary folder (its parent stands for the
// folder above the program), package files written as the branding editor writes them,
// and ZIP listings through the system's unzip.

#include "PackageFileWriter.h"
#include "install/builder/frmExeMaker.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace kwtest {

struct KitFolder {
    QTemporaryDir root;
    QString program = QDir(root.path()).filePath(QStringLiteral("kit"));

    explicit KitFolder(bool withStub = true) {
        QDir().mkpath(program);
        if (withStub)
            QFile::copy(QStringLiteral(QZ_ZIPSTUB), path(QStringLiteral("zipstub")));
    }
    QString path(const QString& name) const { return QDir(program).filePath(name); }
    QString parentPath(const QString& name) const { return QDir(root.path()).filePath(name); }
    QString settings() const { return path(QStringLiteral("_qzInfo.dat")); }
};

inline QStringList zipListing(const QString& archive) {
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-Z1"), archive});
    unzip.waitForFinished(30000);
    return QString::fromUtf8(unzip.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

inline QByteArray unzipEntry(const QString& archive, const QString& entry) {
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), archive, entry});
    unzip.waitForFinished(30000);
    return unzip.readAllStandardOutput();
}

inline QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace kwtest
