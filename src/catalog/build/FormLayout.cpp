/*
 * Computes where the boxes and prompts of the generated form stand while walking down the fields.
 * For each field the caller runs Place, then Advance with the geometry Place returned: Place uses
 * the current top, page and tab order and saves them, Advance moves the top down and breaks the
 * page. A buddy field goes back to the row before it through the saved values. Fit32 checks 64-bit
 * sums and raises an error instead of letting them wrap.
 */
#include "catalog/build/FormLayout.h"

#include "core/ValueReaders.h"
#include "platform/vb/Error.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace catalog::build {

qint32 Fit32(qint64 v) {
    if (v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max())
        throw vb::Error::overflow();
    return qint32(v);
}

namespace {

// The length test comes first, so at(0) is not reached for an empty letter.
bool isOneOf(const QString& letter, const char* letters) {
    return letter.size() == 1 && std::strchr(letters, letter.at(0).toLatin1()) != nullptr;
}

} // namespace

GeneratorValues GeneratorValues::Read(const ado::Recordset* rs) {
    GeneratorValues g;
    // Each call below passes the member's own initialiser as fallback, so the defaults stand in
    // the struct alone.
    const auto read = [rs](const char* column, qint32 fallback) {
        return modMain::ReadLongValue(rs, QString::fromLatin1(column), fallback, true);
    };
    g.nMarginTop = read("qzMarginTop", g.nMarginTop);
    g.nMarginLeft = read("qzMarginLeft", g.nMarginLeft);
    g.nRowSpace = read("qzRowSpace", g.nRowSpace);
    g.nColumnSpace = read("qzColumnSpace", g.nColumnSpace);
    g.nRowHeight = read("qzRowHeight", g.nRowHeight);
    g.nCharacterScaleFactor = read("qzCharacterScaleFactor", g.nCharacterScaleFactor);
    g.nMemoRows = read("qzMemoRows", g.nMemoRows);
    g.nMaxBoxLength = read("qzMaxBoxLength", g.nMaxBoxLength);
    g.nMinBoxLength = read("qzMinBoxLength", g.nMinBoxLength);
    g.nNumericBoxLength = read("qzNumericBoxLength", g.nNumericBoxLength);
    return g;
}

// Page 0 stands for a form without pages; otherwise pages count from 1. m_last is a reference, so
// the table must outlive this object, and m_nPage has to stay declared before m_nSavedPage, which
// is initialised from it.
FormLayout::FormLayout(const GeneratorValues& gen, qint32 nPageCount, const LastFieldTable& lastFields)
    : m_gen(gen), m_nPageCount(nPageCount), m_last(lastFields), m_nPage(nPageCount > 0 ? 1 : 0), m_nSavedPage(m_nPage) {
}

// The format's decimals serve as the row count here. The limit of 1 to 16 holds only with a
// format: nMemoRows 20 gives a memo 20 rows without one, but 16 with one whose decimals are 0.
qint32 FormLayout::BoxRows(const GeneratorValues& gen, const FieldLayoutInput& f) {
    const QString& t = f.strLetter;
    const bool memoLike = isOneOf(t, "EHIJL");
    if (!f.bFormatFound)
        return memoLike ? gen.nMemoRows : 1;
    const qint32 decimals = f.nFormatDecimals;
    qint32 rows = 1;
    if (memoLike)
        rows = decimals != 0 ? decimals : gen.nMemoRows;
    else if (isOneOf(t, "NC"))
        rows = f.bSubCatalogNull || decimals == 0 ? 1 : decimals;
    else
        rows = decimals != 0 ? decimals : 1;
    return std::clamp(rows, 1, 16);
}

qint32 FormLayout::BoxWidth(const GeneratorValues& gen, const FieldLayoutInput& f) {
    const QString& t = f.strLetter;
    qint64 width = gen.nMinBoxLength; // A, K, P: from the display characters, at least the narrowest box
    if (isOneOf(t, "EHIJLM"))
        width = gen.nMaxBoxLength;
    else if (t == QLatin1String("D"))
        width = qint64(gen.nNumericBoxLength) + 1500;
    else if (t == QLatin1String("T"))
        width = qint64(gen.nNumericBoxLength) + 300;
    else if (t == QLatin1String("S"))
        width = qint64(gen.nNumericBoxLength) + 1800;
    else if (isOneOf(t, "NCR"))
        width = gen.nNumericBoxLength;
    else if (t == QLatin1String("B"))
        width = 200;
    // Display characters override the letter's width: at scale 90 and limits 300 and 7000, 20
    // characters give 1800, 2 give 300 and 100 give 7000.
    if (f.nDisplayChars > 0)
        width =
            std::max<qint64>(std::min<qint64>(qint64(f.nDisplayChars) * gen.nCharacterScaleFactor, gen.nMaxBoxLength),
                             gen.nMinBoxLength);
    // The record form puts a pick list's button inside the box: the box grows by it, so
    // the text keeps the width its characters ask for.
    if (!f.bSubCatalogNull && isOneOf(t, "ANPC"))
        width = std::min<qint64>(width + kPickButtonRoom, std::max<qint64>(gen.nMaxBoxLength, width));
    // For a pick list, 1800 has become 2055 and 6900 has stopped at 7000; the inner max above
    // keeps a box already wider than nMaxBoxLength from being narrowed.
    return Fit32(width);
}

