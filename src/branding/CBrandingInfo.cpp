/*
 * Converts a branding record between its bytes and an editable object, and stores it zipped in a
 * catalog configuration row. LoadBranding and ToBytes mirror each other: both must handle the same
 * fields in the same order, since the record holds no field names. SaveBranding runs ToBytes, zips
 * the result and writes it to the row; fetching the row and unzipping are left to the caller of
 * LoadBranding. Deleted tabs stay in the list as marked entries, and ToBytes leaves them out.
 */
#include "branding/CBrandingInfo.h"

#include "branding/RecordStream.h"
#include "catalog/ConfigReaders.h"
#include "core/CZipTool.h"
#include "core/FileHelpers.h"
#include "core/clsEncodeEncr.h"
#include "platform/crypt/PasswordHash.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/Error.h"

#include <QDataStream>
#include <QIODevice>

using branding::readBlock;
using branding::readText;
using branding::writeBlock;
using branding::writeText;

QString CBrandingInfo::strAboutImageType() const { return modMain::TrimAtNul(m_aboutType).trimmed(); }

void CBrandingInfo::setStrPackageSystemPass(const QString& plain) {
    const QString trimmed = plain.trimmed();
    // A blank is stored as no password rather than hashed, so HasSystemPassword tells false and
    // IsSystemPassword then accepts only a blank.
    m_systemPass = trimmed.isEmpty() ? QString() : cipher::hashPassword(trimmed);
}

bool CBrandingInfo::IsSystemPassword(const QString& password) const {
    const QString typed = password.trimmed();
    if (m_systemPass.isEmpty())
        return typed.isEmpty();
    if (cipher::isPasswordHash(m_systemPass))
        return cipher::verifyPassword(typed, m_systemPass);
    return typed.compare(m_systemPass, Qt::CaseInsensitive) == 0;
}

void CBrandingInfo::setTabsUBound(int value) { m_tabs.resize(qMax(0, value + 1)); }

int CBrandingInfo::TabsCount() const {
    // With three tabs, one of them deleted, this gives 1: the highest index the kept tabs will
    // have once written.
    return int(std::count_if(m_tabs.begin(), m_tabs.end(), [](const StartPageTab& t) { return !t.deleted; })) - 1;
}

void CBrandingInfo::TabDel(int lngTab) {
    if (held(lngTab)) {
        // The entry is only marked, so the indexes of later tabs hold while the object is edited;
        // after a save and reload they have moved down.
        m_tabs[lngTab].deleted = true;
        m_tabs[lngTab].content.clear();
    }
}

QString CBrandingInfo::GetTabPageTitle(int lngTab) const { return held(lngTab) ? m_tabs[lngTab].title : QString(); }

void CBrandingInfo::SetTabPageTitle(int lngTab, const QString& strPageName) {
    if (held(lngTab))
        m_tabs[lngTab].title = strPageName;
}

bool CBrandingInfo::IsTabDeleted(int lngTab) const { return held(lngTab) && m_tabs[lngTab].deleted; }

QByteArray CBrandingInfo::GetTab(int lngTab) const { return held(lngTab) ? m_tabs[lngTab].content : QByteArray(); }

void CBrandingInfo::SetTab(int lngTab, const QByteArray& bytCur) {
    if (held(lngTab))
        m_tabs[lngTab].content = bytCur;
}

void CBrandingInfo::LoadBranding(const QByteArray& bytBranding) {
    QByteArray bytes = bytBranding;
    QDataStream in(&bytes, QIODevice::ReadOnly);
    in.setByteOrder(QDataStream::LittleEndian);
    in >> m_id >> m_bgColor1 >> m_bgColor3;
    const QString pass = readText(in);
    m_displayName = readText(in);
    m_aboutType = readText(in);
    if (m_id != kBrandingID) {
        m_loaded = false;
        return;
    }
    // What comes out is a hash or an older record's plain password; IsSystemPassword tells which
    // by its form.
    m_systemPass = clsEncodeEncr().DecodeString(pass);
    m_aboutBg = readBlock(in);
    qint32 upper = -1;
    in >> upper;
    // The field is the highest tab index: 0 means one tab, 249 the full 250, -1 none. The status
    // counts too, because a failed >> sets upper to 0, which would pass as one tab.
    if (in.status() == QDataStream::Ok && upper >= 0 && upper < kMaxTabs) {
        setTabsUBound(upper);
        for (StartPageTab& tab : m_tabs) {
            const QString title = modMain::TrimAtNul(readText(in));
            tab.title = title.startsWith(QChar(2)) ? QString() : title;
            tab.content = readBlock(in);
            tab.deleted = false;
        }
    }
    m_loaded = true;
}

QByteArray CBrandingInfo::ToBytes() {
    if (TabsCount() + 1 > kMaxTabs)
        return QByteArray();
    m_id = kBrandingID;
    // An older record's plain password is hashed now that it is written again.
    if (!m_systemPass.isEmpty() && !cipher::isPasswordHash(m_systemPass))
        setStrPackageSystemPass(m_systemPass);
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out << m_id << m_bgColor1 << m_bgColor3;
    writeText(out, clsEncodeEncr().EncodeString(m_systemPass));
    writeText(out, m_displayName);
    writeText(out, m_aboutType);
    writeBlock(out, m_aboutBg);
    // Must agree with the tabs the loop writes: of four tabs with one deleted, 2 goes out,
    // followed by three tabs. With none kept it is -1, which LoadBranding takes as no tabs.
    out << qint32(TabsCount());
    for (const StartPageTab& tab : std::as_const(m_tabs)) {
        if (tab.deleted)
            continue;
        writeText(out, tab.title);
        writeBlock(out, tab.content);
    }
    return bytes;
}

bool CBrandingInfo::SaveBranding(const ado::Connection& conCur) {
    // Tested before ToBytes, whose empty result for too many tabs gives no reason to show.
    if (TabsCount() + 1 > kMaxTabs) {
        ui::MsgBox(QStringLiteral("A start page can have at most %1 tabs.").arg(kMaxTabs), ui::vbCritical);
        return false;
    }
    const QByteArray record = ToBytes();
    const QByteArray zipped = CZipTool().ZipUpBytes(record);
    if (zipped.isEmpty())
        return false;
    // The branding belongs to the application: never the system set's row.
    modMain::OptionalRecordset rs = modMain::OpenCatalogConfig(-1, conCur, false, ado::adLockOptimistic);
    if (!rs)
        return false;
    bool stored = false;
    try {
        if (rs->IsEOF()) {
            rs->AddNew();
            rs->Fields(QStringLiteral("qzCatalogId")).setValue(qint32(-1));
        }
        rs->Fields(QStringLiteral("qzLD")).setValue(zipped);
        try {
            rs->Update();
            stored = true;
        } catch (const vb::Error&) {
            // Drops the pending change, since ADO refuses to close a recordset in the middle of an
            // edit.
            rs->CancelUpdate();
        }
    } catch (const vb::Error&) {
        try {
            rs->CancelUpdate();
        } catch (const vb::Error&) {
            // The result (false) tells the caller; nothing pending to cancel.
        }
    }
    try {
        rs->Close();
    } catch (const vb::Error&) {
        // Already closed.
    }
    return stored;
}
