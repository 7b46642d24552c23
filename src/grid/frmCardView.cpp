/*
 * Runs one modal dialog in two forms, card or table, that edits a grid's fonts, colours and a few
 * view settings. run copies the grid's options into working members, fills the controls, shows the
 * dialog and calls write if OK was pressed; chooseFont changes the working copies alone. Index 0
 * stands for headings and 1 for the body in all the paired arrays. The viewformat functions hold
 * the conversions between option values and what the controls show, free of any widget.
 */
#include "grid/frmCardView.h"

#include "core/CLang.h"
#include "core/CommonDialogs.h"
#include "grid/ViewDialogSupport.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"
#include "platform/widgets/grid/GridColor.h"
#include "platform/widgets/grid/GridControl.h"
#include "platform/win/Twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>

namespace viewformat {

namespace {
// Indexed by list entry. The -1 of entry 0 is a filler, since choosing no lines leaves the grid's
// style as it was.
constexpr int kStyles[kGridLineEntries] = {-1, 2, 1, 0};
} // namespace

QString FontText(double size, const QString& name) { return vb::CStr(size) + QStringLiteral(" pt. ") + name; }

// Dividing as double keeps the fraction, so an untouched box gives the same width back through
// CardWidth. At 15 twips per pixel, 3010 twips show as about 200.67, and multiplying and rounding
// returns 3010.
QString WidthText(int twips) { return vb::CStr(double(twips) / win::TwipsPerPixel); }

int CardWidth(int twips, const QString& text) {
    if (!vb::IsNumeric(text))
        return twips;
    const double written = std::round(vb::CDbl(text) * win::TwipsPerPixel);
    // The size is tested while still a double, because converting a value outside the int range is
    // undefined in C++. Such a number keeps the old width, like text that is not numeric.
    return std::abs(written) < 2147483647.0 ? int(written) : twips;
}

// The range test also covers -1, the index of a combo box with nothing selected.
int GridLineStyleOf(int entry) { return entry >= 0 && entry < kGridLineEntries ? kStyles[entry] : -1; }

// With lines off the style does not matter and entry 0 is shown. The search starts at 1 so that a
// style of -1 cannot match the filler of entry 0; style 1, for example, gives entry 2.
int GridLineEntry(int gridLines, int style) {
    if (gridLines == 0)
        return 0;
    for (int e = 1; e < kGridLineEntries; ++e)
        if (kStyles[e] == style)
            return e;
    return -1;
}

GridLineChoice GridLines(int entry, const QString& previewColumn, int previewLines, int style) {
    if (entry == 0)
        return {0, style};
    // Entry -1, shown for a style the list does not know, also lands here: lines stay on and the
    // style is kept. Entry 3 with a preview column and two preview lines gives {2, 0}; without the
    // column it gives {-1, 0}.
    const int lines = !previewColumn.isEmpty() && previewLines >= 1 ? 2 : -1;
    return {lines, entry > 0 ? GridLineStyleOf(entry) : style};
}

} // namespace viewformat

namespace {

StdFont fromQFont(const QFont& f) {
    StdFont s;
    s.Name = f.family();
    // Qt reports a point size of -1 for a font set in pixels. The pixel size is then turned into
    // twips and divided by 20, the twips in a point: at 15 twips per pixel, 12 pixels make 180
    // twips, or 9 points.
    s.Size = f.pointSizeF() > 0 ? f.pointSizeF() : win::PixelsToTwips(f.pixelSize()) / 20.0;
    s.Bold = f.bold();
    s.Italic = f.italic();
    s.Underline = f.underline();
    s.Strikethrough = f.strikeOut();
    s.Weight = int(f.weight());
    return s;
}

} // namespace

