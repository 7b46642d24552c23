#pragma once
// "Print Preview" of a grid: the grid's preview control above a status bar that tells the
// page ("3 / 7", "3 - 4 / 7" with two pages shown, "..." while pages are laid out). In its
// fixed-texts mode (the tools' copy) the status bar says it in fixed English: "Paginating...",
// then "Page 3 of 7" or "Page 3 - 4 of 7".

#include <QWidget>

class QStatusBar;

namespace widgets {
class GridPrintPreview;
}

namespace reports {

class frmPrintPreview : public QWidget {
    Q_OBJECT
public:
    explicit frmPrintPreview(QWidget* parent = nullptr, bool fixedTexts = false);

    // The status text for page p of n.
    static QString PageText(int page, int count, bool twoPages);
    // The same in the fixed-texts mode.
    static QString FixedPageText(int page, int count, bool twoPages);
    bool fixedTexts() const { return m_fixedTexts; }

    widgets::GridPrintPreview* GEXPreview1 = nullptr;
    QStatusBar* stbPreview = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool m_fixedTexts = false;
};

} // namespace reports
