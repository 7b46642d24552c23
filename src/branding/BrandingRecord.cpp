/*
 * Converts the branding record between its stored bytes and the fields of BrandingRecord.
 * LoadBranding takes the fields through a Reader and record() writes them with the put functions.
 * The bytes carry no field names or offsets, so both must keep the same order and widths. The
 * password also passes through clsEncodeEncr in both directions, around the form held in memory.
 */
#include "branding/BrandingRecord.h"

#include "core/AnsiText.h"
#include "core/clsEncodeEncr.h"
#include "platform/crypt/PasswordHash.h"

#include <QtEndian>

namespace branding {

namespace {

// Reads the record's fields in order; past its end numbers read 0 and texts and blocks
// hold only what is there, so a damaged count never makes a block larger than the record.
class Reader {
public:
    explicit Reader(const QByteArray& bytes) : m_bytes(bytes) {}
    qint16 int16() { return qint16(qFromLittleEndian<quint16>(fixed(2).constData())); }
    qint32 int32() { return qint32(qFromLittleEndian<quint32>(fixed(4).constData())); }
    // A 2-byte count and that many bytes of text.
    QString text() { return modMain::AnsiToText(take(quint16(int16()))); }
    // A highest index U and U + 1 bytes when U is above 0.
    QByteArray block()
    {
        // The highest index 4 means 5 bytes follow. The sum is made in 64 bits because the index
        // may be 2147483647.
        const qint32 last = int32();
        if (last > 0)
            return take(qint64(last) + 1);
        // Index 0 has no bytes behind it and gives one zero byte, so a block saved empty reads
        // back with size 1. A negative index gives an empty block.
        return last == 0 ? QByteArray(1, '\0') : QByteArray();
    }

private:
    QByteArray take(qint64 n)
    {
        const QByteArray out = m_at < m_bytes.size() ? m_bytes.mid(m_at, n) : QByteArray();
        // The position stops at the end, so every later read finds nothing.
        m_at = qMin(m_at + n, qint64(m_bytes.size()));
        return out;
    }
    QByteArray fixed(qint64 n)
    {
        // Bytes missing at the end become zero high bytes: a lone 05 reads as the number 5.
        QByteArray out = take(n);
        out.resize(n, '\0');
        return out;
    }
    // A reference, not a copy: the record must outlive the reader.
    const QByteArray& m_bytes;
    qint64 m_at = 0;
};

void putInt16(QByteArray& out, qint16 v)
{
    char b[2];
    qToLittleEndian<quint16>(quint16(v), b);
    out.append(b, 2);
}

void putInt32(QByteArray& out, qint32 v)
{
    char b[4];
    qToLittleEndian<quint32>(quint32(v), b);
    out.append(b, 4);
}

void putText(QByteArray& out, const QString& text)
{
    // The count has 2 bytes, so longer text is cut at 65535 bytes. A count of 40000 is stored as
    // -25536, and Reader::text turns it back through quint16.
    const QByteArray bytes = modMain::TextToAnsi(text).left(0xFFFF);
    putInt16(out, qint16(quint16(bytes.size())));
    out.append(bytes);
}

// An empty block and a block of one byte are both stored as U = 0 without bytes.
void putBlock(QByteArray& out, const QByteArray& bytes)
{
    const qint32 last = bytes.isEmpty() ? 0 : qint32(bytes.size() - 1);
    putInt32(out, last);
    if (last > 0)
        out.append(bytes);
}

QString cutAtNul(const QString& s)
{
    const qsizetype nul = s.indexOf(QChar(0));
    return nul < 0 ? s : s.left(nul);
}

} // namespace

void BrandingRecord::LoadBranding(const QByteArray& record)
{
    Reader in(record);
    const qint16 id = in.int16();
    m_bgColor1 = in.int32();
    m_bgColor3 = in.int32();
    const QString password = in.text();
    m_displayName = in.text();
    m_aboutType = in.text();
    // By now the colours, display name and picture type are already replaced; the password,
    // picture and tabs keep their former values.
    if (id != kBrandingFileID) {
        m_loaded = false;
        return;
    }
    m_systemPassword = clsEncodeEncr().DecodeString(password);
    m_aboutBg = in.block();
    const qint32 last = in.int32();
    // This is a highest index, so 249 is the last one taken. With -1 or 250 the tabs are skipped,
    // yet the record counts as loaded.
    if (last >= 0 && last < kMaxTabs) {
        setTabsUBound(last);
        for (int i = 0; i <= last; ++i) {
            const QString title = cutAtNul(in.text());
            m_tabs[i].title = title.startsWith(QChar(2)) ? QString() : title;
            m_tabs[i].content = in.block();
        }
    }
    m_loaded = true;
}

QByteArray BrandingRecord::record() const
{
    QByteArray out;
    putInt16(out, kBrandingFileID);
    putInt32(out, m_bgColor1);
    putInt32(out, m_bgColor3);
    putText(out, clsEncodeEncr().EncodeString(m_systemPassword));
    putText(out, m_displayName);
    putText(out, m_aboutType);
    putBlock(out, m_aboutBg);
    // Counted first because the index precedes the tabs: three tabs with one deleted write 1, and
    // no kept tab writes -1.
    qint32 kept = 0;
    for (const Tab& t : m_tabs)
        kept += t.deleted ? 0 : 1;
    putInt32(out, kept - 1);
    for (const Tab& t : m_tabs) {
        if (t.deleted)
            continue;
        putText(out, t.title);
        putBlock(out, t.content);
    }
    return out;
}

QString BrandingRecord::strAboutImageType() const { return cutAtNul(m_aboutType).trimmed(); }

void BrandingRecord::setSystemPassword(const QString& password)
{
    const QString trimmed = password.trimmed();
    // Blank input is stored as empty instead of hashed, since IsSystemPassword reads an empty
    // value as no password set.
    m_systemPassword = trimmed.isEmpty() ? QString() : cipher::hashPassword(trimmed);
}

bool BrandingRecord::IsSystemPassword(const QString& password) const
{
    const QString trimmed = password.trimmed();
    if (m_systemPassword.isEmpty())
        return trimmed.isEmpty();
    if (cipher::isPasswordHash(m_systemPassword))
        return cipher::verifyPassword(trimmed, m_systemPassword);
    // A record written before passwords were hashed holds the password itself.
    return m_systemPassword.compare(trimmed, Qt::CaseInsensitive) == 0;
}

void BrandingRecord::setTabsUBound(int last) { m_tabs.resize(qMax(0, last + 1)); }

QString BrandingRecord::GetTabCaption(int n) const { return has(n) ? m_tabs[n].title : QString(); }

QByteArray BrandingRecord::GetTab(int n) const { return has(n) ? m_tabs[n].content : QByteArray(); }

void BrandingRecord::SetTab(int n, const QByteArray& content)
{
    if (has(n))
        m_tabs[n].content = content;
}

void BrandingRecord::SetTabPageTitle(int n, const QString& title)
{
    if (has(n))
        m_tabs[n].title = title;
}

void BrandingRecord::TabDel(int n)
{
    if (!has(n))
        return;
    // The slot stays, so higher tabs keep their indexes until record() leaves it out.
    m_tabs[n].deleted = true;
    m_tabs[n].content.clear();
}

} // namespace branding
