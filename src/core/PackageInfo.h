#pragma once
// The package object as the start-up and the log-on read it: the package file
// "dblic.qzl" of a packaged application, with its splash picture, its enciphered
// database password and its log-on help. The branding and packaging subsystem
// supplies the class that reads the file; EmptyPackageInfo is the package of an
// application that has none.

#include <QByteArray>
#include <QString>

class PackageInfo {
public:
    virtual ~PackageInfo() = default;

    // strPath, a folder separator and "dblic.qzl".
    virtual QString GetPackageFileName(const QString& strPath) const;
    // Reads the package file; IsLoaded tells whether that worked.
    virtual void LoadPackage(const QString& strPackageName) = 0;
    virtual bool IsLoaded() const = 0;
    // Picture type of the splash (a file extension); "" when there is no splash.
    virtual QString strSplashImageType() const = 0;
    virtual QByteArray SplashBg() const = 0;
    // Back colour of the splash picture, white until a package sets it.
    virtual int lngPackageBgColor2() const = 0;
    // The database password, enciphered with CEncr; "" when none.
    virtual QString strPackagePass() const = 0;
    // Log-on help text; "" when none.
    virtual QString strPackageSpecialInstructions() const = 0;
};

// Where the package of the application on `connection` (the "-D" text, empty for the
// application of the program folder's connection files) is written: a folder of the
// user's data, one per application, named after the connection without its credentials.
// Nothing is written into the program folder at run time.
QString PackageDataFolder(const QString& connection);
// Where it is read from: that folder once it holds a package, else the program folder
// `programFolder`, where an installation puts the package it shipped.
QString PackageReadFolder(const QString& connection, const QString& programFolder);

// A package that reads no file: never loaded, no splash, no password, no help.
class EmptyPackageInfo : public PackageInfo {
public:
    void LoadPackage(const QString&) override { m_loaded = false; }
    bool IsLoaded() const override { return m_loaded; }
    QString strSplashImageType() const override { return QString(); }
    QByteArray SplashBg() const override { return QByteArray(); }
    int lngPackageBgColor2() const override { return 0xFFFFFF; }
    QString strPackagePass() const override { return QString(); }
    QString strPackageSpecialInstructions() const override { return QString(); }

private:
    bool m_loaded = false;
};