// Creates the controls of one kind; the pointers of the other kind stay null, so later code must
// test m_kind or the pointer before using them.
FormatDialog::FormatDialog(Kind kind, QWidget* parent) : QDialog(parent), m_kind(kind) {
    const bool card = kind == Card;
    viewdlg::makeFixedDialog(this, card ? 7500 : 7485, card ? 3615 : 3750);
    // The table form's first frame is 300 taller to hold the column sizing box, which moves the
    // two frames below it down by the same 300.
    const int tops[3] = {60, card ? 960 : 1260, card ? 1860 : 2160};
    const int heights[3] = {card ? 840 : 1140, 840, 1020};
    for (int i = 0; i < 3; ++i) {
        fraSet[i] = new QGroupBox(this);
        viewdlg::place(fraSet[i], 120, tops[i], 5775, heights[i]);
    }
    for (int n = 0; n < 2; ++n) {
        cmdfont[n] = new QPushButton(fraSet[n]);
        viewdlg::place(cmdfont[n], 240, 330, 1215, 375);
        // Buttons in a QDialog are auto-default, so a focused font button would take the Enter key
        // from OK.
        cmdfont[n]->setAutoDefault(false);
        lblcurrfont[n] = new QLabel(fraSet[n]);
        lblcurrfont[n]->setFrameShape(QFrame::Panel);
        lblcurrfont[n]->setFrameShadow(QFrame::Sunken);
        viewdlg::place(lblcurrfont[n], 1575, 330, 3975, 375);
        // n is captured by value because the loop variable is gone by the time the button is
        // clicked.
        connect(cmdfont[n], &QPushButton::clicked, this, [this, n] { chooseFont(n); });
    }
    if (card) {
        lblWidth[0] = new QLabel(fraSet[2]);
        viewdlg::place(lblWidth[0], 240, 420, 1335, 285);
        txtCardWidth = new QLineEdit(fraSet[2]);
        viewdlg::place(txtCardWidth, 1575, 360, 1095, 345);
        lblWidth[1] = new QLabel(fraSet[2]);
        viewdlg::place(lblWidth[1], 2790, 420, 1335, 285);
    } else {
        chkAutoColSize = new QCheckBox(fraSet[0]);
        viewdlg::place(chkAutoColSize, 240, 780, 4000, 285);
        lblGridlines = new QLabel(fraSet[2]);
        viewdlg::place(lblGridlines, 240, 330, 1335, 285);
        cboGridlines = new QComboBox(fraSet[2]);
        viewdlg::place(cboGridlines, 1575, 270, 2415, 315);
        chkgrouphead = new QCheckBox(fraSet[2]);
        viewdlg::place(chkgrouphead, 240, 660, 4000, 285);
    }
    cmdOK = new QPushButton(this);
    viewdlg::place(cmdOK, 6090, 180, 1215, 375);
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(this);
    viewdlg::place(cmdCancel, 6090, 660, 1215, 375);
    cmdCancel->setAutoDefault(false);
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        // run reads this flag after the dialog closes. Cancel and closing the window leave it
        // false, so nothing is written.
        m_ok = true;
        accept();
    });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void FormatDialog::setCaptions() {
    const CLang& lang = modMain::Lang();
    const bool card = m_kind == Card;
    setWindowTitle(lang.GetLang(15));
    fraSet[0]->setTitle(lang.GetLang(card ? 74 : 65));
    fraSet[1]->setTitle(lang.GetLang(card ? 75 : 64));
    fraSet[2]->setTitle(lang.GetLang(card ? 76 : 66));
    for (QPushButton* b : cmdfont)
        b->setText(lang.GetLang(56) + QStringLiteral("..."));
    cmdOK->setText(lang.GetLang(40));
    cmdCancel->setText(lang.GetLang(41));
    // Holds just the controls that exist for this kind. The font samples are left out because
    // showFonts sets their font, and the caption font would overwrite it.
    QList<QWidget*> captioned{fraSet[0], fraSet[1], fraSet[2], cmdfont[0], cmdfont[1], cmdOK, cmdCancel};
    if (card) {
        lblWidth[0]->setText(lang.GetLang(77) + QLatin1Char(':'));
        lblWidth[1]->setText(lang.GetLang(78));
        captioned << lblWidth[0] << lblWidth[1] << txtCardWidth;
    } else {
        chkAutoColSize->setText(lang.GetLang(67));
        lblGridlines->setText(lang.GetLang(73) + QLatin1Char(':'));
        chkgrouphead->setText(lang.GetLang(68));
        captioned << chkAutoColSize << lblGridlines << chkgrouphead;
        viewdlg::applyDataFontName(cboGridlines);
    }
    for (QWidget* w : captioned)
        viewdlg::applyCaptionFont(w);
}

void FormatDialog::showFonts() {
    for (int n = 0; n < 2; ++n) {
        // Starting from the label's own font keeps its size, so a large choice still fits the
        // fixed label; the real size appears in the text.
        QFont shown = lblcurrfont[n]->font();
        shown.setFamily(m_font[n].Name);
        shown.setBold(m_font[n].Bold);
        shown.setItalic(m_font[n].Italic);
        shown.setUnderline(m_font[n].Underline);
        shown.setStrikeOut(m_font[n].Strikethrough);
        lblcurrfont[n]->setFont(shown);
        QPalette p = lblcurrfont[n]->palette();
        p.setColor(QPalette::WindowText, widgets::gridColor(m_color[n]));
        lblcurrfont[n]->setPalette(p);
        lblcurrfont[n]->setText(viewformat::FontText(m_font[n].Size, m_font[n].Name));
    }
}

