#pragma once
// The generated record form: where each field's box and prompt stand, on which tab page
// and in which tab order. Fields come one under the other in the record source's order,
// prompts in a left column, boxes to their right; a buddy joins the row of the field
// before it, a right-aligned box ends at the right limit, a hidden field is parked
// outside the form. Pages end after their named last field or past 15 lines. Twips.

#include <QString>
#include <array>

namespace ado {
class Recordset;
}

namespace catalog::build {

// Measures are 32-bit, as stored; a sum beyond that is vb::Error 6 (overflow).
qint32 Fit32(qint64 v);

// The form generator's measures; a missing row, Null, 0 or a non-number gives the default.
struct GeneratorValues {
    qint32 nMarginTop = 600;
    qint32 nMarginLeft = 100;
    qint32 nRowSpace = 0;
    qint32 nColumnSpace = 1900;
    qint32 nRowHeight = 300;
    qint32 nCharacterScaleFactor = 90;
    qint32 nMemoRows = 8;
    qint32 nMaxBoxLength = 7000;
    qint32 nMinBoxLength = 300;
    qint32 nNumericBoxLength = 1200;

    // Reads the generator row (none: every default); an unknown column is reported.
    static GeneratorValues Read(const ado::Recordset* rsGenerator);
    qint32 boxColumn() const { return nMarginLeft + nColumnSpace; }
    qint32 rightLimit() const { return boxColumn() + nMaxBoxLength; }
};

// Per page 0 to 255: whether the page names its last field, and that name in capitals.
struct LastField {
    bool bSet = false;
    QString strName;
};
using LastFieldTable = std::array<LastField, 256>;

// Twips the record form takes from a text box for its pick-list button.
inline constexpr qint32 kPickButtonRoom = 255;

// What the layout needs of one field, its letter and cell format known.
struct FieldLayoutInput {
    QString strName;
    QString strLetter;
    bool bFormatFound = false;
    qint32 nFormatDecimals = 0; // the cell format's qzNumericDecimals
    bool bSubCatalogNull = true;
    qint32 nDisplayChars = 0;
    bool bVisible = true;
    qint32 nSkipLinesBefore = 0;
    bool bBuddy = false;
    QString strPrompt;
    bool bAlignRight = false;
};

struct FieldGeometry {
    qint32 nX = 0, nY = 0, nWidth = 0, nHeight = 0;
    qint32 nPromptX = 0, nPromptY = 0, nPromptWidth = 0, nPromptHeight = 0;
    qint32 nTabOrder = 0, nPage = 0;
    qint32 nRows = 1;
};

// The layout state of one catalog's build.
class FormLayout {
public:
    FormLayout(const GeneratorValues& gen, qint32 nPageCount, const LastFieldTable& lastFields);

    // The field's geometry, tab order and page; the tab order moves on.
    FieldGeometry Place(const FieldLayoutInput& f);
    // After the field's row is stored: the next row's top, and a page break when due.
    // Throws vb::Error 9 past page 255 and 6 on a 32-bit overflow.
    void Advance(const FieldLayoutInput& f, const FieldGeometry& g);

    static qint32 BoxRows(const GeneratorValues& gen, const FieldLayoutInput& f);
    static qint32 BoxWidth(const GeneratorValues& gen, const FieldLayoutInput& f);

private:
    GeneratorValues m_gen;
    qint32 m_nPageCount;
    const LastFieldTable& m_last;
    qint32 m_nTop = 0, m_nLines = 0, m_nPage, m_nTabOrder = 1;
    qint32 m_nSavedTop = 0, m_nSavedLines = 0, m_nSavedPage, m_nSavedTabOrder = 1;
    qint32 m_nRightEnd = 0;
};

} // namespace catalog::build
