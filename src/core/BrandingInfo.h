#pragma once
// The branding object as the packaged application's about box reads it: the about
// picture and its back colour from the application's branding record. The branding
// and packaging subsystem supplies the class that reads the record; EmptyBrandingInfo
// is the branding of an application that has none.

#include <QByteArray>
#include <QString>

class CBrandingInfo {
public:
    virtual ~CBrandingInfo() = default;
    // True once a branding record was read.
    virtual bool IsLoaded() const = 0;
    virtual QByteArray AboutBg() const = 0;
    // Picture type of the about picture (a file extension); "" when there is none.
    virtual QString strAboutImageType() const = 0;
    // Back colour of the about picture, white until a record sets it.
    virtual int lngPackageBgColor1() const = 0;
    // Reads an unzipped branding record; sets the loaded flag only for a record of its
    // own format.
    virtual void LoadBranding(const QByteArray& /*record*/) {}
    // Whether `password` is the record's system password (the object compares, so it
    // may keep a hash).
    virtual bool IsSystemPassword(const QString& /*password*/) const { return false; }
    virtual QString strPackageDisplayName() const { return QString(); }
};

class EmptyBrandingInfo : public CBrandingInfo {
public:
    bool IsLoaded() const override { return false; }
    QByteArray AboutBg() const override { return QByteArray(); }
    QString strAboutImageType() const override { return QString(); }
    int lngPackageBgColor1() const override { return 0xFFFFFF; }
};
