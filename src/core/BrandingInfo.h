#pragma once
// The branding object as the packaged application's about box reads it: the about
// picture and its back colour from the application's branding record. The branding
// and packaging subsystem supplies the class that reads the record; EmptyBrandingInfo
// is the branding of an application that has none.

#include <QByteArray>
#include <QString>

class QTabWidget;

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

    // The start page's tabs (0-based): the last index (-1 without tabs), each tab's
    // caption and its page document (empty when it has none), and the page colour.
    virtual int TabsUBound() const { return -1; }
    virtual QString GetTabCaption(int /*n*/) const { return QString(); }
    virtual QByteArray GetTab(int /*n*/) const { return QByteArray(); }
    virtual int lngPackageBgColor3() const { return 0xFFFFFF; }
    // One tab per start-page tab on the tab control, each an empty page; one tab with no
    // caption when there are none.
    void InitTabControl(QTabWidget& tabs) const;
};

class EmptyBrandingInfo : public CBrandingInfo {
public:
    bool IsLoaded() const override { return false; }
    QByteArray AboutBg() const override { return QByteArray(); }
    QString strAboutImageType() const override { return QString(); }
    int lngPackageBgColor1() const override { return 0xFFFFFF; }
};
