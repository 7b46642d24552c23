#pragma once
// The small window that shows how far a report has got while it is built: a label and a
// progress bar, centred on its owner (or covering it).

#include <QDialog>

class QLabel;
class QProgressBar;

namespace reports {

class frmPrintPreviewWait : public QDialog {
    Q_OBJECT
public:
    explicit frmPrintPreviewWait(QWidget* parent = nullptr);

    // Bar from lngMin to lngMax. With blnSizeToParent the window covers its owner and the
    // bar and label sit across its middle. Shown, non-modal, only in interactive runs.
    void ShowPrintPreviewWait(QWidget* frmParent, int lngMax, int lngMin, bool blnSizeToParent);
    void UpdatePrintPreviewProgress(int lngCur, bool blnDoEvents);
    void UnloadPrintPreviewWait();

    QProgressBar* ProgressBar1 = nullptr;
    QLabel* Label1 = nullptr;
};

} // namespace reports
