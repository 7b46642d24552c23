// The record's print preview: the caption panel's VIEW link, and the report of the record
// with its sub-grids handed to the report output window.
#include "recordform/form/frmSingle.h"

#include "catalog/cCodeEnv.h"
#include "commands/Links.h"
#include "core/FieldKinds.h"
#include "core/SessionState.h"
#include "core/ValueReaders.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Format.h"
#include "platform/vb/Variant.h"
#include "platform/widgets/grid/GridControl.h"
#include "platform/widgets/inputs/DateEdit.h"
#include "platform/widgets/inputs/DateTimePicker.h"
#include "platform/widgets/inputs/MaskedEdit.h"
#include "platform/widgets/inputs/NumberEdit.h"
#include "platform/widgets/tabs/TabStrip.h"
#include "recordform/form/RecordPreviewFields.h"
#include "recordform/form/TitlePanel.h"
#include "reports/CPreviewManual.h"
#include "reports/GridReportSource.h"
#include "reports/PreviewSettings.h"
#include "reports/ReportRequest.h"
#include "reports/frmPrintPreview2.h"
#include "reports/frmPrintPreviewWait.h"

#include <QDateTime>
#include <QPointer>

using namespace modMain;

namespace recordform {

namespace {

// Only the first ampersand goes: "&Name" gives "Name", while "R&&D" keeps one and gives "R&D".
// Text without one comes back as it was.
QString withoutFirstAmpersand(QString s) {
    const qsizetype at = s.indexOf(QLatin1Char('&'));
    if (at >= 0)
        s.remove(at, 1);
    return s;
}

double fontSize(const QString& text, double fallback) {
    bool ok = false;
    const double size = text.trimmed().toDouble(&ok);
    return ok && size > 0 ? size : fallback;
}

bool isDateValue(const QVariant& v) { return !modMain::IsBlank(v) && vb::IsDate(v); }

// Kinds printed as the form's reader gives them: the reader's format, field type, growth.
struct ReadKind {
    // Passed on as ReadFieldValue's nFormat, where 0 asks for the stored form.
    qint32 nFormat;
    int nType;
    bool bCanGrow;
};
// Serves the default branch of AddRecordReport, so a kind with its own case there never gets here.
// Of these kinds only memo text may grow in height; a kind not named here prints as plain text of
// fixed height.
ReadKind readKindOf(qint32 nKind) {
    switch (nKind) {
        case kindMemo: return {0, reports::FieldText, true};
        case kindBoolean: return {0, reports::FieldBoolean, false};
        case kindOle:
        case kindBlob: return {1, reports::FieldText, false};
        case kindColor: return {0, reports::FieldColour, false};
        case kindImage: return {1, reports::FieldPicture, false};
        case kindImageLink: return {0, reports::FieldPictureFile, false};
        default: return {0, reports::FieldText, false};
    }
}

// The progress window of one preview, closed however the call ends.
class PreviewProgress {
public:
    explicit PreviewProgress(QWidget* form) : m_form(form) {}
    // Also runs when an exception leaves AddPreviewReports, so the progress window is gone before
    // ViewSubHandler's message box appears.
    ~PreviewProgress() { close(); }
    bool shown() const { return m_wait != nullptr; }
    void show(int nMax, int nMin) {
        m_wait = new reports::frmPrintPreviewWait(m_form);
        // Qt deletes the window when it closes, so nothing here calls delete on it.
        m_wait->setAttribute(Qt::WA_DeleteOnClose);
        m_wait->ShowPrintPreviewWait(m_form, nMax, nMin, true);
    }
    void update(int nValue, bool bDoEvents) {
        if (m_wait)
            m_wait->UpdatePrintPreviewProgress(nValue, bDoEvents);
    }
    void close() {
        if (m_wait)
            m_wait->UnloadPrintPreviewWait();
        // Forgotten at once, so a second close, such as the destructor's after an explicit one,
        // finds nothing to unload.
        m_wait = nullptr;
    }

private:
    QWidget* m_form;
    // Becomes null by itself when the window is destroyed early, which is why update and close
    // test it before each use.
    QPointer<reports::frmPrintPreviewWait> m_wait;
};

} // namespace

void frmSingle::imgCaption_Click() {
    try {
        int nTab = -1;
        // The tab strip counts pages from 1, the link from 0: page 3 gives 2. A strip with no page
        // selected gives 0, and a form without a strip keeps -1.
        if (m_bHasTabStrip)
            nTab = m_tabStrip->selected() >= 1 ? m_tabStrip->selected() - 1 : 0;
        ShowCaptionView(nTab);
    } catch (const std::exception&) {
        // The view link reports its own failures (ExecuteLink); the record is untouched.
    }
}

// The context borrows the form and its environment as plain pointers, so it must not be kept
// beyond either. While a new record is unsaved, the record set it carries is an empty one.
modMain::LinkContext frmSingle::FormLinkContext() {
    modMain::LinkContext ctx;
    ctx.hWnd = this;
    ctx.strDisplayName = m_imgCaption->caption();
    ctx.rsCur = GetCurrentRecordset();
    ctx.frmCur = this;
    ctx.frmCallingScreen = m_frmCallingScreen;
    ctx.strFormInstance = m_strFormInstance;
    ctx.bFromForm = true;
    ctx.nBeginTime = m_nBeginTime;
    ctx.oEnv = m_env.get();
    ctx.frmParentShow = this;
    return ctx;
}

void frmSingle::ShowCaptionView(qint32 nTabIndex) {
    try {
        QStringList LinkArgs{QString(), QStringLiteral("VIEW"), QString()};
        modMain::LinkContext ctx = FormLinkContext();
        ctx.lngDefIndex = nTabIndex;
        modMain::ExecuteLink(LinkArgs, ctx);
    } catch (const std::exception&) {
        // As above: the link reports its own failures.
    }
}

// Builds the whole preview in a fixed order: format options, output settings, the reports, then
// the window. A failure at any step ends in one message box, and the steps after it are skipped.
void frmSingle::ViewSubHandler(RecordFormViewRequest& request) {
    if (!m_env)
        return;
    SessionState& s = Session();
    try {
        ui::WaitCursor busy;
        const bool bOverride = !request.strRepFormatOverride.isEmpty();
        reports::CPreviewManual pm;
        pm.LoadRepFormatOptions(bOverride ? request.strRepFormatOverride : s.gstrDefaultRepFormat,
                                request.strHeaderLine1, request.strHeaderLine2, m_env->conn(), m_env->bSystemMode());

        // An override brings its own format and output type, so the default preview settings are
        // applied only to the remembered request. The general validation below runs for both.
        reports::ReportRequest report = bOverride
            ? reports::ReportRequest::Override(request.strRepFormatOverride,
                                               reports::OutputTypeFromNumber(request.enuPreferedView))
            : reports::ReportRequest::Remembered();
        if (!bOverride)
            modMain::ValidateDefaultPreviewSettings(pm, report);
        modMain::ValidatePreviewSettings(pm, report);

        AddPreviewReports(pm, request.strPrtCat);
        // The wait cursor ends here, before the output window opens; if an earlier step throws,
        // leaving the try block ends it instead.
        busy.reset();

        // The link's fields: the mail's recipient, subject and body.
        report.strEmailTo = request.strField1;
        report.strSubject = request.strField2;
        report.strBody = request.strField3;
        report.strSuppressAttachment = request.strSuppressAttachment;
        const int nGrid = int(request.lngDefIndex);
        ado::Connection conn = m_env->conn();
        auto* output = new reports::frmPrintPreview2;
        // An index outside the grid slots, such as -1 from a form without tabs, passes no grid.
        output->ShowForm(this, pm, conn, report, nGrid >= 0 && nGrid < kGridSlots ? gridEditSingle(nGrid) : nullptr);
        // Reached only when ShowForm did not throw, so settings whose preview failed to open are
        // not remembered.
        report.Remember();
    } catch (const std::exception& e) {
        ui::MsgBox(QStringLiteral("Preview Error") + QLatin1Char('\r') + QString::fromUtf8(e.what()), ui::vbExclamation,
                   windowTitle());
    }
}

// strPrtCat names the catalog of the one sub-grid to print; empty or not numeric it becomes 0,
// which means every loaded sub-grid.
void frmSingle::AddPreviewReports(reports::CPreviewManual& pm, const QString& strPrtCat) {
    PreviewProgress progress(this);
    const qint32 nPrtCat = vb::IsNumeric(strPrtCat) ? qint32(vb::CLng(strPrtCat)) : 0;

    // The wanted sub-grids are loaded by showing their pages; the page shown stays the same.
    const int nShownTab = m_bHasTabStrip ? m_tabStrip->selected() : 1;
    // nSelected is the last page switched to, 0 for none; nOnly is the slot of the one sub-grid
    // asked for, -1 until it is found loaded.
    int nSelected = 0;
    int nOnly = -1;
    for (int slot = 0; slot < kGridSlots - 1; ++slot) {
        const GridSlot& g = m_gridSlots[size_t(slot)];
        if (g.nGridCatalog <= 0 || (nPrtCat != 0 && nPrtCat != g.nGridCatalog))
            continue;
        if (!progress.shown()) {
            // The upper limit is the last value the loop can report for the pages. With 3 pages it
            // is 4: slot 2 is page 3 and ends at 2 + 2 = 4. The lower limit is the first wanted
            // slot, so pages skipped before it do not count.
            progress.show((m_bHasTabStrip ? m_tabStrip->count() : 1) + 1, slot);
            progress.update(slot + 1, false);
        }
        SelectTabPage(slot + 1);
        nSelected = slot + 1;
        progress.update(slot + 2, true);
        // A matching slot that did not load does not end the search, as a later slot may hold the
        // same catalog.
        if (g.bGridLoaded && nPrtCat > 0) {
            nOnly = slot;
            break;
        }
    }
    if (nSelected != 0 && nSelected != nShownTab)
        SelectTabPage(nShownTab);

    // The sub-grids are added in a second loop, after the pages were shown, so that the record's
    // own fields come first in the preview.
    if (pm.blnIncMainEditData)
        AddRecordReport(pm);

    for (int slot = 0; slot < kGridSlots; ++slot) {
        const GridSlot& g = m_gridSlots[size_t(slot)];
        // When the catalog asked for was not found loaded, nOnly is still -1 and no slot matches,
        // so no sub-grid is added.
        const bool wanted = nPrtCat < 1 ? g.bGridLoaded : slot == nOnly;
        widgets::GridControl* grid = wanted ? gridEditSingle(slot) : nullptr;
        if (grid && g.oGridEnv)
            pm.AddGridReport(std::make_shared<reports::GridReportSource>(grid), *g.oGridEnv);
    }
}

// Values come from the controls, not from the row, so edits not yet saved are printed too. Fields
// of all tab pages are included, whichever page is on show.
void frmSingle::AddRecordReport(reports::CPreviewManual& pm) {
    const int nRep = pm.AddNxtRep(0, 0, nullptr);
    pm.SetSecType(nRep, 0, reports::SecRecordFields);
    pm.SetFontData(m_dataFont.Name, fontSize(m_dataFontSize, m_dataFont.Size));
    pm.SetFontCaptions(m_captionFont.Name, fontSize(m_captionFontSize, m_captionFont.Size), m_captionFont.Bold);
    pm.SetFontHeader(m_captionFont.Name, fontSize(m_captionFontSize, m_captionFont.Size), m_captionFont.Bold);

    PreviewLineBreaker lines;
    FormControls& f = *m_controls;
    for (qint32 i = 0; i < f.nFieldInfoCount && size_t(i) < f.aFieldInfo.size(); ++i) {
        const EditFieldInfo& fi = f.aFieldInfo[size_t(i)];
        // Sub-grids are left out here because AddPreviewReports adds them as reports of their own.
        if (fi.nKind == kindGrid || fi.nKind == kindTab || fi.nKind == kindNone)
            continue;
        // Asked after the skip above, so kinds that print nothing do not influence where lines
        // start.
        const bool bNewLine = lines.StartsLine(fi.nTop, fi.nPage);
        // May be null; the cases below then print an empty value instead of failing.
        FormControl* c = f.ControlOf(i);
        QVariant value, html;
        int nType = reports::FieldText;
        int nWidth = fi.nWidth;
        bool bCanGrow = false, bRight = false;
        switch (fi.nKind) {
            case kindAlpha:
            case kindFormattedAlpha:
            case kindPassword: {
                auto* box = c ? c->as<widgets::MaskedEdit>() : nullptr;
                const QString text = box ? box->text() : QString();
                // The password test comes first, so a password box that also has a mask still goes
                // through PasswordPreviewText.
                value = fi.nKind == kindPassword    ? PasswordPreviewText(text)
                    : box && !box->mask().isEmpty() ? MaskedPreviewText(text, box->mask())
                                                    : text;
                // Widens the printed field only; the form's own layout in fi is unchanged.
                if (fi.nSubCatalogId > 0)
                    nWidth += 255;
                break;
            }
            case kindNumeric:
            case kindCurrency: {
                auto* box = c ? c->as<widgets::NumberEdit>() : nullptr;
                value = box ? box->text() : QString();
                bRight = true;
                break;
            }
            case kindDate: {
                auto* box = c ? c->as<widgets::DateEdit>() : nullptr;
                const QVariant v = box ? box->value() : QVariant();
                // A blank or non-date value prints as empty text and never reaches the formatter.
                value = isDateValue(v) ? vb::Format(v, box->dateFormat()) : QString();
                break;
            }
            case kindTime:
            case kindDateTime: {
                auto* picker = c ? c->as<widgets::DateTimePicker>() : nullptr;
                const QVariant v = picker ? picker->value() : QVariant();
                value = isDateValue(v) ? vb::Format(v, PickerValueFormat(int(picker->format()), picker->customFormat()))
                                       : QString();
                break;
            }
            case kindHtml:
                // The page document flows plain text; the HTML output takes the stored HTML.
                value = ReadFieldValue(i, true, 2);
                // Only this kind fills html; for the others it stays an invalid QVariant.
                html = ReadFieldValue(i, true, 0);
                nType = reports::FieldHtml;
                bCanGrow = true;
                break;
            case kindPrompt:
                value = withoutFirstAmpersand(fi.strPrompt);
                nType = reports::FieldPrompt;
                break;
            default: {
                const ReadKind r = readKindOf(fi.nKind);
                value = ReadFieldValue(i, true, r.nFormat);
                nType = r.nType;
                bCanGrow = r.bCanGrow;
                break;
            }
        }
        const int nField = pm.AddFld(withoutFirstAmpersand(fi.strPrompt), fi.strControlName, i, nType, fi.nLeft, nWidth,
                                     fi.nHeight, bNewLine, bCanGrow, true, QString(), bRight, value, html);
        // A negative number means there is no field to place in the section.
        if (nField >= 0)
            pm.AddFldToSec(nRep, 0, nField);
    }
}

} // namespace recordform
