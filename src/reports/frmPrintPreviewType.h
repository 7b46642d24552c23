#pragma once
// The output-type chooser: one option per output type the report format offers, packed
// without gaps, with "Fit Width On Page" for Grid and "Email As Attachment" for PDF and Word.

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QPushButton;
class QRadioButton;

namespace reports {

class CPreviewManual;

class frmPrintPreviewType : public QDialog {
    Q_OBJECT
public:
    explicit frmPrintPreviewType(QWidget* parent = nullptr);

    // Shows the dialog modally over frmParent. True when OK was pressed: typView then holds
    // the chosen type (unchanged when none was chosen), blnGridFitWidth the Grid box and
    // blnPreviewEmailOn the e-mail box of a chosen PDF or Word.
    bool ShowForm(QWidget* frmParent, int& typView, bool& blnPreviewEmailOn, const CPreviewManual& objPreviewManual,
                  bool& blnGridFitWidth);
    // Steps before the dialog shows: captions, options, boxes and the packed layout.
    void Prepare(int typView, bool blnPreviewEmailOn, const CPreviewManual& objPreviewManual);

    QGroupBox* fraViewFormat = nullptr;
    QRadioButton *optRegular = nullptr, *optGrid = nullptr, *optPdf = nullptr, *optWord = nullptr, *optHtml = nullptr;
    QCheckBox *chkGridFitWidth = nullptr, *chkEmailPdf = nullptr, *chkEmailRtf = nullptr;
    QPushButton *cmdOk = nullptr, *cmdCancel = nullptr;

    // Top of a control in twips, as laid out.
    static int topTwips(const QWidget* w);

private:
    void optionClicked(QRadioButton* option, bool selected);

    bool m_okPressed = false;
    bool m_emailHidden = false;
};

} // namespace reports
