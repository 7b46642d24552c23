#pragma once
// The progress window of long memo conversions: "Processing", a centred label and a
// progress bar. Application-modal while it shows, so that nothing else is edited while
// fields stand in as placeholders. One instance for the program.

#include <QDialog>

class QLabel;
class QProgressBar;

class frmHtmlWait : public QDialog {
    Q_OBJECT
public:
    static void ShowHtmlWait(QWidget* frmParent, int lngMax, int lngMin);
    static void UpdateHtmlProgress(int lngCur);
    static void UnloadHtmlWait();

    // The window while it shows, else null; and the range it was last shown with.
    static frmHtmlWait* Current();
    struct Shown {
        int count = 0;
        int min = 0;
        int max = 0;
    };
    static Shown& LastShown();

    QLabel* Label1;
    QProgressBar* ProgressBar1;

private:
    explicit frmHtmlWait(QWidget* parent);
};
