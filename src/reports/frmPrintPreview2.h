#pragma once
// The report output driver and the Regular preview window in one: ShowForm asks for the
// output type (unless the format hides the choice), lays the report model out on pages,
// and then prints the grid (Grid), shows itself as the preview (Regular), or writes a
// PDF, HTML or RTF file into the export folder and opens or mails it.

#include "platform/ado/Connection.h"
#include "platform/widgets/pagedoc/PageDocument.h"

#include <QList>
#include <QWidget>

#include <memory>

class QStatusBar;

namespace widgets {
class GridControl;
class PagePreview;
}

namespace reports {

class CPreviewManual;

class frmPrintPreview2 : public QWidget {
    Q_OBJECT
public:
    explicit frmPrintPreview2(QWidget* parent = nullptr);
    ~frmPrintPreview2() override;

    // Produces the report. grGrid holds the one grid (blnGridIsArray false) or the control
    // array lngDefGridIndex picks from (below 0: none). typPreferedView, blnPreviewEmailOn
    // and strPreviewEmailFrom come back as chosen. strSuppressAttachment is a Boolean
    // text ("" = False). The window deletes itself unless it stays as the Regular preview.
    void ShowForm(QWidget* frmParent, const QList<widgets::GridControl*>& grGrid, CPreviewManual& objPreviewManual,
                  bool blnGridIsArray, ado::Connection& objCon, int lngDefGridIndex, int& typPreferedView,
                  bool& blnPreviewEmailOn, QString& strPreviewEmailFrom, const QString& strEmailTo,
                  const QString& strSubject, const QString& strBody, const QString& strSuppressAttachment);

    // The document laid out (also after the window has written a file).
    widgets::PageDocument& VSPrinter() { return *m_doc; }
    widgets::PagePreview* preview() const { return m_preview; }

    // Sets up the document's page for the model and begins it: orientation and width,
    // margins (narrow for HTML), header and footer.
    static void SetUpPage(widgets::PageDocument& vs, const CPreviewManual& pm, int typView);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void mailFile(QWidget* frmParent, ado::Connection& objCon, QString& strPreviewEmailFrom, const QString& file,
                  const CPreviewManual& pm, const QString& strEmailTo, const QString& strSubject,
                  const QString& strBody, const QString& strSuppressAttachment);
    void placeOnWorkArea(QWidget* frmParent);

    std::unique_ptr<widgets::PageDocument> m_doc;
    widgets::PagePreview* m_preview = nullptr;
    QStatusBar* m_stbPreview = nullptr;
    CPreviewManual* m_pm = nullptr;
};

} // namespace reports
