// CPreviewManual's report format (options, fonts, loading and macros) and its report
// model (reports, sections, fields and the grid builder).
#include "reports/CPreviewManual.h"

#include "catalog/CodeEnvCollection.h"
#include "catalog/cCodeEnv.h"
#include "core/SessionState.h"
#include "core/SystemInfo.h"
#include "core/ValueReaders.h"
#include "reports/ReportOutput.h"
#include "reports/ReportOutputType.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/SqlDialect.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/Error.h"
#include "platform/vb/Format.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QImage>
#include <QObject>
#include <QPixmap>
#include <QStandardPaths>

namespace reports {

namespace {

// Qt reports a point size of -1 for a font sized in pixels; 9 points replace it.
std::shared_ptr<StdFont> defaultFont() {
    auto f = std::make_shared<StdFont>();
    const QFont q = QApplication::font();
    f->Name = q.family();
    f->Size = q.pointSizeF() > 0 ? q.pointSizeF() : 9;
    f->SetBold(q.bold());
    return f;
}

// Without a folder of the format's own, exports go to the user's documents: the
// program's folder is no place a user looks in, and is often not writable.
QString defaultExportDir() {
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty())
        documents = QDir::homePath();
    // Makes the whole path here, because LoadRepFormatOptions later adds only the last level,
    // Report_Archive, with a plain mkdir.
    QDir().mkpath(documents);
    return documents + QStringLiteral("/Report_Archive");
}

// Hands back the member itself, not a copy, so a getter or setter fills the slot on first use. The
// font object is shared: a later SetFont call changes it in place, and whoever holds an earlier
// pointer sees the new values.
std::shared_ptr<StdFont>& ensure(std::shared_ptr<StdFont>& font) {
    if (!font)
        font = defaultFont();
    return font;
}

// Runs one loading step; a failing step leaves its target as it was.
template <typename F> void step(F&& f) {
    try {
        f();
    } catch (...) {
        // Its target keeps the value it had (a default or the text unexpanded); the next step runs.
    }
}

} // namespace

// A new output type needs its own case here, as types not listed count as shown. The e-mail option
// is no output type and has its own flag, blnHideEmail.
bool CPreviewManual::HidesOutput(ReportOutputType typView) const {
    switch (typView) {
        case ReportOutputType::Regular: return blnHideDefaultViewer;
        case ReportOutputType::Grid: return blnHideGridViewer;
        case ReportOutputType::Pdf: return blnHidePdfViewer;
        case ReportOutputType::Word: return blnHideWordViewer;
        case ReportOutputType::Html: return blnHideHtmlViewer;
        default: return false;
    }
}

std::shared_ptr<StdFont> CPreviewManual::fntData() { return ensure(m_fntData); }
std::shared_ptr<StdFont> CPreviewManual::fntCaptions() { return ensure(m_fntCaptions); }
std::shared_ptr<StdFont> CPreviewManual::fntHeader() { return ensure(m_fntHeader); }

void CPreviewManual::SetFontData(const QString& strFontName, double dblFontSize) {
    auto& f = ensure(m_fntData);
    f->Name = strFontName;
    f->Size = dblFontSize;
}

void CPreviewManual::SetFontCaptions(const QString& strFontName, double dblFontSize, bool blnFontBold) {
    auto& f = ensure(m_fntCaptions);
    f->Name = strFontName;
    f->Size = dblFontSize;
    f->SetBold(blnFontBold);
}

void CPreviewManual::SetFontHeader(const QString& strFontName, double dblFontSize, bool blnFontBold) {
    auto& f = ensure(m_fntHeader);
    f->Name = strFontName;
    f->Size = dblFontSize;
    f->SetBold(blnFontBold);
}

