#include "catalog/GridServices.h"

#include "core/CLang.h"
#include "core/SessionState.h"
#include "core/ValueReaders.h"
#include "platform/ado/Recordset.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"
#include "platform/vb/Variant.h"
#include "platform/widgets/grid/GridControl.h"

namespace modMain {

void ApplyGridFonts(widgets::GridLayout& layout) {
    CLang& lang = Lang();
    widgets::GridOptions& o = layout.options;
    // Each step on its own: a missing font leaves the grid's own, and so does a font the
    // user chose for the view (Format View), which its layout keeps.
    if (const auto f = lang.DataFont(); f && !o.fontChosen)
        o.font = f->toQFont();
    if (const auto f = lang.CaptionFont(); f && !o.columnHeaderFontChosen)
        o.columnHeaderFont = f->toQFont();
    o.groupByBoxInfoText = lang.GetLang(31);
    o.noneCaption = lang.GetLang(33);
    o.todayCaption = lang.GetLang(32);
}

void ApplyGridFonts(widgets::GridControl& grid) {
    ApplyGridFonts(grid.layout());
    grid.applyOptions();
}

void FormatColorCells(widgets::GridControl& grid, widgets::GridRowData& row) {
    if (row.rowType != widgets::RowRecord || row.status <= 1)
        return;
    try {
        for (int c = 1; c <= grid.columnCount(); ++c) {
            if (grid.column(c)->markerText() != QLatin1String("COLOR"))
                continue;
            SetColorCell(grid, row, c);
        }
    } catch (const std::exception&) {
        // A colour that cannot be applied leaves the cell in the grid's colours; no data is touched.
    }
}

void SetColorCell(widgets::GridControl& grid, widgets::GridRowData& row, int column) {
    const QVariant v = row.value(column);
    if (IsBlank(v))
        return;
    const QString name = QStringLiteral("Color") + vb::CStr(v);
    if (widgets::GridFormatStyle* style = grid.addFormatStyle(name)) {
        if (vb::IsNumeric(v))
            style->backColor = vb::CLng(v);
        style->foreColor = 0;
    }
    row.setCellStyle(column, name);
    row.setDisplayText(column, QString());
}

void UnloadGrid(widgets::GridControl& grid) {
    try {
        grid.clearFields();
    } catch (const std::exception& e) {
        ui::MsgBox(QStringLiteral("Error Unloading grid.\r") + QString::fromUtf8(e.what()), ui::vbExclamation,
                   ui::applicationTitle());
    }
}

bool SaveRecord(ado::Recordset& rs, const QString& strTitle) {
    bool inUpdate = false;
    try {
        const ado::Fields fields = rs.Fields();
        for (int i = 0; i < fields.Count(); ++i) {
            ado::Field f = fields.Item(i);
            if (f.Type() == ado::adBoolean && vb::IsNull(f.Value()))
                f.setValue(false);
        }
        inUpdate = true;
        rs.Update();
        return true;
    } catch (const std::exception& e) {
        ui::MsgBox(Lang().GetLang(161) + QLatin1Char('\r') + QString::fromUtf8(e.what()), ui::vbExclamation, strTitle);
        if (inUpdate) {
            try {
                rs.CancelUpdate();
                if (rs.CursorLocation() == ado::adUseClient)
                    rs.Resync(ado::adAffectAllChapters, ado::adResyncAllValues);
            } catch (const std::exception&) {
                // The box above reported the failed save and the caller is told by false.
            }
        }
        return false;
    }
}

void RequeryRecordset(ado::Recordset& rs, const QString& strNewSource, int cursorLocation, QString* failure) {
    long place = 0;
    try {
        const long position = rs.AbsolutePosition();
        place = position > 0 ? position - 1 : 0;
    } catch (const std::exception&) {
        // No position to return to: the requery starts at the first row.
    }
    try {
        rs.Close();
    } catch (const std::exception&) {
        // Already closed: the requery below opens it.
    }
    try {
        if (!strNewSource.isEmpty() && strNewSource != rs.Source())
            rs.setSource(strNewSource);
    } catch (const std::exception&) {
        // The source stays the one it had; the requery below reports a source it cannot open.
    }
    try {
        int location = cursorLocation ? cursorLocation : Session().glngCursorLocation;
        if (location != ado::adUseServer && location != ado::adUseClient)
            location = ado::adUseClient;
        rs.setCursorLocation(location);
        rs.Open();
    } catch (const vb::Error& e) {
        if (failure)
            *failure = e.description();
        return;
    } catch (const std::exception& e) {
        if (failure)
            *failure = QString::fromUtf8(e.what());
        return;
    }
    try {
        // Back on the same record position while the rows still reach it.
        if (place > 0 && place < rs.RecordCount()) {
            rs.MoveFirst();
            rs.Move(place);
        }
    } catch (const std::exception&) {
        // The rows changed under the position: the first row stays current.
    }
}

qint32 GetFieldDefinedSize(const ado::Recordset& rs, qint32 nField, bool bDefault) {
    if (bDefault)
        return 255;
    try {
        return qint32(rs.Fields(nField - 1).DefinedSize());
    } catch (const std::exception&) {
        return 255;
    }
}

} // namespace modMain
