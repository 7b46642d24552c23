#pragma once
// The package file "dblic.qzl" of an application: its header (package name, splash
// colour and type, enciphered database password, log-on help), its file entries and
// its splash picture. The installer builder and the installation helper read the
// package's files from it; the start-up reads the splash and the password.

#include "core/PackageInfo.h"

#include <QList>

class CPackageInfo : public PackageInfo {
public:
    static constexpr qint16 kPackageFileID = 4500;

    // Empties the entries and reads the file at the path; a missing file reads nothing.
    // Entries and picture are read only under the right format identifier. A file
    // named twice is refused with a box; its number stays empty at the end.
    void LoadPackage(const QString& path) override;
    bool IsLoaded() const override { return m_loaded; }
    QString strSplashImageType() const override { return m_splashImageType; }
    QByteArray SplashBg() const override { return m_splash; }
    int lngPackageBgColor2() const override { return m_bgColor2; }
    QString strPackagePass() const override { return m_pass; }
    QString strPackageSpecialInstructions() const override { return m_special; }

    // The install sub-folder; "Application" when the file names none.
    QString strPackageName() const;
    // The entry count the header announces, also when no entries were read.
    qint32 lngPackageFileCount() const { return m_fileCount; }

    // Makes entry lngRec (from 1) current; a number not held empties the current entry.
    void DataGetRec(qint32 lngRec);
    QString strFile() const { return m_current.file; }
    bool blnFileSelfReg() const { return m_current.selfReg; }
    bool blnFileStartMenu() const { return m_current.startMenu; }
    QString strFileStartMenuCaption() const { return m_current.startMenuCaption; }

private:
    struct Entry {
        QString file;
        bool selfReg = false;
        bool startMenu = false;
        QString startMenuCaption;
    };

    bool m_loaded = false;
    qint16 m_id = 0;
    qint32 m_bgColor2 = 0xFFFFFF;
    QString m_name;
    qint32 m_fileCount = 0;
    QString m_pass;
    QString m_special;
    QString m_splashImageType;
    QByteArray m_splash;
    QList<Entry> m_entries;
    Entry m_current;
};
