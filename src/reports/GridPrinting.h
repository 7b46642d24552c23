#pragma once
// Grid printing straight from the grid: PrintGrid prints at once (the main window's print
// commands, the record form's sub-grid, the package file list); PrintPreviewGrid opens
// the grid's print preview in frmPrintPreview (the report output type Grid).

#include <QString>

class QWidget;

namespace widgets {
class GridControl;
struct GridPrinterSettings;
}

namespace modMain {

// Header part 1 and the job name of PrintGrid: the title, with the subtitle on a second
// line when there is one; the job is named by the subtitle, else the title.
void PrintGridTexts(const QString& strTitle, const QString& strSubTitle, QString& header, QString& jobName);

// The printer settings PrintGrid and PrintPreviewGrid give the grid.
widgets::GridPrinterSettings GridPrintSettings(const QString& header, const QString& jobName, bool fitWidth);

// Prints all rows (blnAll) or the selected ones, after the print dialog.
void PrintGrid(widgets::GridControl* grid, const QString& strTitle, const QString& strSubTitle, bool blnAll);

// A preview window over the whole work area, maximized along with a maximized owner.
void PlaceOnWorkArea(QWidget* form, QWidget* frmOwner);

// Opens frmPrintPreview over the grid; only the selected rows when more than one is selected.
void PrintPreviewGrid(widgets::GridControl* grid, const QString& strHeader, const QString& strText, QWidget* frmOwner,
                      bool blnFitWidth);

} // namespace modMain
