// The main window's grid printed directly, or handed to the report output.
#include "mainwindow/frmMain.h"

#include "catalog/cCodeEnv.h"
#include "core/SessionState.h"
#include "platform/ui/Dialogs.h"
#include "platform/widgets/grid/GridControl.h"
#include "reports/CPreviewManual.h"
#include "reports/GridPrinting.h"
#include "reports/GridReportSource.h"
#include "reports/PreviewSettings.h"
#include "reports/ReportRequest.h"
#include "reports/frmPrintPreview2.h"

#include <QLabel>

// Mode 0 alone passes true as the last argument; every other mode passes false. The title label's
// text is used as it stands at the time of the call.
void frmMain::PrintGrid(int mode) {
    try {
        modMain::PrintGrid(m_grid, Session().gstrCompanyName, m_lblFront->text(), mode == 0);
    } catch (const std::exception& e) {
        ui::MsgBox(QString::fromUtf8(e.what()), ui::vbExclamation);
    }
}

void frmMain::PrintPreviewGrid() {
    try {
        // Without a configuration object there is no connection or system mode to hand on, so the
        // call ends without a message.
        if (!m_catalogs->env())
            return;
        SessionState& s = Session();
        reports::CPreviewManual pm;
        pm.AddGridReport(std::make_shared<reports::GridReportSource>(m_grid), *m_catalogs->env());
        pm.LoadRepFormatOptions(s.gstrDefaultRepFormat, s.gstrCompanyName, m_lblFront->text(),
                                m_catalogs->env()->conn(), m_catalogs->env()->bSystemMode());
        // The preview's header font follows the grid's own column headers, so family, size and
        // weight match what is on screen.
        const QFont header = m_grid->layout().options.columnHeaderFont;
        pm.SetFontHeader(header.family(), header.pointSizeF(), header.bold());
        // Starts from the remembered request, which is then validated against the report manager
        // filled above.
        reports::ReportRequest request = reports::ReportRequest::Remembered();
        modMain::ValidateDefaultPreviewSettings(pm, request);
        ado::Connection conn = m_catalogs->env()->conn();
        auto* output = new reports::frmPrintPreview2;
        output->ShowForm(this, pm, conn, request, m_grid);
        // Reached only when nothing above threw, so a preview that fails to open does not replace
        // the remembered request.
        request.Remember();
    } catch (const std::exception& e) {
        ui::MsgBox(QString::fromUtf8(e.what()), ui::vbExclamation);
    }
}
