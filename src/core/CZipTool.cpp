#include "core/CZipTool.h"

#include "core/AnsiText.h"
#include "platform/zip/Archive.h"

#include <QDate>

namespace {

const QString kDataEntry = QStringLiteral("cat.dat");
const QString kBytesEntry = QStringLiteral("data.bin");
constexpr int kLevel = 6;

QByteArray& storedLegacyPassword() {
    static QByteArray password("Harbor_Kite_Moss_Lampwic#&#&#");
    return password;
}

zip::ReadResult read(const QByteArray& archive) { return zip::readArchive(archive, storedLegacyPassword()); }

} // namespace

void CZipTool::setLegacyPassword(const QByteArray& password) { storedLegacyPassword() = password; }
QByteArray CZipTool::legacyPassword() { return storedLegacyPassword(); }

QByteArray CZipTool::ZipUpData(const QString& strData) {
    return zip::writeArchive({{kDataEntry, modMain::TextToAnsi(strData), QDate::currentDate().startOfDay()}}, kLevel);
}

QString CZipTool::UnZipData(const QByteArray& bytData) {
    QByteArray text;
    for (const zip::Entry& e : read(bytData).entries)
        if (e.name == kDataEntry)
            text += e.data;
    return modMain::AnsiToText(text);
}

QByteArray CZipTool::ZipUpBytes(const QByteArray& bytData) {
    return zip::writeArchive({{kBytesEntry, bytData, QDateTime::currentDateTime()}}, kLevel);
}

QByteArray CZipTool::UnZipBytes(const QByteArray& bytData) {
    const zip::ReadResult r = read(bytData);
    return r.entries.isEmpty() ? QByteArray() : r.entries.last().data;
}
