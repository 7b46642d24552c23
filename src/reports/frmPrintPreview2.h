#pragma once
// The report output driver and the Regular preview window in one: ShowForm asks for the
// request's output type (unless the format hides the choice), lays the report model out
// on pages, and then prints the grid (Grid), shows itself as the preview (Regular), or
// writes a PDF, HTML or RTF file into the export folder and opens or mails it.

#include "platform/ado/Connection.h"
#include "platform/widgets/pagedoc/PageDocument.h"
#include "reports/ReportOutputType.h"

#include <QWidget>

#include <memory>

class QStatusBar;

namespace widgets {
class GridControl;
class PagePreview;
}

namespace reports {

class CPreviewManual;
struct ReportRequest;

class frmPrintPreview2 : public QWidget {
    Q_OBJECT
public:
    explicit frmPrintPreview2(QWidget* parent = nullptr);
    ~frmPrintPreview2() override;

    // Produces the report the request asks for. grdGrid is the grid that Grid output
    // previews (none: Grid output shows nothing). The type, the mail choice and the sender
    // come back in the request as chosen. The window deletes itself unless it stays as the
    // Regular preview.
    void ShowForm(QWidget* frmParent, CPreviewManual& objPreviewManual, ado::Connection& objCon, ReportRequest& request,
                  widgets::GridControl* grdGrid = nullptr);

    // The document laid out (also after the window has written a file).
    widgets::PageDocument& VSPrinter() { return *m_doc; }
    widgets::PagePreview* preview() const { return m_preview; }

    // Sets up the document's page for the model and begins it: orientation and width,
    // margins (narrow for HTML), header and footer.
    static void SetUpPage(widgets::PageDocument& vs, const CPreviewManual& pm, ReportOutputType typView);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void mailFile(ado::Connection& objCon, ReportRequest& request, const QString& file, const CPreviewManual& pm);

    std::unique_ptr<widgets::PageDocument> m_doc;
    widgets::PagePreview* m_preview = nullptr;
    QStatusBar* m_stbPreview = nullptr;
    CPreviewManual* m_pm = nullptr;
};

} // namespace reports