void FormatDialog::chooseFont(int n) {
    StdFont& working = m_font[n];
    try {
        CComDlg32Font dlg;
        dlg.setFlags(321);
        *dlg.Font() = working;
        dlg.setColor(m_color[n]);
        dlg.setHWndParent(this);
        // Cancelling the font dialog leaves the working font, its colour and the chosen mark
        // untouched.
        if (!dlg.Show())
            return;
        const StdFont& chosen = *dlg.Font();
        working.Bold = chosen.Bold;
        working.Italic = chosen.Italic;
        working.Name = chosen.Name;
        working.Size = chosen.Size;
        working.Strikethrough = chosen.Strikethrough;
        working.Underline = chosen.Underline;
        working.Weight = chosen.Weight;
        m_color[n] = dlg.Color();
        // Set on every confirmed choice, even if the same font was picked again; write passes it
        // on to the grid's options.
        m_chosen[n] = true;
        showFonts();
    } catch (const vb::Error& e) {
        ui::MsgBox((m_kind == Card ? QStringLiteral("Card font selection error.\r")
                                   : QStringLiteral("Font selection error.\r")) +
                       e.description(),
                   ui::vbOKOnly);
    }
}

void FormatDialog::run(widgets::GridControl& grid) {
    // The dialog object can be run again, and an earlier OK or font choice must not count for this
    // run.
    m_ok = false;
    m_chosen[0] = m_chosen[1] = false;
    widgets::GridOptions& o = grid.options();
    // Copies: a font chosen and then cancelled never reaches the grid.
    m_font[0] = fromQFont(o.columnHeaderFont);
    m_font[1] = fromQFont(o.font);
    m_color[0] = o.foreColorHeader;
    m_color[1] = o.foreColor;
    showFonts();
    setCaptions();
    if (m_kind == Card) {
        txtCardWidth->setText(viewformat::WidthText(o.cardWidth));
    } else {
        const CLang& lang = modMain::Lang();
        cboGridlines->clear();
        // Items are added in entry order, so the combo index is the entry number that GridLines
        // expects. The captions are language texts 69 to 72.
        for (int e = 0; e < viewformat::kGridLineEntries; ++e)
            cboGridlines->addItem(lang.GetLang(69 + e), viewformat::GridLineStyleOf(e));
        cboGridlines->setCurrentIndex(viewformat::GridLineEntry(o.gridLines, o.gridLineStyle));
        // Remembered so that write can tell a changed box from one left alone.
        m_shadeAtOpen = o.groupRowBackColor == viewformat::kButtonFace;
        chkgrouphead->setChecked(m_shadeAtOpen);
        chkAutoColSize->setChecked(o.columnAutoResize);
    }
    viewdlg::showModal(this);
    if (m_ok)
        write(grid);
    // Cleared after write, which still reads the selected index. The card form has no such list.
    if (cboGridlines)
        cboGridlines->clear();
}

void FormatDialog::write(widgets::GridControl& grid) {
    // A reference to the grid's own options: each assignment below changes them directly, and
    // applyOptions at the end makes the grid take them up together.
    widgets::GridOptions& o = grid.options();
    o.columnHeaderFont = m_font[0].toQFont();
    o.font = m_font[1].toQFont();
    // A font chosen here is the view's from now on: loading the view again keeps it.
    o.columnHeaderFontChosen = o.columnHeaderFontChosen || m_chosen[0];
    // Joined with or, so a mark from an earlier run survives a run in which no font was chosen.
    o.fontChosen = o.fontChosen || m_chosen[1];
    o.foreColorHeader = m_color[0];
    o.foreColor = m_color[1];
    if (m_kind == Card) {
        o.cardWidth = viewformat::CardWidth(o.cardWidth, txtCardWidth->text());
    } else {
        // The current style is passed in because entry 0 and an empty selection hand it back
        // unchanged.
        const auto lines =
            viewformat::GridLines(cboGridlines->currentIndex(), o.previewColumn, o.previewLines, o.gridLineStyle);
        o.gridLines = lines.gridLines;
        o.gridLineStyle = lines.style;
        // Only a changed box: a catalog's own group-row colour survives a change of font.
        if (chkgrouphead->isChecked() != m_shadeAtOpen)
            o.groupRowBackColor = chkgrouphead->isChecked() ? viewformat::kButtonFace : viewformat::kWindowBackground;
        o.columnAutoResize = chkAutoColSize->isChecked();
    }
    grid.applyOptions();
}

#include "moc_frmCardView.cpp"