// The placeholders come in a fixed order: two %s for the first and previous links, two %d for the
// part and the number of parts, two %s for the next and last links. Each %s stands directly after
// the name of the anchor tag, so the text put there must bring its own leading space.
QString CPreviewManual::DefaultHtmlPageCode() {
    // First, previous, next and last as characters every browser's own fonts hold.
    return QStringLiteral("<p style=\"background-color:black\";>") +
        QStringLiteral("<font face=Tahoma size=2 color=white><b> <a%s style=\"color:white\">&laquo;</a> "
                       "<a%s style=\"color:white\">&lsaquo;</a> </b></font>") +
        QStringLiteral("<font face=Tahoma size=2 color=white>|<b>&nbsp;&nbsp;&nbsp;&nbsp;Part %d of "
                       "%d&nbsp;&nbsp;&nbsp;&nbsp;</b>|</font>") +
        QStringLiteral("<font face=Tahoma size=2 color=white><b> <a%s style=\"color:white\">&rsaquo;</a> "
                       "<a%s style=\"color:white\">&raquo;</a> </b></font>") +
        QStringLiteral("</p>");
}

QString CPreviewManual::ExpandHeaderMacros(const QString& text, const QString& strSite, const QString& strCatName) {
    return ExpandHeaderMacros(text, strSite, strCatName, Session().gstrUser);
}

// Each macro carries a function rather than a value, so a date is formatted only when its macro
// occurs in the text. Matching is case-sensitive, and a macro whose value cannot be made stays as
// written.
QString CPreviewManual::ExpandHeaderMacros(const QString& text, const QString& strSite, const QString& strCatName,
                                           const QString& user) {
    const auto now = [](const char* format) {
        return vb::Format(QDateTime::currentDateTime(), QString::fromLatin1(format));
    };
    // Order counts: %s must come after %sd and %st, or %sd would shrink to a lone d. %d is not in
    // the table and passes through, so the default right footer keeps it.
    const QList<std::pair<QString, std::function<QString()>>> macros{
        {QStringLiteral("%n"), [&] { return strSite; }},
        {QStringLiteral("%c"), [&] { return strCatName; }},
        {QStringLiteral("%u"), [&] { return user; }},
        {QStringLiteral("%ld"), [&] { return now("Long Date"); }},
        {QStringLiteral("%md"), [&] { return now("Medium Date"); }},
        {QStringLiteral("%sd"), [&] { return now("Short Date"); }},
        {QStringLiteral("%lt"), [&] { return now("Long Time"); }},
        {QStringLiteral("%mt"), [&] { return now("Medium Time"); }},
        {QStringLiteral("%st"), [&] { return now("Short Time"); }},
        {QStringLiteral("%dt"), [&] { return now("General Date"); }},
        {QStringLiteral("|"), [] { return QString(); }},
        {QStringLiteral("%s"), [] { return QString(); }},
    };
    QString out = text;
    for (const auto& entry : macros) {
        if (!out.contains(entry.first))
            continue;
        step([&] { out.replace(entry.first, entry.second()); });
    }
    return out;
}

