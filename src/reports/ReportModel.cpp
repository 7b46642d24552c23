// The report-model half of CPreviewManual: reports, sections, fields and the grid builder.
#include "reports/CPreviewManual.h"

#include "catalog/cCodeEnv.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/Error.h"

#include <QImage>
#include <QObject>
#include <QPixmap>

namespace reports {

namespace {

constexpr int kFieldGap = 45; // twips between fields of a line

// True for values that are objects or images rather than text; AddFld gives these no HTML form.
bool holdsObject(const QVariant& v) {
    const int type = v.userType();
    return type == QMetaType::QObjectStar || type == QMetaType::QImage || type == QMetaType::QPixmap;
}

std::shared_ptr<StdFont> stdFontOf(const QFont& f) {
    auto font = std::make_shared<StdFont>();
    font->Name = f.family();
    // Qt reports a point size of -1 for a font sized in pixels; 9 points are used then.
    font->Size = f.pointSizeF() > 0 ? f.pointSizeF() : 9;
    font->SetBold(f.bold());
    font->Italic = f.italic();
    return font;
}

} // namespace

// Case and surrounding blanks do not matter: " h " gives FieldHtml. An unlisted or empty letter
// gives FieldText, and so do N and C, whose right alignment is decided in AddGridFields.
int fieldDefForType(const QString& letter) {
    const QString l = letter.trimmed().toUpper();
    if (l == QLatin1String("H"))
        return FieldHtml;
    if (l == QLatin1String("I"))
        return FieldPicture;
    if (l == QLatin1String("B"))
        return FieldBoolean;
    if (l == QLatin1String("R"))
        return FieldColour;
    if (l == QLatin1String("J"))
        return FieldPictureFile;
    return FieldText;
}

// The returned function keeps a reference to env, so env must outlive it. A null string means the
// name is not in the catalog, and AddGridFields then skips the column; an empty string that is not
// null would still count as a field.
FieldTypeLookup catalogFieldTypes(const cCodeEnv& env) {
    return [&env](const QString& name) {
        const int i = env.CatDetFindName(name);
        return i < 0 ? QString() : QString(env.CatDet.qzFieldDataType(i));
    };
}

// Checked access for the methods below: a bad index throws instead of reading past the list. The
// reference holds only until Reports or the report's Sections is resized.
SectionRecord& CPreviewManual::section(int rep, int sec) {
    if (rep < 0 || rep >= Reports.size() || sec < 0 || sec >= Reports[rep].Sections.size())
        throw vb::Error::subscriptOutOfRange();
    return Reports[rep].Sections[sec];
}

int CPreviewManual::AddNxtRep(int lngSecCount, int lngDetSec, const ReportGridPtr& grGrid) {
    // lngRepMax is the index of the last report, so after this step it is the new report's own
    // index.
    ++lngRepMax;
    try {
        ReportRecord r;
        r.lngSecCount = lngSecCount;
        r.lngDetSec = lngDetSec;
        r.grGrid = grGrid;
        // lngSecCount is the highest section index, not a count: 4 makes five sections, 0 to 4. A
        // negative value below -1 is held at no sections.
        r.Sections.resize(qMax(0, lngSecCount + 1));
        Reports.resize(lngRepMax + 1);
        Reports[lngRepMax] = std::move(r);
        return lngRepMax;
    } catch (const std::exception& e) {
        ui::MsgBox(QStringLiteral("Error adding report.\r") + QString::fromUtf8(e.what()));
        return 0;
    }
}

void CPreviewManual::SetSecType(int lngRep, int lngSec, int typSec) { section(lngRep, lngSec).typSec = typSec; }

// Puts a field made by AddFld into a section by its index in Fields. Only a report without a grid
// widens the page here: a field at 3000 with width 1500 makes it at least 4500. For grid reports
// AddGridFields measures the width.
void CPreviewManual::AddFldToSec(int lngRep, int lngSec, int lngFld) {
    SectionRecord& s = section(lngRep, lngSec);
    s.lngFields.append(lngFld);
    s.lngFldMax = s.lngFields.size() - 1;
    // A record's fields stand where its form has them: the page reaches the rightmost one.
    if (!Reports.at(lngRep).grGrid && lngFld >= 0 && lngFld < Fields.size())
        m_widthActual = qMax(m_widthActual, Fields.at(lngFld).lngLeft + Fields.at(lngFld).lngWidth);
}

// Appends to the one list that the fields of all reports share and returns the index there; the
// field prints in no section until AddFldToSec adds it. On failure a message is shown and -1
// returned.
int CPreviewManual::AddFld(const QString& strFldCaption, const QString& strFldName, int lngColIndex, int FieldDef,
                           int lngLeft, int lngWidth, int lngHeight, bool blnNewLine, bool blnCanGrow,
                           bool blnIsConstant, const QString& strFooterPrefix, bool blnAlignRight,
                           const QVariant& varConstVal, const QVariant& varConstHtm) {
    ++lngFldMax;
    try {
        FieldRecord f{strFldCaption, strFldName,  lngColIndex,     FieldDef,     lngLeft,
                      lngWidth,      lngHeight,   blnNewLine,      blnCanGrow,   blnIsConstant,
                      varConstVal,   varConstHtm, strFooterPrefix, blnAlignRight};
        if (holdsObject(varConstVal))
            f.varConstHtm = QString(); // an object has no HTML form
        Fields.resize(lngFldMax + 1);
        Fields[lngFldMax] = std::move(f);
        return lngFldMax;
    } catch (const std::exception& e) {
        ui::MsgBox(QStringLiteral("Unable to add field ") + strFldCaption + QLatin1Char('\r') +
                   QString::fromUtf8(e.what()));
        return -1;
    }
}

// The lookup made here refers to objEnv but is used only during this call.
void CPreviewManual::AddGridReport(const ReportGridPtr& grGrid, const cCodeEnv& objEnv) {
    AddGridReport(grGrid, catalogFieldTypes(objEnv));
}

void CPreviewManual::AddGridReport(const ReportGridPtr& grGrid, const FieldTypeLookup& fieldType) {
    // A card view has no group sections, even when the grid is grouped.
    const int n = grGrid->viewMode() != 0 ? 0 : grGrid->groupCount();
    // Two groups give secCount 4: sections 0 and 1 are group headers, 2 is the detail, 3 and 4 are
    // footers. Without groups, section 0 is the detail alone.
    const int secCount = n > 0 ? 2 * n : n;
    // n is passed as the detail section's index, since exactly n headers stand before it.
    const int rep = AddNxtRep(secCount, n, grGrid);
    for (int s = 0; s <= secCount; ++s) {
        if (s < n) {
            SetSecType(rep, s, SecGroupHeader);
            AddGridGroups(rep, s);
        } else if (s == n) {
            SetSecType(rep, s, SecDetail);
            AddGridFields(rep, s, fieldType);
        } else {
            // A group's totals print under their columns: the footer has the detail's fields.
            SetSecType(rep, s, SecGroupFooter);
            AddGridFields(rep, s, fieldType);
            // AddGridFields sets no back colour, so the footer gets its own here while the detail
            // keeps the default.
            section(rep, s).lngBackColor = grGrid->groupRowBackColor();
        }
    }
}

// Lays the visible catalog columns side by side from the left edge, in display order. An exception
// ends in a message, and the fields added before it stay in the section.
void CPreviewManual::AddGridFields(int rep, int sec, const FieldTypeLookup& fieldType) {
    try {
        const ReportGridSource& grid = *Reports[rep].grGrid;
        SectionRecord& s = section(rep, sec);
        s.lngRowHeight = grid.rowHeight();
        s.fntSection = stdFontOf(grid.font());
        int left = 0;
        for (int pos = 1; pos <= grid.columnCount(); ++pos) {
            const ReportGridColumn c = grid.columnAt(pos);
            if (!c.visible)
                continue;
            // An empty lookup gives a null letter for each column, so the section then gets no
            // fields at all.
            const QString letter = fieldType ? fieldType(c.key) : QString();
            if (letter.isNull())
                continue; // not a catalog field
            const QString l = letter.trimmed().toUpper();
            // The letters N and C align right, unless the column shows a drop-down list.
            const bool right = (l == QLatin1String("N") || l == QLatin1String("C")) && !c.dropDown;
            const int fld = AddFld(c.caption, c.key, c.index, fieldDefForType(letter), left, c.width,
                                   section(rep, sec).lngRowHeight, false, false, false, c.footerPrefix, right,
                                   QString(), QString());
            AddFldToSec(rep, sec, fld);
            left += c.width + kFieldGap;
        }
        // Takes off the gap after the last field: widths 1000 and 2000 leave left at 3090, and the
        // page needs 3045. The width only grows, so the widest section decides.
        if (left - kFieldGap > m_widthActual)
            m_widthActual = left - kFieldGap;
    } catch (const std::exception& e) {
        ui::MsgBox(QStringLiteral("Error adding grid fields.\r") + QString::fromUtf8(e.what()));
    }
}

// Gives a header section the columns of all groups, not just its own level's; sec decides only
// where they go.
void CPreviewManual::AddGridGroups(int rep, int sec) {
    try {
        const ReportGridSource& grid = *Reports[rep].grGrid;
        SectionRecord& s = section(rep, sec);
        // Group headers take the height of the grid's column header, while detail and footer rows
        // take the row height.
        s.lngRowHeight = grid.headerHeight();
        s.lngBackColor = grid.groupRowBackColor();
        s.fntSection = stdFontOf(grid.font());
        int left = 0;
        for (int g = 1; g <= grid.groupCount(); ++g) {
            // groupColumn gives a column index, not a display position, so columnByIndex has to be
            // used. Unlike AddGridFields, this takes hidden columns and those outside the catalog
            // as well.
            const ReportGridColumn c = grid.columnByIndex(grid.groupColumn(g));
            const int fld = AddFld(c.caption, c.key, c.index, FieldText, left, c.width, section(rep, sec).lngRowHeight,
                                   false, false, false, QString(), false, QString(), QString());
            AddFldToSec(rep, sec, fld);
            // The running position is not carried into m_widthActual: group captions do not widen
            // the page.
            left += c.width + kFieldGap;
        }
    } catch (const std::exception& e) {
        ui::MsgBox(QStringLiteral("Error adding grid groups.\r") + QString::fromUtf8(e.what()));
    }
}

} // namespace reports
