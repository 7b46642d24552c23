#pragma once
// The package file "dblic.qzl" of an application: its header (package name, splash
// colour and type, enciphered database password, log-on help), its file entries and
// its splash picture. The installer builder and the installation helper read the
// package's files from it; the start-up reads the splash and the password; the
// branding editor edits a package through it and is its only writer.
//
// The file list is reached through a current entry: DataGetRec copies record i (from 1)
// into it, DataAddRec and DataUpdateRec copy it into the list.

#include "core/PackageInfo.h"

#include <QList>

class CPackageInfo : public PackageInfo {
public:
    static constexpr qint16 kPackageFileID = 4500;

    // Empties the entries and reads the file at the path; a missing file reads nothing.
    // Entries and picture are read only under the right format identifier. A file
    // named twice is refused with a box; its number stays empty at the end. A file
    // that ends early or runs on past its splash is damaged: nothing of it is loaded.
    // Another format identifier and a damaged file are shown in a box unless the
    // caller reports them itself (loadError()).
    void LoadPackage(const QString& path) override { LoadPackage(path, true); }
    void LoadPackage(const QString& path, bool showVersionError);
    // Why the last load of a file that exists failed ("" for a wrong identifier).
    QString loadError() const { return m_loadError; }
    // Writes the package file of the folder whole: a temporary file renamed over the old
    // one, so a failed save (shown in a box) keeps the old file. True when stored.
    bool SavePackage(const QString& strPath);
    // Deletes the folder's package file after the user confirms; true only when deleted.
    bool RemovePackage(const QString& strPath);

    bool IsLoaded() const override { return m_loaded; }
    QString strSplashImageType() const override { return m_splashImageType; }
    void setStrSplashImageType(const QString& value) { m_splashImageType = value; }
    QByteArray SplashBg() const override { return m_splash; }
    void setSplashBg(const QByteArray& value) { m_splash = value; }
    qint16 intPackageFileID() const { return m_id; }
    void setIntPackageFileID(qint16 value) { m_id = value; }
    int lngPackageBgColor2() const override { return m_bgColor2; }
    void setLngPackageBgColor2(qint32 value) { m_bgColor2 = value; }
    QString strPackagePass() const override { return m_pass; }
    void setStrPackagePass(const QString& value) { m_pass = value; }
    QString strPackageSpecialInstructions() const override { return m_special; }
    void setStrPackageSpecialInstructions(const QString& value) { m_special = value; }

    // The install sub-folder; "Application" when the file names none. The setter stores
    // the text as given (an empty name is written empty).
    QString strPackageName() const;
    void setStrPackageName(const QString& value) { m_name = value; }
    // The entry count the header announces, also when no entries were read.
    qint32 lngPackageFileCount() const { return m_fileCount; }
    void setLngPackageFileCount(qint32 value) { m_fileCount = value; }

    // The number of records held.
    qint32 GetPackageFileMax() const { return qint32(m_entries.size()); }
    // The part of a path after its last "\" or "/" ("" when it ends with one).
    static QString GetNamePart(const QString& strIn);

    // Makes entry lngRec (from 1) current; a number not held empties the current entry.
    void DataGetRec(qint32 lngRec);
    // Appends the current entry; refuses (with a box, false) a name already listed
    // (exact case) and a name that is no plain file name.
    bool DataAddRec();
    // Removes record lngRec; the records after it move down by one. A number not held
    // changes nothing.
    void DataDelRec(qint32 lngRec);
    // Replaces record lngRec by the current entry; refuses (with a box, false) a number
    // not held, a name another record has, and a name that is no plain file name.
    bool DataUpdateRec(qint32 lngRec);

    QString strFile() const { return m_current.file; }
    // Keeps the trimmed file-name part of a path.
    void setStrFile(const QString& value) { m_current.file = GetNamePart(value).trimmed(); }
    // A file in a sub-folder of the package's folder: its path from there ("docs/guide.txt"),
    // installed in the same sub-folder of the package's folder.
    void setStrFileInFolder(const QString& relative) {
        m_current.file = QString(relative).replace(QLatin1Char('\\'), QLatin1Char('/')).trimmed();
    }
    // A name the package may list: a file name, or a path of file names below the
    // package's folder ("docs/guide.txt"); never one that leads out of it (".", "..",
    // an empty level, a leading "/", a backslash or a control character).
    static bool IsFileNameInFolder(const QString& name);
    // Why the package may not list `name` ("it leads out of the package's folder"); ""
    // when it may.
    static QString FileNameRefusal(const QString& name);
    bool blnFileSelfReg() const { return m_current.selfReg; }
    void setBlnFileSelfReg(bool value) { m_current.selfReg = value; }
    bool blnFileStartMenu() const { return m_current.startMenu; }
    void setBlnFileStartMenu(bool value) { m_current.startMenu = value; }
    QString strFileStartMenuCaption() const { return m_current.startMenuCaption; }
    void setStrFileStartMenuCaption(const QString& value) { m_current.startMenuCaption = value; }

    // The whole package file as SavePackage writes it.
    QByteArray ToBytes();

private:
    struct Entry {
        QString file;
        bool selfReg = false;
        bool startMenu = false;
        QString startMenuCaption;
    };
    bool nameAllowed(const QString& name) const;
    bool listedElsewhere(const QString& name, qint32 except) const;

    bool m_loaded = false;
    QString m_loadError;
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