// Reads the row, fills the gaps, turns the export folder into a file base and last expands the
// macros; each risky part is its own step, so one failure does not stop the rest. Members that
// neither the row nor the defaults set keep what an earlier load left in them.
void CPreviewManual::LoadRepFormatOptions(const QString& strFormat, const QString& strSite, const QString& strCatName,
                                          const ado::Connection& conCur, bool blnSystemMode) {
    strSharedPicFile.clear();
    strReportFormat = strFormat.trimmed();

    // The key is a text: it goes in as a literal, trimmed; an empty key reads no row.
    std::unique_ptr<ado::Recordset> rs;
    // Stays false when the key is empty, the query fails or no row matches; all three take the
    // default branch below.
    bool found = false;
    step([&] {
        if (strReportFormat.isEmpty())
            return;
        const QString table =
            blnSystemMode ? QStringLiteral("qzZSystemConfigFormatReport") : QStringLiteral("qzUserConfigFormatReport");
        auto r = std::make_unique<ado::Recordset>();
        r->Open(QStringLiteral("SELECT * FROM %1 WHERE qzReportFormat=%2")
                    .arg(table, ado::SqlLiteral(strReportFormat, conCur.Target())),
                conCur, ado::adOpenForwardOnly, ado::adLockReadOnly);
        found = !r->IsEOF();
        rs = std::move(r);
    });

    if (!found) {
        // Only these seven options are set here; the HTML line count, page code, export prefix and
        // folder get their defaults further down, for a found row too.
        strHeader1Center = QStringLiteral("%c");
        strHeader2Center = QStringLiteral("%n");
        strFooterRight = QStringLiteral("%d");
        strFooterLeft = QStringLiteral("%md");
        blnIncMainEditData = true;
        blnDrawBoxLines = true;
        blnHideChoices = false;
    } else {
        const ado::Recordset* r = rs.get();
        const auto text = [&](const char* column, QString& target) {
            step([&] { target = modMain::ReadStringValue(r, QString::fromLatin1(column), QString(), true); });
        };
        const auto flag = [&](const char* column, bool& target) {
            step([&] { target = modMain::ReadBooleanValue(r, QString::fromLatin1(column), true); });
        };
        const auto number = [&](const char* column, qint32& target, qint32 def) {
            step([&] { target = modMain::ReadLongValue(r, QString::fromLatin1(column), def, true); });
        };
        text("qzReportName", strFormatDesc);
        flag("qzIncludeMainEditData", blnIncMainEditData);
        flag("qzDrawEditBoxLines", blnDrawBoxLines);
        flag("qzHideChoicesWindow", blnHideChoices);
        flag("qzHideDefaultViewer", blnHideDefaultViewer);
        flag("qzHideGridViewer", blnHideGridViewer);
        flag("qzHideWord", blnHideWordViewer);
        flag("qzHideHtml", blnHideHtmlViewer);
        flag("qzHidePdf", blnHidePdfViewer);
        flag("qzHideEmailAttachment", blnHideEmail);
        text("qzEmailToName", strEmailTo);
        text("qzExportDirectory", strExportDir);
        text("qzExportFilePrefix", strExportPrefix);
        text("qzHeader1Center", strHeader1Center);
        text("qzHeader2Center", strHeader2Center);
        text("qzHeaderLeft", strHeaderLeft);
        text("qzHeaderRight", strHeaderRight);
        flag("qzLogoAlignRight", blnLogoAlignRight);
        number("qzLogo", lngLogo, 0);
        text("qzFooterLeft", strFooterLeft);
        text("qzFooterRight", strFooterRight);
        number("qzHtmlGridLinesPerPage", lngHtmlLines, 100);
        text("qzHtmlPageCode", strHtmlPageCode);
    }

    // Must follow the reading of the row, which sets lngLogo. An id of 0 or less loads nothing and
    // leaves picLogo as it was.
    step([&] {
        if (lngLogo > 0)
            picLogo = modMain::LoadCatalogObject(conCur, blnSystemMode, lngLogo);
    });
    if (strExportPrefix.isEmpty())
        strExportPrefix = QStringLiteral("Report");
    if (strExportDir.isEmpty())
        strExportDir = defaultExportDir();
    // Stored folders may be written with either separator; one trailing one is dropped.
    strExportDir.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (strExportDir.size() > 1 && strExportDir.endsWith(QLatin1Char('/')))
        strExportDir.chop(1);
    step([&] { QDir().mkdir(strExportDir); });
    // The export's base names what it holds and the day, so that the user finds it again.
    step([&] {
        // From here on strExportDir holds the base that ExportBaseName made, no longer the folder,
        // so all folder handling must come before. An empty base is reported and stored as well,
        // which leaves strExportDir empty.
        const QString base = ExportBaseName(strExportDir, strExportPrefix, strCatName, QDate::currentDate());
        if (base.isEmpty())
            ui::MsgBox(QStringLiteral("Error getting temporary directory in: ") + strExportDir + QLatin1Char('\r') +
                       QStringLiteral("The folder does not exist or cannot be written."));
        strExportDir = base;
    });
    if (lngHtmlLines == 0)
        lngHtmlLines = 100;
    if (strHtmlPageCode.isEmpty())
        strHtmlPageCode = DefaultHtmlPageCode();
    // strHtmlPageCode must stay out of this list: the macro table drops %s, and the links of the
    // page code depend on it. Afterwards the members hold the expanded text, so the macros are
    // gone until the next load.
    for (QString* t :
         {&strHeader1Center, &strHeader2Center, &strHeaderLeft, &strHeaderRight, &strFooterLeft, &strFooterRight})
        *t = ExpandHeaderMacros(*t, strSite, strCatName);
    step([&] {
        if (rs)
            rs->Close();
    });
}

