/*
 * Shows a print preview in a window of its own, with a status bar telling the page position. The
 * preview control signals its paging, and the lambdas connected in the constructor turn those
 * signals into status texts, worded or bare as m_fixedTexts says. The Close button and Escape both
 * end in close().
 */
#include "reports/frmPrintPreview.h"

#include "core/CLang.h"
#include "platform/ui/OwnedWindow.h"
#include "platform/widgets/grid/GridPrintPreview.h"

#include <QKeyEvent>
#include <QStatusBar>

namespace reports {

frmPrintPreview::frmPrintPreview(QWidget* parent, bool fixedTexts)
    : QWidget(parent, Qt::Window), m_fixedTexts(fixedTexts) {
    ui::SetOwner(this, parent);
    setObjectName(QStringLiteral("frmPrintPreview"));
    // Closing deletes the window, so it must be created with new and not touched after it has
    // closed.
    setAttribute(Qt::WA_DeleteOnClose);
    // Twips at 15 to a pixel: the window starts at 541 by 490.
    resize(8115 / 15, 7350 / 15);
    GEXPreview1 = new widgets::GridPrintPreview(this);
    stbPreview = new QStatusBar(this);
    stbPreview->setSizeGripEnabled(false);

    // Load: captions from the interface texts.
    CLang& lang = modMain::Lang();
    setWindowTitle(lang.GetLang(5));
    GEXPreview1->setCloseText(lang.GetLang(41));
    GEXPreview1->setPageSetupText(lang.GetLang(4));
    GEXPreview1->setPrintText(lang.GetLang(6));

    connect(GEXPreview1, &widgets::GridPrintPreview::closeRequested, this, &QWidget::close);
    connect(GEXPreview1, &widgets::GridPrintPreview::paginationStarted, this, [this] {
        stbPreview->showMessage(m_fixedTexts ? QStringLiteral("Paginating...") : QStringLiteral("..."));
    });
    connect(GEXPreview1, &widgets::GridPrintPreview::pageChanged, this, [this] {
        const auto text = m_fixedTexts ? &frmPrintPreview::FixedPageText : &frmPrintPreview::PageText;
        stbPreview->showMessage(text(GEXPreview1->currentPage(), GEXPreview1->pageCount(), GEXPreview1->twoPages()));
    });
}

// In a two-page view page 3 of 8 gives "3 - 4 / 8"; the last page has none after it and gives "8 /
// 8".
QString frmPrintPreview::PageText(int page, int count, bool twoPages) {
    if (twoPages && page < count)
        return QStringLiteral("%1 - %2 / %3").arg(page).arg(page + 1).arg(count);
    return QStringLiteral("%1 / %2").arg(page).arg(count);
}

QString frmPrintPreview::FixedPageText(int page, int count, bool twoPages) {
    if (twoPages && page < count)
        return QStringLiteral("Page %1 - %2 of %3").arg(page).arg(page + 1).arg(count);
    return QStringLiteral("Page %1 of %2").arg(page).arg(count);
}

// There is no layout manager, so both children are placed here, the bar at its preferred height
// along the bottom. qMax stops a window lower than the bar from giving a negative height or
// position.
void frmPrintPreview::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int bar = stbPreview->sizeHint().height();
    GEXPreview1->setGeometry(0, 0, width(), qMax(0, height() - bar));
    stbPreview->setGeometry(0, qMax(0, height() - bar), width(), bar);
}

// Escape closes the preview as its Close button does; the pages and buttons pass it up.
void frmPrintPreview::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier)
        close();
    else
        QWidget::keyPressEvent(event);
}

void frmPrintPreview::closeEvent(QCloseEvent* event) {
    hide();
    QWidget::closeEvent(event);
}

} // namespace reports

#include "moc_frmPrintPreview.cpp"
