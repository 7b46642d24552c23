/*
 * Shows a GridPrinter's pages on screen and lets the user page through them, change the page
 * layout or print. Giving it a printer or a new layout runs paginate(), which ends in goToPage(1).
 * Arrow buttons and keys also go through goToPage(), which bounds the page, updates the buttons,
 * repaints and emits pageChanged. The page widget keeps no state but its owner and asks it for the
 * printer and page on each paint.
 */
#include "platform/widgets/grid/GridPrintPreview.h"

#include "platform/ui/Dialogs.h"
#include "platform/widgets/grid/GridPrinter.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace widgets {

// Paints the current page (and the next) scaled to fit, on a grey desk.
class GridPreviewPages : public QWidget {
public:
    explicit GridPreviewPages(GridPrintPreview* owner) : QWidget(owner), m_owner(owner) {
        // Without this Qt would not fill the widget with the palette's Window colour set below.
        setAutoFillBackground(true);
        QPalette pal = palette();
        pal.setColor(QPalette::Window, QColor(128, 128, 128));
        setPalette(pal);
        setMinimumSize(200, 200);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        GridPrinter* printer = m_owner->printer();
        if (!printer || m_owner->currentPage() < 1)
            return;
        // The last page stands alone even in two-page mode, and is then scaled and centred as a
        // single sheet.
        const bool two = m_owner->twoPages() && m_owner->currentPage() < printer->pageCount();
        const QSizeF paper = printer->settings().page.fullRect(QPageLayout::Point).size();
        const int count = two ? 2 : 1;
        const double gap = 16;
        // The tighter of width and height decides. Two 600 by 800 point sheets in a 648 by 832
        // pixel widget give (648 - 48) / 1200 = 0.5 across and (832 - 32) / 800 = 1 down, so 0.5
        // is used and x starts at 16.
        const double scale =
            qMin((width() - gap * (count + 1)) / (paper.width() * count), (height() - 2 * gap) / paper.height());
        if (scale <= 0)
            return;
        const double pw = paper.width() * scale, ph = paper.height() * scale;
        double x = (width() - (pw * count + gap * (count - 1))) / 2;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        for (int i = 0; i < count; ++i) {
            const QRectF sheet(x, (height() - ph) / 2, pw, ph);
            p.fillRect(sheet.translated(3, 3), QColor(60, 60, 60));
            p.fillRect(sheet, Qt::white);
            // The page is painted in points from the sheet's corner; restoring puts the painter
            // back in widget pixels, in which the next sheet is placed.
            p.save();
            p.translate(sheet.topLeft());
            p.scale(scale, scale);
            printer->paintPage(p, m_owner->currentPage() + i);
            p.restore();
            x += pw + gap;
        }
    }

private:
    GridPrintPreview* m_owner;
};

GridPrintPreview::GridPrintPreview(QWidget* parent) : QWidget(parent) {
    cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    cmdPageSetup = new QPushButton(QStringLiteral("Page Set&up..."), this);
    cmdPrint = new QPushButton(QStringLiteral("&Print..."), this);
    chkTwoPages = new QCheckBox(QStringLiteral("Two Pages"), this);
    m_prev = new QToolButton(this);
    m_prev->setArrowType(Qt::LeftArrow);
    m_next = new QToolButton(this);
    m_next->setArrowType(Qt::RightArrow);
    m_pages = new GridPreviewPages(this);

    auto* bar = new QHBoxLayout;
    bar->addWidget(cmdClose);
    bar->addWidget(cmdPageSetup);
    bar->addWidget(cmdPrint);
    bar->addSpacing(12);
    bar->addWidget(m_prev);
    bar->addWidget(m_next);
    bar->addWidget(chkTwoPages);
    bar->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 4, 0, 0);
    layout->addLayout(bar);
    layout->addWidget(m_pages, 1);

    connect(cmdClose, &QPushButton::clicked, this, &GridPrintPreview::closeRequested);
    connect(cmdPageSetup, &QPushButton::clicked, this, &GridPrintPreview::pageSetup);
    connect(cmdPrint, &QPushButton::clicked, this, &GridPrintPreview::print);
    // Also runs when setTwoPages() changes the box. The page number stays, but the sheets on show
    // differ, so pageChanged is emitted all the same.
    connect(chkTwoPages, &QCheckBox::toggled, this, [this] {
        m_pages->update();
        emit pageChanged();
    });
    // A step past either end is left to goToPage(): from page 2 with two pages on show, 2 - 2 = 0
    // becomes page 1.
    connect(m_prev, &QToolButton::clicked, this, [this] { goToPage(m_page - (twoPages() ? 2 : 1)); });
    connect(m_next, &QToolButton::clicked, this, [this] { goToPage(m_page + (twoPages() ? 2 : 1)); });
}