// ---- The report model ----

namespace {

constexpr int kFieldGap = 45; // twips between fields of a line

bool holdsObject(const QVariant& v) {
    const int type = v.userType();
    return type == QMetaType::QObjectStar || type == QMetaType::QImage || type == QMetaType::QPixmap;
}

std::shared_ptr<StdFont> stdFontOf(const QFont& f) {
    auto font = std::make_shared<StdFont>();
    font->Name = f.family();
    font->Size = f.pointSizeF() > 0 ? f.pointSizeF() : 9;
    font->SetBold(f.bold());
    font->Italic = f.italic();
    return font;
}

} // namespace

// Spaces around the letter and its case do not matter. Null, empty and unknown letters give
// FieldText; FieldPrompt is never given here.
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

// The lookup keeps a reference to env, so env must outlive it. A null text makes AddGridFields
// drop the column, while a text that is empty but not null would count as a text field.
FieldTypeLookup catalogFieldTypes(const cCodeEnv& env) {
    return [&env](const QString& name) {
        const int i = env.CatDetFindName(name);
        return i < 0 ? QString() : QString(env.CatDet.qzFieldDataType(i));
    };
}

// Both indexes are checked before use. The reference points into Reports, so it must not be kept
// across AddNxtRep, which resizes that list.
SectionRecord& CPreviewManual::section(int rep, int sec) {
    if (rep < 0 || rep >= Reports.size() || sec < 0 || sec >= Reports[rep].Sections.size())
        throw vb::Error::subscriptOutOfRange();
    return Reports[rep].Sections[sec];
}