FieldGeometry FormLayout::Place(const FieldLayoutInput& f) {
    FieldGeometry g;
    g.nRows = BoxRows(m_gen, f);
    // Row space counts between rows only: 3 rows of 300 with a space of 20 make 940.
    g.nHeight = Fit32(qint64(m_gen.nRowHeight) * g.nRows + qint64(m_gen.nRowSpace) * (g.nRows - 1));
    const qint32 width = BoxWidth(m_gen, f);
    g.nWidth = width;
    const qint32 boxColumn = Fit32(m_gen.boxColumn());
    const qint32 rightLimit = Fit32(qint64(boxColumn) + m_gen.nMaxBoxLength);

    // A hidden field leaves m_nTop and m_nRightEnd alone but still takes a tab order and a page.
    if (!f.bVisible) {
        g.nY = 0;
        g.nX = -9000;
        g.nPromptY = 0;
        g.nPromptX = -9900;
        g.nPromptWidth = 15;
        g.nPromptHeight = 15;
    } else {
        if (f.nSkipLinesBefore > 0)
            m_nTop = Fit32(m_nTop + qint64(f.nSkipLinesBefore) * m_gen.nRowHeight);
        g.nY = m_nTop;
        g.nX = boxColumn;
        g.nPromptY = Fit32(qint64(m_nTop) + 50 +
                           (f.strLetter == QLatin1String("H") ? qint64(m_gen.nRowHeight) + m_gen.nRowSpace : 0));
        g.nPromptX = m_gen.nMarginLeft;
        g.nPromptWidth = boxColumn - 150;
        g.nPromptHeight = m_gen.nRowHeight;

        // A buddy joins the earlier row only while that row ends short of the right limit.
        // Restoring the saved values undoes what Advance did, even a page break, and drops the
        // skipped lines added above; the saved tab order is already one past the earlier field's.
        if (f.bBuddy && m_nRightEnd < rightLimit) {
            m_nTop = m_nSavedTop;
            m_nLines = m_nSavedLines;
            m_nPage = m_nSavedPage;
            m_nTabOrder = m_nSavedTabOrder;
            // After a box ending at 3800, the prompt "City" starts at 3870 and is (4 + 2) * 90 =
            // 540 wide, so the box starts at 4480.
            g.nPromptX = Fit32(qint64(m_nRightEnd) + 70);
            g.nPromptWidth = Fit32((qint64(f.strPrompt.size()) + 2) * m_gen.nCharacterScaleFactor);
            g.nX = Fit32(qint64(g.nPromptX) + g.nPromptWidth + 70);
            m_nRightEnd = Fit32(qint64(g.nX) + width);
            // With the limit at 9000, a box of 1800 starting at 7500 is cut to 1500.
            if (qint64(g.nX) + g.nWidth > rightLimit) {
                g.nWidth = rightLimit - g.nX;
                if (f.strLetter != QLatin1String("B"))
                    g.nWidth = std::max(g.nWidth, m_gen.nMinBoxLength);
            }
            g.nPromptY = Fit32(qint64(m_nTop) + 50);
            g.nY = m_nTop;
        } else {
            m_nRightEnd = Fit32(qint64(boxColumn) + width);
        }

        // The sum comes to rightLimit - nWidth: with the limit at 9000, a box of 1200 starts at
        // 7800.
        if (f.bAlignRight) {
            g.nX = Fit32(qint64(g.nX) + (qint64(rightLimit) - (qint64(g.nX) + g.nWidth)));
            g.nPromptX = Fit32(qint64(g.nX) - 70 - g.nPromptWidth);
        }
    }

    g.nTabOrder = m_nTabOrder;
    g.nPage = m_nPage;
    m_nTabOrder = Fit32(qint64(m_nTabOrder) + 1);
    m_nSavedTop = m_nTop;
    m_nSavedLines = m_nLines;
    m_nSavedPage = m_nPage;
    m_nSavedTabOrder = m_nTabOrder;
    return g;
}

void FormLayout::Advance(const FieldLayoutInput& f, const FieldGeometry& g) {
    if (f.bVisible) {
        m_nTop = Fit32(qint64(m_nTop) + g.nHeight + m_gen.nRowSpace);
        m_nLines = Fit32(qint64(m_nLines) + g.nRows);
    }
    if (m_nPage < 0 || m_nPage >= int(m_last.size()))
        throw vb::Error::subscriptOutOfRange();
    const LastField& last = m_last[size_t(m_nPage)];
    const bool named = last.bSet && f.strName.toUpper() == last.strName;
    // A page the designer ends with its last field keeps its fields up to that field (it
    // scrolls); only a page without one moves on after 15 lines, so no field lands on a
    // later page meant for a sub-grid.
    const bool full = !last.bSet && m_nLines > 15 && m_nPageCount > 0;
    // The last page takes all remaining fields, and a form without pages stays on page 0.
    if ((named || full) && m_nPage < m_nPageCount) {
        m_nLines = 0;
        m_nPage += 1;
        m_nTop = 0;
        m_nTabOrder = 1;
    }
}

} // namespace catalog::build