// Defined here, where GridPrinter is a complete type, as the unique_ptr needs to delete it.
GridPrintPreview::~GridPrintPreview() = default;

void GridPrintPreview::setCloseText(const QString& text) { cmdClose->setText(text); }
void GridPrintPreview::setPageSetupText(const QString& text) { cmdPageSetup->setText(text); }
void GridPrintPreview::setPrintText(const QString& text) { cmdPrint->setText(text); }

void GridPrintPreview::setPrinter(std::unique_ptr<GridPrinter> printer) {
    // Takes ownership; the printer held before is destroyed here.
    m_printer = std::move(printer);
    paginate();
}

void GridPrintPreview::paginate() {
    // Page 0 means no page is ready: paintEvent draws no sheet below page 1, should a repaint come
    // before goToPage(1).
    m_page = 0;
    emit paginationStarted();
    if (m_printer)
        m_printer->setPageLayout(m_printer->settings().page);
    goToPage(1);
}

void GridPrintPreview::setTwoPages(bool two) { chkTwoPages->setChecked(two); }
bool GridPrintPreview::twoPages() const { return chkTwoPages->isChecked(); }
int GridPrintPreview::pageCount() const { return m_printer ? m_printer->pageCount() : 0; }

void GridPrintPreview::goToPage(int page) {
    if (!m_printer)
        return;
    m_page = qBound(1, page, pageCount());
    m_prev->setEnabled(m_page > 1);
    m_next->setEnabled(m_page < pageCount());
    m_pages->update();
    emit pageChanged();
}

// Keys move one page even with two on show, unlike the arrow buttons. Other keys go on to QWidget,
// so that a parent can still get them.
void GridPrintPreview::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_PageDown)
        goToPage(m_page + 1);
    else if (event->key() == Qt::Key_PageUp)
        goToPage(m_page - 1);
    else if (event->key() == Qt::Key_Home)
        goToPage(1);
    else if (event->key() == Qt::Key_End)
        goToPage(pageCount());
    else
        QWidget::keyPressEvent(event);
}

bool GridPrintPreview::askPrinter(QPrinter& printer) {
    if (!m_printer)
        return false;
    printer.setPageLayout(m_printer->settings().page);
    // Named before the dialog, which offers the name for a print to a file.
    printer.setDocName(m_printer->settings().jobName);
    return ui::PrintDialog(&printer, this);
}

// Only the layout chosen in the dialog is kept; the QPrinter is dropped and nothing is printed.
void GridPrintPreview::pageSetup() {
    QPrinter printer;
    if (!askPrinter(printer))
        return;
    m_printer->setPageLayout(printer.pageLayout());
    paginate();
}

void GridPrintPreview::print() {
    QPrinter printer;
    if (!askPrinter(printer))
        return;
    QString error;
    if (!m_printer->print(printer, &error) && !error.isEmpty()) // empty: cancelled
        ui::MsgBox(error, ui::vbExclamation);
}

} // namespace widgets

#include "moc_GridPrintPreview.cpp"
