#pragma once
// COSInfo answers what the program asks about the machine and the session. It holds no
// state; each member reports its own failure in a message box and returns an empty answer.

#include <QString>

class COSInfo {
public:
    QString ComputerName() const;
    QString UserName() const;
    // Whether the desktop offers a screen saver (not whether it runs now).
    bool ScreenSaverActive() const;
    // A new identifier as text, e.g. A1B2C3D-E0F-4A4B-8CDEF10111213 (see win::guidText).
    QString GUID() const;
    // A new, empty, private file "<first three of prefix><hex>.tmp" in the temporary folder.
    QString TempFile(const QString& strPrefix) const;
    // A free name "<folder>/<first three of prefix><hex>" in an existing folder; nothing
    // is left under it. The box "Error getting temporary directory in: <folder>" and ""
    // when the folder cannot take a file.
    QString GetNextEmptyDir(const QString& strDir, const QString& strPrefix) const;
};
