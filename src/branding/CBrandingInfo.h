#pragma once
// The branding record of an application (format 4600): about picture and colour,
// start-page colour, display name, the system password and the start page's tabs. It
// lives zipped in qzLD of the start-up row (catalog -1) of qzUserConfigCatalogXe.
//
// The system password is kept as an Argon2id hash of the trimmed password (letter
// case ignored), passed through the field encoder like every stored value; a record
// of older days holding the encoded password itself is still accepted and is hashed
// at its next save.

#include "core/BrandingInfo.h"

#include <QList>

namespace ado {
class Connection;
}

class CBrandingInfo : public BrandingInfo {
public:
    static constexpr qint16 kBrandingID = 4600;
    // A reader takes at most this many tabs, so the writer keeps to it too.
    static constexpr int kMaxTabs = 250;

    bool IsLoaded() const override { return m_loaded; }
    QByteArray AboutBg() const override { return m_aboutBg; }
    void setAboutBg(const QByteArray& value) { m_aboutBg = value; }
    // The stored type cut at its first NUL, without blanks around it.
    QString strAboutImageType() const override;
    void setStrAboutImageType(const QString& value) { m_aboutType = value; }
    qint16 intPackageDbID() const { return m_id; }
    void setIntPackageDbID(qint16 value) { m_id = value; }
    int lngPackageBgColor1() const override { return m_bgColor1; }
    void setLngPackageBgColor1(qint32 value) { m_bgColor1 = value; }
    int lngPackageBgColor3() const override { return m_bgColor3; }
    void setLngPackageBgColor3(qint32 value) { m_bgColor3 = value; }
    QString strPackageDisplayName() const override { return m_displayName; }
    void setStrPackageDisplayName(const QString& value) { m_displayName = value; }

    // Sets the system password from what the user typed (trimmed; blanks clear it).
    void setStrPackageSystemPass(const QString& plain);
    bool HasSystemPassword() const { return !m_systemPass.isEmpty(); }
    // Compares trimmed and without regard to letter case; no password matches a blank.
    bool IsSystemPassword(const QString& password) const override;

    // Tabs 0 to TabsUBound; other indexes read empty and change nothing.
    int TabsUBound() const override { return int(m_tabs.size()) - 1; }
    // Resizes the table; new tabs are empty and kept, the others keep what they hold.
    void setTabsUBound(int value);
    // Kept tabs minus one (-1 when none).
    int TabsCount() const;
    // Marks the tab deleted and drops its content; its title and index stay.
    void TabDel(int lngTab);
    QString GetTabPageTitle(int lngTab) const override;
    void SetTabPageTitle(int lngTab, const QString& strPageName);
    bool IsTabDeleted(int lngTab) const override;
    QByteArray GetTab(int lngTab) const override;
    void SetTab(int lngTab, const QByteArray& bytCur);

    // Reads an unzipped record. Another format leaves IsLoaded false; a tab count out
    // of range reads no tab; a record ending early reads as far as it goes.
    void LoadBranding(const QByteArray& bytBranding) override;
    // The unzipped record (kept tabs in index order); empty when there are more than
    // kMaxTabs kept tabs.
    QByteArray ToBytes();
    // Stores the zipped record in the start-up row of the application's configuration
    // (adding the row when missing). Shows why when it cannot; true when stored.
    bool SaveBranding(const ado::Connection& conCur);

private:
    struct StartPageTab {
        QByteArray content;
        QString title;
        bool deleted = false;
    };
    bool held(int n) const { return n >= 0 && n < m_tabs.size(); }

    bool m_loaded = false;
    qint16 m_id = 0;
    qint32 m_bgColor1 = 0xFFFFFF;
    qint32 m_bgColor3 = 0xFFFFFF;
    QString m_systemPass; // a hash, or an older record's plain password
    QString m_displayName;
    QString m_aboutType;
    QByteArray m_aboutBg;
    QList<StartPageTab> m_tabs;
};
