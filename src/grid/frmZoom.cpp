/*
 * Shows one grid cell's text in a resizable box and writes an edited text back through the grid.
 * ShowForm checks the current cell, loads the box, calls prepare and runs the dialog. The ways of
 * closing leave their outcome in m_accepted and m_text, which ShowForm reads afterwards. Layout is
 * reckoned in twips: prepare records the base sizes and resizeEvent applies the form's growth to
 * them.
 */
#include "grid/frmZoom.h"

#include "core/CLang.h"
#include "platform/widgets/grid/GridControl.h"
#include "platform/widgets/inputs/MemoTextEdit.h"
#include "platform/win/Twips.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>

namespace modMain {

namespace {

QRect px(int left, int top, int width, int height) { return win::TwipsToPixels(QRect(left, top, width, height)); }
int tw(int pixels) { return win::PixelsToTwips(pixels); }

} // namespace

frmZoom::frmZoom(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Zoom"));
    setSizeGripEnabled(true);
    m_status = new QStatusBar(this);
    // The dialog has a size grip of its own, so the bar's is turned off.
    m_status->setSizeGripEnabled(false);
    const int statusHeight = m_status->sizeHint().height();
    resize(win::TwipsToPixels(8205), win::TwipsToPixels(4695 - 435) + statusHeight);
    m_box = new widgets::MemoTextEdit(this);
    m_box->setObjectName(QStringLiteral("txtZoom"));
    m_box->setGeometry(px(120, 120, 6615, 4215));
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("cmdOK"));
    m_ok->setGeometry(px(6840, 120, 1215, 375));
    m_ok->setDefault(true);
    m_ok->setAutoDefault(true);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("cmdCancel"));
    m_cancel->setGeometry(px(6840, 600, 1215, 375));
    m_status->setGeometry(0, height() - statusHeight, width(), statusHeight);
    // m_accepted is not touched here: it is true from prepare on, and Cancel is what clears it.
    connect(m_ok, &QPushButton::clicked, this, [this] {
        m_text = m_box->text();
        accept();
    });
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        m_accepted = false;
        m_text = m_box->text();
        reject();
    });
}

// Call it while the form still has its constructor size, since the sizes measured here are the
// base for later resizing. A non-zero m_w0 also switches that resizing on.
void frmZoom::prepare(const QFont& gridFont) {
    m_accepted = true;
    m_w0 = tw(width());
    m_h0 = tw(height());
    m_boxW = tw(m_box->width());
    m_boxH = tw(m_box->height());
    m_okLeft = tw(m_ok->x());
    m_cancelLeft = tw(m_cancel->x());
    const CLang& lang = Lang();
    if (const auto f = lang.CaptionFont()) {
        m_ok->setFont(f->toQFont());
        m_cancel->setFont(f->toQFont());
    }
    m_cancel->setText(lang.GetLang(41));
    m_ok->setText(lang.GetLang(40));
    QFont f = m_box->font();
    f.setFamily(gridFont.family());
    f.setBold(gridFont.bold());
    // A 9 point grid font gives 13 points. A font set in pixels reports -1 as its point size, so 8
    // stands in and gives 12.
    f.setPointSizeF((gridFont.pointSizeF() > 0 ? gridFont.pointSizeF() : 8) + 4);
    m_box->setFont(f);
    m_box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

void frmZoom::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    m_status->setGeometry(0, height() - m_status->height(), width(), m_status->height());
    // Before prepare there is no base to reckon from, so the controls stay where the constructor
    // put them.
    if (m_w0 == 0)
        return;
    const int w = tw(width()), h = tw(height());
    // The box takes up the whole change in size: a form widened from 8205 to 9205 twips widens a
    // box of 6615 to 7615. The buttons keep their size and move right by the same 1000.
    const int boxW = w - m_w0 + m_boxW, boxH = h - m_h0 + m_boxH;
    // On a form too small for the box, the box keeps its last geometry instead of getting a
    // negative size.
    if (boxW >= 0 && boxH >= 0)
        m_box->setGeometry(px(120, 120, boxW, boxH));
    m_ok->setGeometry(px(w - m_w0 + m_okLeft, 120, 1215, 375));
    m_cancel->setGeometry(px(w - m_w0 + m_cancelLeft, 600, 1215, 375));
}

void frmZoom::closeEvent(QCloseEvent* e) {
    // The close box counts as OK.
    m_text = m_box->text();
    QDialog::closeEvent(e);
}

void frmZoom::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        // Goes through the Cancel button because QDialog's own Escape handling would reject
        // without clearing m_accepted, and the edit would be written back.
        m_cancel->click();
        return;
    }
    QDialog::keyPressEvent(e);
}

void frmZoom::ShowForm(QWidget* frmParent, widgets::GridControl* mobjGrid) {
    if (!mobjGrid || mobjGrid->row() <= 0 || mobjGrid->col() <= 0)
        return;
    widgets::GridColumn* column = mobjGrid->column(mobjGrid->col());
    const widgets::GridRowData row = mobjGrid->rowData(mobjGrid->row());
    // Needs a current cell in a record row; on other row types Zoom does not open.
    if (!column || row.rowType != widgets::RowRecord)
        return;
    frmZoom dlg(frmParent);
    dlg.m_box->setText(row.value(column->index()).toString());
    dlg.prepare(mobjGrid->layout().options.font);
    if (frmParent) {
        const QPoint c = frmParent->window()->geometry().center();
        dlg.move(c.x() - dlg.width() / 2, c.y() - dlg.height() / 2);
    }
    // The result of exec is not used: QDialog treats the close box as a rejection, while here it
    // counts as OK, so bAccepted decides.
    dlg.exec();
    // Untouched, the cell keeps its value as stored (a Null stays Null).
    if (!dlg.bAccepted() || !dlg.m_box->isModified())
        return;
    // Through the grid, so its checks before and after an edit run; a refused value leaves the cell.
    mobjGrid->setCellValue(mobjGrid->row(), column->index(), dlg.strZoomText());
}

} // namespace modMain

#include "moc_frmZoom.cpp"
