#pragma once
// The application's branding record (format 4600), kept zipped in qzLD of the start-up
// row (-1) of qzUserConfigCatalogXe: the About picture and colour, the start page's colour
// and tabs (each a title and a page document), the display name and the password that
// gives SYSTEM designer rights. The main window reads it at every start; record() gives
// the bytes a save stores.

#include "core/BrandingInfo.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace branding {

class BrandingRecord : public CBrandingInfo {
public:
    static constexpr qint16 kBrandingFileID = 4600;
    // A reader takes at most this many tabs.
    static constexpr int kMaxTabs = 250;

    // Reads an unzipped record; a record of another format leaves IsLoaded false and
    // reads nothing beyond the header. A damaged record reads what it holds.
    void LoadBranding(const QByteArray& record) override;
    bool IsLoaded() const override { return m_loaded; }
    // The record of this branding; only the kept tabs, in index order.
    QByteArray record() const;

    QByteArray AboutBg() const override { return m_aboutBg; }
    void setAboutBg(const QByteArray& bytes) { m_aboutBg = bytes; }
    QString strAboutImageType() const override;
    void setAboutImageType(const QString& type) { m_aboutType = type; }
    int lngPackageBgColor1() const override { return m_bgColor1; }
    void setPackageBgColor1(int colour) { m_bgColor1 = colour; }
    int lngPackageBgColor3() const override { return m_bgColor3; }
    void setPackageBgColor3(int colour) { m_bgColor3 = colour; }
    QString strPackageDisplayName() const override { return m_displayName; }
    void setPackageDisplayName(const QString& name) { m_displayName = name; }

    // The record keeps a hash of SYSTEM's password, never the password: compared without
    // regard to case and blanks around it. An empty one matches only an empty password.
    void setSystemPassword(const QString& password);
    bool IsSystemPassword(const QString& password) const override;

    // Tabs 0 to TabsUBound; an index outside them reads empty and changes nothing.
    int TabsUBound() const override { return int(m_tabs.size()) - 1; }
    void setTabsUBound(int last);
    QString GetTabCaption(int n) const override;
    QByteArray GetTab(int n) const override;
    void SetTab(int n, const QByteArray& content);
    void SetTabPageTitle(int n, const QString& title);
    void TabDel(int n);

private:
    struct Tab {
        QByteArray content;
        QString title;
        bool deleted = false;
    };
    bool has(int n) const { return n >= 0 && n < m_tabs.size(); }

    bool m_loaded = false;
    int m_bgColor1 = 0xFFFFFF, m_bgColor3 = 0xFFFFFF;
    QString m_systemPassword;   // the stored form: a hash, or an old encoded password
    QString m_displayName, m_aboutType;
    QByteArray m_aboutBg;
    QList<Tab> m_tabs;
};

} // namespace branding
