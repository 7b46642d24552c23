#pragma once
// One report run: the loaded report format (which output types are offered, where exports
// go, headers and footers, logo, HTML paging), the three report fonts, and the report
// model the renderer walks: reports made of sections that point into one field list.

#include "core/StdFont.h"
#include "reports/ReportFormatWriter.h"
#include "reports/ReportGridSource.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QVariant>
#include <QVector>

#include <functional>
#include <memory>

namespace ado {
class Connection;
}
namespace widgets {
class PageDocument;
}
class cCodeEnv;

class QWidget;

namespace reports {

class frmPrintPreviewWait;

// How a field is drawn.
enum FieldDefKind {
    FieldText = 1,
    FieldHtml = 2,
    FieldPicture = 3,
    FieldBoolean = 4,
    FieldColour = 5,
    FieldPrompt = 6,
    FieldPictureFile = 7
};
// Section roles.
enum SectionType { SecGroupHeader = 1, SecDetail = 2, SecGroupFooter = 3, SecRecordFields = 4, SecNotSet = 5 };

struct FieldRecord {
    QString strFldCaption;
    QString strFldName;
    int lngColIndex = 0;
    int FieldDef = FieldText;
    int lngLeft = 0;
    int lngWidth = 0;
    int lngHeight = 0;
    bool blnNewLine = false;
    bool blnCanGrow = false;
    bool blnIsConstant = false;
    QVariant varConstVal;
    QVariant varConstHtm;
    QString strFooterPrefix;
    bool blnAlignRight = false;
};

struct SectionRecord {
    int typSec = SecNotSet;
    std::shared_ptr<StdFont> fntSection;
    int lngRowHeight = 300;
    int lngBackColor = 0xFFFFFF;
    QVector<int> lngFields;
    int lngFldMax = -1;
};

struct ReportRecord {
    int lngDetSec = 0;
    ReportGridPtr grGrid;
    int lngSecCount = 0;
    QVector<SectionRecord> Sections;
};

// The data-type letter of a catalog field by its name; a null text when it is no catalog field.
using FieldTypeLookup = std::function<QString(const QString& fieldName)>;
FieldTypeLookup catalogFieldTypes(const cCodeEnv& env);
// FieldDef of a grid column over a catalog field of this data-type letter.
int fieldDefForType(const QString& letter);

class CPreviewManual {
public:
    CPreviewManual() = default;

    // ---- report-format options ----
    QString strReportFormat, strFormatDesc;
    bool blnIncMainEditData = false, blnDrawBoxLines = false, blnHideChoices = false;
    bool blnHideDefaultViewer = false, blnHideGridViewer = false, blnHideWordViewer = false;
    bool blnHideHtmlViewer = false, blnHidePdfViewer = false, blnHideEmail = false;
    QString strEmailTo, strExportDir, strExportPrefix;
    // Whether the format hides output type typView from the user (false for no type).
    bool HidesOutput(ReportOutputType typView) const;
    QString strHeader1Center, strHeader2Center, strHeaderLeft, strHeaderRight;
    bool blnLogoAlignRight = false;
    qint32 lngLogo = 0;
    QString strFooterLeft, strFooterRight;
    qint32 lngHtmlLines = 0;
    QString strHtmlPageCode;
    QByteArray picLogo;
    QString strSharedPicFile;

    // The base of the HTML export's side files: the path without its extension. Setting it
    // numbers the picture files and link pages from 1 again.
    QString ExportFile() const { return m_exportFile; }
    void setExportFile(const QString& path);
    int lngPicNo = 1;
    QString NextPicturePageName(); // <base>-pic-<n>.htm
    QString NextPictureFileName(); // <base>-<n>.png

    // Made with the default font on first use.
    std::shared_ptr<StdFont> fntData();
    std::shared_ptr<StdFont> fntCaptions();
    std::shared_ptr<StdFont> fntHeader();
    void SetFontData(const QString& strFontName, double dblFontSize);
    void SetFontCaptions(const QString& strFontName, double dblFontSize, bool blnFontBold);
    void SetFontHeader(const QString& strFontName, double dblFontSize, bool blnFontBold);

    // Loads one format row of the system or user set; never fails to the caller.
    void LoadRepFormatOptions(const QString& strReportFormat, const QString& strSite, const QString& strCatName,
                              const ado::Connection& conCur, bool blnSystemMode);
    // The header and footer macros (%n site, %c catalog, %u user, dates and times; "|" and
    // "%s" removed). The user is the session's unless given.
    static QString ExpandHeaderMacros(const QString& text, const QString& strSite, const QString& strCatName);
    static QString ExpandHeaderMacros(const QString& text, const QString& strSite, const QString& strCatName,
                                      const QString& user);
    // The navigation bar put on every HTML page when the format has none.
    static QString DefaultHtmlPageCode();

    // ---- report model ----
    int lngRepMax = -1;
    QVector<ReportRecord> Reports;
    int lngFldMax = -1;
    QVector<FieldRecord> Fields;
    int lngTableRep = -1;
    int lngWidthActual() const { return m_widthActual; }

