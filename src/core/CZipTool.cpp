/*
 * Converts text to a one-entry archive and back through the platform zip functions, and hands raw
 * bytes to their byte counterparts; no state is kept between calls.
 */
#include "core/CZipTool.h"

#include "core/AnsiText.h"
#include "platform/zip/Archive.h"

#include <QDate>

namespace {
const QString kDataEntry = QStringLiteral("cat.dat");
} // namespace

QByteArray CZipTool::ZipUpData(const QString& strData) {
    return zip::writeArchive({{kDataEntry, modMain::TextToAnsi(strData), QDate::currentDate().startOfDay()}});
}

QString CZipTool::UnZipData(const QByteArray& bytData) {
    // Data of several entries with this name is joined in the order they are listed.
    QByteArray text;
    for (const zip::Entry& e : zip::readArchive(bytData).entries)
        if (e.name == kDataEntry)
            text += e.data;
    return modMain::AnsiToText(text);
}

QByteArray CZipTool::ZipUpBytes(const QByteArray& bytData) { return zip::zipBytes(bytData); }

QByteArray CZipTool::UnZipBytes(const QByteArray& bytData) { return zip::unzipBytes(bytData); }
