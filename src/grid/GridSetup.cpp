/*
 * Builds a drop-down pick list in one member of a grid array: the member is loaded or reused,
 * bound to a read-only recordset, then given its columns' looks from the pick-column data in oEnv,
 * a fixed set of options and a size. The order matters, since shaping needs the bound columns and
 * sizing adds up the widths that shaping set. Painting is off meanwhile. An exception in any step
 * but the sizing ends in one message and a false result; the sizing swallows its own.
 */
#include "grid/GridSetup.h"

#include "catalog/CodeEnvFields.h"
#include "catalog/GridColumnRules.h"
#include "catalog/GridControlSources.h"
#include "catalog/GridServices.h"
#include "catalog/Placeholders.h"
#include "catalog/cCodeEnv.h"
#include "core/SessionState.h"
#include "grid/DropDownGridArray.h"
#include "platform/ado/AdoTypes.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/Error.h"
#include "platform/vb/Convert.h"
#include "platform/widgets/grid/GridControl.h"

namespace modMain {

// Each #, A and ? becomes @ and other characters stay, so "AA-##" comes out as "@@-@@"; an empty
// format stays empty.
QString TextPickFormat(const QString& strGridFormat) {
    QString f = strGridFormat;
    for (QChar& c : f)
        if (c == QLatin1Char('#') || c == QLatin1Char('A') || c == QLatin1Char('?'))
            c = QLatin1Char('@');
    return f;
}

namespace {

// The length test matters: an empty string counts as contained in kLetters, so without it a blank
// type would keep its own format instead of being treated as text.
bool keepsOwnFormat(const QString& letter) {
    static const QString kLetters = QStringLiteral("DNBLMTSCRIJK");
    return letter.size() == 1 && kLetters.contains(letter);
}

void shapeColumns(widgets::GridControl& grid, const cCodeEnv& env, int nIndex) {
    // The bound is used as the last index: pick rows run from 0 up to and including it, and row 0
    // shapes grid column 1.
    for (int nPickRow = 0; nPickRow <= env.DDPickColCount(nIndex); ++nPickRow) {
        widgets::GridColumn* col = grid.column(nPickRow + 1);
        // A pick column without a grid column stops the whole setup; the throw reaches the catch
        // in SetupGridFromRecordset.
        if (!col)
            throw vb::Error::subscriptOutOfRange();
        const auto part = [&](int which) { return env.DDGetPickColVal(nIndex, nPickRow, which); };
        const QString prompt = vb::CStr(part(pcShortPrompt));
        const QString letter = vb::CStr(part(pcDataType));
        const QString formatName = vb::CStr(part(pcFormatName));
        const QString gridFormat = vb::CStr(part(pcGridFormat));
        const qint32 gridColWidth = vb::CLng(part(pcGridColWidth));
        col->setCaption(prompt);
        col->setEditType(widgets::EditNone);
        const qint32 align = ColumnAlignmentForType(letter);
        col->setTextAlignment(align);
        col->setHeaderAlignment(align);
        const QString upper = formatName.toUpper();
        col->setMarkerText(letter == QLatin1String("R") && gridFormat.isEmpty() &&
                                   (upper == QLatin1String("COLOR") || upper == QLatin1String("COLOUR"))
                               ? QStringLiteral("COLOR")
                               : QString());
        col->setMaxLength(std::max(0, vb::CLng(part(pcMaxChars))));
        // A grid width of -1 means none was given, which the first argument tells
        // ColumnWidthForField; the field's own width goes along as well.
        col->setWidth(ColumnWidthForField(gridColWidth != -1, gridColWidth, vb::CLng(part(pcWidth)), letter,
                                          QStringLiteral("C"), qint32(prompt.size()), 0));
        if (keepsOwnFormat(letter)) {
            col->setFormat(gridFormat);
            col->setValueKind(1);
            col->setIsText(false);
        } else {
            col->setFormat(TextPickFormat(gridFormat));
            col->setValueKind(2);
            col->setIsText(true);
        }
    }
}

void setDropDownOptions(widgets::GridControl& grid) {
    widgets::GridOptions& o = grid.options();
    o.borderStyle = 1;
    o.headerStyle = 0;
    o.scrollToolTips = true;
    o.showToolTips = true;
    o.scrollToolTipColumn = 1;
    o.columnHeaders = true;
    o.rowHeaders = false;
    o.groupByBoxVisible = false;
    o.useEvenOddColor = false;
    o.recordNavigator = false;
    o.columnAutoResize = false;
    o.emptyRows = false;
    o.allowRowSizing = true;
    o.allowColumnDrag = true;
    o.automaticSort = true;
    o.selectionStyle = 0;
    o.gridLines = -1;
    o.gridLineStyle = 2;
    o.actAsDropDown = true;
    o.continuousScroll = true;
    ApplyGridFonts(grid.layout());
    // Cleared after ApplyGridFonts, so that the fonts it sets cannot bring bold back.
    o.columnHeaderFont.setBold(false);
    o.font.setBold(false);
    grid.setEnabled(true);
    grid.applyOptions();
}

} // namespace

bool SetupGridFromRecordset(long& nCatDD, int nIndex, DropDownGridArray& grArray, int& nMember, qint32 nMaxWidth,
                            catalog::RecordForm*& frmCur, bool& bPopUp, const ado::Recordset* rsCur,
                            catalog::RecordForm*& frmCallingScreen, const QString& strSQLDD, long& nLinkCol,
                            long& nLinkRep, cCodeEnv& oEnv, const QString& strFormInstance, double nBeginTime,
                            widgets::GridControl* grGrid, int nOwner) {
    widgets::GridControl* grid = nullptr;
    try {
        // A member past the upper bound or an empty slot is loaded; otherwise the existing grid is
        // reused, which is why its fields are cleared before binding.
        grid = grArray.UBound() < nMember || !grArray.item(nMember) ? grArray.Load(nMember) : grArray.item(nMember);
        grid->setRedraw(false);
        grid->clearFields();
        grid->setLockType(ado::adLockReadOnly);
        const catalog::CodeEnvFields fields(oEnv);
        std::optional<catalog::GridControlView> view;
        if (grGrid)
            view.emplace(*grGrid);
        std::optional<ado::Recordset> rs =
            OpenExpandedRecordset(rsCur, frmCallingScreen, frmCur, view ? &*view : nullptr, strSQLDD, oEnv.conn(),
                                  strFormInstance, nBeginTime, frmCur != nullptr, ado::adLockReadOnly, &fields);
        // Thrown so that a source that did not open takes the same path as other failures:
        // message, painting back on, false.
        if (!rs)
            throw vb::Error(3709, QStringLiteral("The record source of the list could not be opened."));
        grid->setAdoRecordset(*rs);
        shapeColumns(*grid, oEnv, nIndex);
        setDropDownOptions(*grid);
        if (!bPopUp)
            grid->setBoundColumnIndex(int(nLinkCol));
        SizeDropDownToColumns(*grid, nMaxWidth);
        // Owner, pick index and catalog number in that order, so owner 0, index 3 and catalog 12
        // give "0,3,12".
        grid->setTag(QStringLiteral("%1,%2,%3").arg(nOwner).arg(nIndex).arg(oEnv.nCatalog()));
        if (!bPopUp)
            grid->setReplaceColumnIndex(nLinkRep >= 1 ? int(nLinkRep) : 0);
        if (bPopUp)
            grid->setVisible(true);
        grid->setRedraw(true);
        return true;
    } catch (const std::exception& e) {
        // The list's catalog number is the code's to know: it goes under the details.
        ui::MsgBox(vb::WithDetails(QStringLiteral("The pick list could not be read.\r") + QString::fromUtf8(e.what()),
                                   QStringLiteral("Drop down catalog ") + QString::number(nCatDD)),
                   ui::vbExclamation, ui::applicationTitle());
        // Painting must not stay off for a grid the user may still open.
        if (grid && !grid->redraw())
            grid->setRedraw(true);
        return false;
    }
}

void SizeDropDownToColumns(widgets::GridControl& grid, qint32 nMaxWidth) {
    try {
        // Widths are summed in twips and turned into pixels only at the resize.
        qint64 width = 75;
        for (int c = 1; c <= grid.columnCount(); ++c)
            width += grid.column(c)->width();
        if (grid.options().rowHeaders)
            width += 280;
        // The cap comes before the scroll bar's room: columns of 5000 under a maximum of 4000 give
        // 4000, and 4240 once there are more than 15 records.
        width = std::min<qint64>(width, nMaxWidth);
        int rows = 0;
        const std::optional<ado::Recordset> rs = grid.adoRecordset();
        const long count = rs ? rs->RecordCount() : -1;
        if (!rs || count > 15) {
            rows = 15;
            width += 240; // room for the vertical scroll bar
        } else {
            // One row more than the records: 4 records give a height of 5 rows, an empty list 1.
            rows = int(count) + 1;
        }
        const int height = grid.headerHeightTwips() + grid.rowHeightTwips() * rows + 2 * win::PixelsToTwips(1);
        // Each resize changes one dimension and passes the other as it stands, so the second keeps
        // the height just set.
        grid.resize(grid.width(), widgets::twipsToPixels(height));
        grid.resize(widgets::twipsToPixels(int(width)), grid.height());
    } catch (const std::exception&) {
        // The grid keeps its size; looks only.
    }
}

} // namespace modMain
