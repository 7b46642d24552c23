#pragma once
// The branding object as the main window and the about box read it: the about picture
// and its back colour, the display name, the system password check and the start
// page's tabs. The branding and packaging subsystem supplies the class that reads and
// writes the record (CBrandingInfo); EmptyBrandingInfo is the branding of an
// application that has none.

#include <QByteArray>
#include <QString>

class QTabWidget;

class BrandingInfo {
public:
    virtual ~BrandingInfo() = default;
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
    // title, whether it was deleted, its page document (empty when it has none), and
    // the page colour.
    virtual int TabsUBound() const { return -1; }
    virtual QString GetTabPageTitle(int /*n*/) const { return QString(); }
    virtual bool IsTabDeleted(int /*n*/) const { return false; }
    virtual QByteArray GetTab(int /*n*/) const { return QByteArray(); }
    virtual int lngPackageBgColor3() const { return 0xFFFFFF; }

    // Rebuilds the tab strip: its first tab stays and takes the first kept page, every
    // other kept page gets a new tab; a tab's caption is the page's title or "Page " and
    // its position, its tab data (tabBar()->tabData) the page's index. With one tab the
    // header shrinks to one pixel. The caption font's character set, when it has one,
    // goes to the strip's "FontCharset".
    void InitTabControl(QTabWidget& tabs) const;
};

class EmptyBrandingInfo : public BrandingInfo {
public:
    bool IsLoaded() const override { return false; }
    QByteArray AboutBg() const override { return QByteArray(); }
    QString strAboutImageType() const override { return QString(); }
    int lngPackageBgColor1() const override { return 0xFFFFFF; }
};
