#pragma once
// Zips a text or bytes into the archive bytes stored in the configuration tables, and
// back. Everything happens in memory. Archives are written without a password;
// archives written by older versions with the traditional ZIP password still read.
// No operation raises an error or shows a message: failure gives the empty result.
// The archive form is that of platform/zip (zipBytes), which code below core shares.

#include <QByteArray>
#include <QString>

class CZipTool {
public:
    // An archive holding the text (UTF-8) as the one entry "cat.dat", dated today.
    QByteArray ZipUpData(const QString& strData);
    // The text of the entry "cat.dat"; "" when the bytes are no archive or hold no such entry.
    QString UnZipData(const QByteArray& bytData);
    // An archive holding the bytes unchanged as its one entry.
    QByteArray ZipUpBytes(const QByteArray& bytData);
    // The bytes of the archive's entry (the last one, should there be several).
    QByteArray UnZipBytes(const QByteArray& bytData);
};
