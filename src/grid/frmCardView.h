#pragma once
// The format dialogs of a grid: frmCardView for card view (heading and body fonts, card
// width in pixels) and frmTableview for table view (the same fonts, grid lines, shaded
// group headings, automatic column sizing). The dialog works on copies of the grid's
// fonts and colours and writes them, with its other settings, only after OK.
//
//   (grid.viewMode() != 0 ? frmCardView().FormatGrid(grid) : frmTableview().FormatGrid(grid));

#include "core/StdFont.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace widgets {
class GridControl;
}

namespace viewformat {

// OLE colour of the system button face and of the window background.
constexpr int kButtonFace = int(0x8000000F);
constexpr int kWindowBackground = int(0x80000005);

// "8 pt. Tahoma": the size as a decimal number, then the name.
QString FontText(double size, const QString& name);
// The card width in the width box: twips as screen pixels, decimals when not whole.
QString WidthText(int twips);
// The card width the box text writes: pixels to twips, rounded; `twips` when not a number.
int CardWidth(int twips, const QString& text);
// Entries of the grid-line list and their style values: "No Grid Lines" (any), "Small
// Dots" 2, "Dashes" 1, "Solid" 0.
constexpr int kGridLineEntries = 4;
int GridLineStyleOf(int entry);
// The entry shown for a grid's setting and style; -1 when no entry matches.
int GridLineEntry(int gridLines, int style);
// The setting and style an entry writes: no lines keeps the style; otherwise 2 with a
// preview row (a preview column and at least one line), else -1.
struct GridLineChoice {
    int gridLines;
    int style;
};
GridLineChoice GridLines(int entry, const QString& previewColumn, int previewLines, int style);

} // namespace viewformat

class FormatDialog : public QDialog {
    Q_OBJECT
public:
    QGroupBox* fraSet[3] = {};
    QPushButton* cmdfont[2] = {};
    QLabel* lblcurrfont[2] = {};
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    // Card dialog.
    QLabel* lblWidth[2] = {};
    QLineEdit* txtCardWidth = nullptr;
    // Table dialog.
    QCheckBox* chkAutoColSize = nullptr;
    QLabel* lblGridlines = nullptr;
    QComboBox* cboGridlines = nullptr;
    QCheckBox* chkgrouphead = nullptr;

    // The working fonts and colours: 0 headings, 1 body.
    StdFont workingFont(int n) const { return m_font[n]; }
    int workingColor(int n) const { return m_color[n]; }

protected:
    enum Kind { Card, Table };
    FormatDialog(Kind kind, QWidget* parent);
    void run(widgets::GridControl& grid);

private:
    void setCaptions();
    void showFonts();
    void chooseFont(int n);
    void write(widgets::GridControl& grid);

    Kind m_kind;
    bool m_ok = false;
    StdFont m_font[2];
    int m_color[2] = {};
    bool m_chosen[2] = {}; // a font was chosen with the Font button
    bool m_shadeAtOpen = false;
};

class frmCardView : public FormatDialog {
    Q_OBJECT
public:
    explicit frmCardView(QWidget* parent = nullptr) : FormatDialog(Card, parent) {}
    void FormatGrid(widgets::GridControl& grid) { run(grid); }
};

class frmTableview : public FormatDialog {
    Q_OBJECT
public:
    explicit frmTableview(QWidget* parent = nullptr) : FormatDialog(Table, parent) {}
    void FormatGrid(widgets::GridControl& grid) { run(grid); }
};
