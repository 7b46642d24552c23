#pragma once
// The output-type chooser: one option per output type the report format offers, packed
// without gaps, with "Fit Width On Page" for Grid and "Email As Attachment" for PDF and Word.

#include "reports/ReportOutputType.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QGroupBox;
class QPushButton;
class QRadioButton;

namespace reports {

class CPreviewManual;
struct ReportRequest;

class frmPrintPreviewType : public QDialog {
    Q_OBJECT
public:
    explicit frmPrintPreviewType(QWidget* parent = nullptr);

    // Shows the dialog modally over frmParent. True when OK was pressed: the request then
    // holds the chosen type (unchanged when none was chosen), "Fit Width On Page" for Grid
    // and the e-mail box of a chosen PDF or Word. The fit box is on again whatever happens.
    bool ShowForm(QWidget* frmParent, ReportRequest& request, const CPreviewManual& objPreviewManual);
    // Steps before the dialog shows: captions, options, boxes and the packed layout.
    void Prepare(const ReportRequest& request, const CPreviewManual& objPreviewManual);

    QGroupBox* fraViewFormat = nullptr;
    QRadioButton *optRegular = nullptr, *optGrid = nullptr, *optPdf = nullptr, *optWord = nullptr, *optHtml = nullptr;
    QCheckBox *chkGridFitWidth = nullptr, *chkEmailPdf = nullptr, *chkEmailRtf = nullptr;
    QPushButton *cmdOk = nullptr, *cmdCancel = nullptr;

    // Top of a control in twips, as laid out.
    static int topTwips(const QWidget* w);

private:
    // Each option with its output type and its e-mail box, in the order they are shown.
    struct TypeOption {
        QRadioButton* option;
        ReportOutputType type;
        QCheckBox* email;
    };
    std::array<TypeOption, 5> typeOptions() const;
    void optionClicked(QRadioButton* option, bool selected);

    bool m_okPressed = false;
    bool m_emailHidden = false;
};

} // namespace reports