    int AddNxtRep(int lngSecCount, int lngDetSec, const ReportGridPtr& grGrid);
    void SetSecType(int lngRep, int lngSec, int typSec); // vb::Error 9 for a bad index
    // vb::Error 9 for a bad index. A report without grid widens lngWidthActual to the field.
    void AddFldToSec(int lngRep, int lngSec, int lngFld);
    int AddFld(const QString& strFldCaption, const QString& strFldName, int lngColIndex, int FieldDef, int lngLeft,
               int lngWidth, int lngHeight, bool blnNewLine, bool blnCanGrow, bool blnIsConstant,
               const QString& strFooterPrefix, bool blnAlignRight, const QVariant& varConstVal,
               const QVariant& varConstHtm);
    void AddGridReport(const ReportGridPtr& grGrid, const cCodeEnv& objEnv);
    void AddGridReport(const ReportGridPtr& grGrid, const FieldTypeLookup& fieldType);

    // ---- rendering ----
    // The output type being rendered, and its writer: what differs per type is asked of it.
    void setOutputType(ReportOutputType type);
    ReportOutputType outputType() const { return m_writer->type(); }
    double dblLineTop = 0, dblLineHeight = 0, dblCardTop = 0;
    QString strTableFormat, strTableHeader;
    int lngTableRows = 0;
    QImage imgTick; // the Boolean cells' tick (the program's "TICK" picture)
    QImage imgThb; // the picture last loaded from bytes or a file
    QImage tickPicture();
    QImage tickFor(const QFont& tableFont); // the tick of table cells

    // A box of boxW x boxH twips for a picture of picW x picH pixels: the picture's size in
    // pixels, and whether it must shrink to it (box lines take 120 twips of the box).
    struct PictureFit {
        int widthPx = 0, heightPx = 0;
        bool shrink = false;
    };
    static PictureFit ShrinkToBox(int boxW, int boxH, int picW, int picH, bool blnDrawBoxLines);
    void GetLogoSize(double& dblHeight, double& dblWidth);
    void GetPictureFileSize(const QString& strFile, double& dblHeight, double& dblWidth);
    // HTML output: one picture placed absolutely, its file beside the pages; a picture that
    // must shrink links to a page with it at full size. Shared pictures are written once.
    void WriteHtmlPicture(widgets::PageDocument& vs, const QImage& picture, int lngLeft, int lngTop, int lngWidth,
                          int lngHeight, bool blnShared);
    QString SaveGridPicture(widgets::PageDocument& vs, const QImage& picture, int lngRow, int lngCol);
    void PutGridPicture(widgets::PageDocument& vs, const QImage& picture, int lngRow, int lngCol);

    // Lays every report of the model into vs for one output type. The progress window (grid
    // rows only) stands over `parent`, the window that shows or exports the document, with
    // Cancel: false when the user cancelled (vs then holds part of the report only).
    bool DoReport(widgets::PageDocument& vs, ReportOutputType typView, QWidget* parent = nullptr);
    bool IsPageFull(const widgets::PageDocument& vs) const;
    void NewReportPage(widgets::PageDocument& vs, int lngRep, int lngSec);
    void RenderCardField(widgets::PageDocument& vs, int lngRep, int lngSec, int lngCurFld, bool blnRtfPage);
    void RenderField(widgets::PageDocument& vs, int lngRep, int lngSec, int lngCurFld, double dblLeft, double dblTop,
                     double dblWidth, double dblDefHeight, const QVariant& varValue, const QVariant& varValueHtm,
                     bool blnRtfPage);
    bool IsRtfPageField(int lngRep, int lngSec, int lngCurFld) const;
    void CalcHeaderString(int lngRep, QString& strFormat, QString& strHeader);
    void TableStart(widgets::PageDocument& vs);
    bool TableEnd(widgets::PageDocument& vs);
    void RenderTableRow(widgets::PageDocument& vs, int lngRep, int row);
    void RenderTextField(widgets::PageDocument& vs, double dblLeft, double dblTop, double dblWidth, double& dblHeight,
                         const QVariant& varValue);
    void RenderColorField(widgets::PageDocument& vs, double dblLeft, double dblTop, double dblWidth, double& dblHeight,
                          const QVariant& varValue);
    void RenderPictureField(widgets::PageDocument& vs, double dblLeft, double dblTop, double dblWidth,
                            double& dblHeight, const QVariant& varPicture, bool blnShared = false);
    void RenderBooleanField(widgets::PageDocument& vs, double dblLeft, double dblTop, double dblWidth,
                            double& dblHeight, const QVariant& varValue);
    // Colour value (BGR) to its "BB GG RR" text, fill and text colour.
    static void ColorToHex(const QVariant& varColor, QString& strHex, int& lngBackColor, int& lngTextColor);

private:
    void DrawLogo(widgets::PageDocument& vs);
    void RenderCardReport(widgets::PageDocument& vs, int rep);
    void RenderGridReport(widgets::PageDocument& vs, int rep, frmPrintPreviewWait* wait, int& progress);
    void AddGridFields(int rep, int sec, const FieldTypeLookup& fieldType);
    void AddGridGroups(int rep, int sec);
    SectionRecord& section(int rep, int sec);

    QString m_exportFile;
    int m_widthActual = 0;
    QImage m_rowTick;
    bool m_rendered = false; // something was drawn: the next report starts a new page in HTML and Word
    std::shared_ptr<const ReportFormatWriter> m_writer = ReportFormatWriter::For(ReportOutputType::None);
    std::shared_ptr<StdFont> m_fntData, m_fntCaptions, m_fntHeader;
};

} // namespace reports
