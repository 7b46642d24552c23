#pragma once
// "Print Preview" of a grid: the grid's preview control above a status bar that tells the
// page ("3 / 7", "3 - 4 / 7" with two pages shown, "..." while pages are laid out).

#include <QWidget>

class QStatusBar;

namespace widgets {
class GridPrintPreview;
}

namespace reports {

class frmPrintPreview : public QWidget {
    Q_OBJECT
public:
    explicit frmPrintPreview(QWidget* parent = nullptr);

    // The status text for page p of n.
    static QString PageText(int page, int count, bool twoPages);

    widgets::GridPrintPreview* GEXPreview1 = nullptr;
    QStatusBar* stbPreview = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
};

} // namespace reports
