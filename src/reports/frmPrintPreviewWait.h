#pragma once
// The small window that shows how far a report has got while it is built: a label, a
// progress bar and Cancel, centred on its owner (or covering it).

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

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
    // Offers Cancel (hidden unless asked for: only work that stops at it offers it).
    void AllowCancel();
    // The user pressed Cancel (or the dialog answerer answered the progress "Cancel").
    bool Cancelled() const { return m_cancelled; }

    QProgressBar* ProgressBar1 = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* cmdCancel = nullptr;

private:
    bool m_cancellable = false;
    bool m_cancelled = false;
    bool m_asked = false;
};

} // namespace reports