// lngSecCount is the highest section index, not a count: 4 makes sections 0 to 4, and -1 makes
// none. On success the new report's index is returned, which is also the last index of Reports.
int CPreviewManual::AddNxtRep(int lngSecCount, int lngDetSec, const ReportGridPtr& grGrid) {
    ++lngRepMax;
    try {
        ReportRecord r;
        r.lngSecCount = lngSecCount;
        r.lngDetSec = lngDetSec;
        r.grGrid = grGrid;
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

void CPreviewManual::AddFldToSec(int lngRep, int lngSec, int lngFld) {
    SectionRecord& s = section(lngRep, lngSec);
    s.lngFields.append(lngFld);
    s.lngFldMax = s.lngFields.size() - 1;
    // A record's fields stand where its form has them: the page reaches the rightmost one.
    if (!Reports.at(lngRep).grGrid && lngFld >= 0 && lngFld < Fields.size())
        m_widthActual = qMax(m_widthActual, Fields.at(lngFld).lngLeft + Fields.at(lngFld).lngWidth);
}

// Returns the index of the new field in Fields, the number AddFldToSec stores in a section, or -1
// after an error, which is shown to the user.
int CPreviewManual::AddFld(const QString& strFldCaption, const QString& strFldName, int lngColIndex, int FieldDef,
                           int lngLeft, int lngWidth, int lngHeight, bool blnNewLine, bool blnCanGrow,
                           bool blnIsConstant, const QString& strFooterPrefix, bool blnAlignRight,
                           const QVariant& varConstVal, const QVariant& varConstHtm) {
    ++lngFldMax;
    try {
        // The values follow the member order of FieldRecord, not the parameter order: both
        // constants come before the footer prefix. Two values of the same type swapped here would
        // still compile.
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

void CPreviewManual::AddGridReport(const ReportGridPtr& grGrid, const cCodeEnv& objEnv) {
    AddGridReport(grGrid, catalogFieldTypes(objEnv));
}

// Lays out n group headers, one detail section and n group footers. Two groups give n = 2 and
// secCount = 4: sections 0 and 1 are headers, 2 is the detail, 3 and 4 are footers. Without
// groups, or in a view mode other than 0, section 0 is the detail and the only one.
void CPreviewManual::AddGridReport(const ReportGridPtr& grGrid, const FieldTypeLookup& fieldType) {
    const int n = grGrid->viewMode() != 0 ? 0 : grGrid->groupCount();
    const int secCount = n > 0 ? 2 * n : n;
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
            // AddGridFields sets the row height and font but no colour, so the footer gets its own
            // here and the detail section keeps the default white.
            section(rep, s).lngBackColor = grGrid->groupRowBackColor();
        }
    }
}

// Walks the columns by position, counted from 1, and makes a new field for each visible catalog
// column. The detail and each footer get their own records in Fields, so three such columns and
// two groups add nine.
void CPreviewManual::AddGridFields(int rep, int sec, const FieldTypeLookup& fieldType) {
    try {
        const ReportGridSource& grid = *Reports[rep].grGrid;
        SectionRecord& s = section(rep, sec);
        s.lngRowHeight = grid.rowHeight();
        s.fntSection = stdFontOf(grid.font());
        // The running left edge in twips: widths of 1000 and 800 put the fields at 0 and 1045 and
        // leave it at 1890.
        int left = 0;
        for (int pos = 1; pos <= grid.columnCount(); ++pos) {
            const ReportGridColumn c = grid.columnAt(pos);
            if (!c.visible)
                continue;
            const QString letter = fieldType ? fieldType(c.key) : QString();
            if (letter.isNull())
                continue; // not a catalog field
            const QString l = letter.trimmed().toUpper();
            const bool right = (l == QLatin1String("N") || l == QLatin1String("C")) && !c.dropDown;
            const int fld = AddFld(c.caption, c.key, c.index, fieldDefForType(letter), left, c.width,
                                   section(rep, sec).lngRowHeight, false, false, false, c.footerPrefix, right,
                                   QString(), QString());
            AddFldToSec(rep, sec, fld);
            left += c.width + kFieldGap;
        }
        // Takes off the gap after the last field: 1890 - 45 = 1845. With no field the result is
        // -45 and changes nothing. A grid report widens the page here, since AddFldToSec does so
        // only for reports without a grid.
        if (left - kFieldGap > m_widthActual)
            m_widthActual = left - kFieldGap;
    } catch (const std::exception& e) {
        ui::MsgBox(QStringLiteral("Error adding grid fields.\r") + QString::fromUtf8(e.what()));
    }
}

// Gives each group header section one field for every group column, not just its own, so two
// groups make four fields. Type letters are not looked up: the fields are plain text.
void CPreviewManual::AddGridGroups(int rep, int sec) {
    try {
        const ReportGridSource& grid = *Reports[rep].grGrid;
        SectionRecord& s = section(rep, sec);
        s.lngRowHeight = grid.headerHeight();
        s.lngBackColor = grid.groupRowBackColor();
        s.fntSection = stdFontOf(grid.font());
        int left = 0;
        for (int g = 1; g <= grid.groupCount(); ++g) {
            // groupColumn gives a column index, not a position, hence columnByIndex here and
            // columnAt in AddGridFields.
            const ReportGridColumn c = grid.columnByIndex(grid.groupColumn(g));
            const int fld = AddFld(c.caption, c.key, c.index, FieldText, left, c.width, section(rep, sec).lngRowHeight,
                                   false, false, false, QString(), false, QString(), QString());
            AddFldToSec(rep, sec, fld);
            left += c.width + kFieldGap;
        }
    } catch (const std::exception& e) {
        ui::MsgBox(QStringLiteral("Error adding grid groups.\r") + QString::fromUtf8(e.what()));
    }
}

} // namespace reports
