/*
 * Shows a page-layout document as a scrolling grid of pages and prints it after a dialog. The
 * position is kept as the scroll bars' values alone: the current page is worked out from the
 * vertical one, and a page request is turned back into a scroll value. A new document or zoom must
 * be stored first, then relayout sets the scroll ranges, then goTo moves, because a scroll bar
 * clamps values to the range it has. Each vertical move reports the page through onPage, which
 * refreshes the label and emits pageChanged.
 */
#include "platform/widgets/pagedoc/PagePreview.h"
#include "platform/widgets/pagedoc/PageDocument.h"
#include "platform/widgets/pagedoc/PagePdf.h"
#include "platform/ui/Dialogs.h"

#include <QAbstractScrollArea>
#include <QActionGroup>
#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QProgressDialog>
#include <QScrollBar>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

#include <cmath>

namespace widgets {

// The scrolling page area: a grid of pages, one or more per row.
class PageView : public QAbstractScrollArea {
public:
    explicit PageView(QWidget* parent) : QAbstractScrollArea(parent) {
        setBackgroundRole(QPalette::Dark);
        viewport()->setAutoFillBackground(true);
        viewport()->setBackgroundRole(QPalette::Dark);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { emitPage(); });
        connect(horizontalScrollBar(), &QScrollBar::valueChanged, viewport(), [this] { viewport()->update(); });
    }

    std::function<void(int)> onPage;
    const PageDocument* doc = nullptr;
    PagePreview::ZoomMode mode = PagePreview::ZoomWholePage;
    int percent = 100;
    // Counts paintings, not distinct pages: a page painted again after a scroll adds one more.
    int painted = 0;

    void relayout() {
        // Rounds up, so 7 pages in 3 columns make (7 + 2) / 3 = 3 rows.
        const int rows = doc ? (doc->pageCount() + columns() - 1) / columns() : 0;
        const int total = rows * rowHeight() + kGap;
        verticalScrollBar()->setPageStep(viewport()->height());
        verticalScrollBar()->setSingleStep(qMax(1, rowHeight() / 10));
        // A shorter range can clamp the value, which reports a page before goTo has run; the zoom
        // setters therefore read the page they want to keep before changing anything.
        verticalScrollBar()->setRange(0, qMax(0, total - viewport()->height()));
        const int wide = doc ? int(doc->pageWidth() * scale()) + 2 * kGap : 0;
        horizontalScrollBar()->setPageStep(viewport()->width());
        horizontalScrollBar()->setRange(0, mode == PagePreview::ZoomPercent ? qMax(0, wide - viewport()->width()) : 0);
        viewport()->update();
    }

    void goTo(int page) {
        if (!doc || doc->pageCount() == 0)
            return;
        // The clamp lets the navigation buttons ask for page 0 or far past the end.
        page = qBound(1, page, doc->pageCount());
        verticalScrollBar()->setValue(((page - 1) / columns()) * rowHeight());
        // setValue signals nothing when the value stays the same, so the page is reported here
        // too.
        emitPage();
    }

    int current() const {
        if (!doc || doc->pageCount() == 0)
            return 0;
        // A row counts as current once the one before it is two thirds scrolled away: with rows of
        // 900 pixels, value 599 gives row 0 and 600 gives row 1.
        const int row = (verticalScrollBar()->value() + rowHeight() / 3) / rowHeight();
        return qBound(1, row * columns() + 1, doc->pageCount());
    }

protected:
    void resizeEvent(QResizeEvent* e) override {
        QAbstractScrollArea::resizeEvent(e);
        relayout();
    }

    void paintEvent(QPaintEvent*) override {
        if (!doc || doc->pageCount() == 0)
            return;
        QPainter p(viewport());
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const double s = scale();
        const double pw = doc->pageWidth() * s, ph = doc->pageHeight() * s;
        const int cols = columns(), rh = rowHeight();
        const double rowWidth = cols * pw + (cols - 1) * kGap;
        // Centres the row, but keeps at least one gap on the left, so a row wider than the view
        // starts at 12 and moves with the horizontal bar.
        const double x0 = qMax<double>(kGap, (viewport()->width() - rowWidth) / 2) - horizontalScrollBar()->value();
        const int top = verticalScrollBar()->value();
        // Rows wholly above the view are skipped: with rows of 900 pixels and top at 950, (950 -
        // 12) / 900 starts at row 1.
        const int firstRow = qMax(0, (top - kGap) / rh);
        const int lastRow = (top + viewport()->height()) / rh;
        for (int row = firstRow; row <= lastRow; ++row) {
            for (int col = 0; col < cols; ++col) {
                const int index = row * cols + col;
                if (index >= doc->pageCount())
                    return;
                const QRectF page(x0 + col * (pw + kGap), kGap + row * rh - top, pw, ph);
                // The shadow is blended only where the page does not cover it whole: a band
                // right of the page and one below it, each filled as its own part of the
                // shadow (a clip would have the whole shadow's area walked for each band).
                const QRectF shadow = page.translated(3, 3);
                const QRect outer = shadow.toAlignedRect();
                // Rounding down starts the bands at or inside the page's edge, so no unshaded
                // sliver is left; the white page then covers the overlap.
                const int right = int(std::floor(page.right())), bottom = int(std::floor(page.bottom()));
                // The lower band stops at right - 1 because the corners given to QRect are
                // inclusive; a shared column would have the shadow blended twice.
                for (const QRect& band : {QRect(QPoint(right, outer.top()), outer.bottomRight()),
                                          QRect(QPoint(outer.left(), bottom), QPoint(right - 1, outer.bottom()))})
                    p.fillRect(shadow.intersected(QRectF(band)), QColor(0, 0, 0, 90));
                p.fillRect(page, Qt::white);
                p.save();
                // Set before the transform because the rectangle is in view pixels; it keeps a
                // page's content off its neighbours.
                p.setClipRect(page);
                p.translate(page.topLeft());
                p.scale(s, s);
                doc->paintPage(p, index);
                p.restore();
                ++painted;
            }
        }
    }

private:
    static constexpr int kGap = 12;
    static constexpr int kThumbWidth = 120;

    void emitPage() {
        if (onPage)
            onPage(current());
    }

    int columns() const {
        if (mode == PagePreview::ZoomTwoPages)
            return 2;
        // A view 540 pixels wide gives (540 - 12) / 132 = 4 columns, which with their gaps fill it
        // exactly.
        if (mode == PagePreview::ZoomThumbnail)
            return qMax(1, (viewport()->width() - kGap) / (kThumbWidth + kGap));
        return 1;
    }

    // Pixels per twip.
    double scale() const {
        if (!doc)
            return 1;
        const double w = doc->pageWidth(), h = doc->pageHeight();
        // The floor of 50 keeps the fits positive in a tiny view: two pages with three gaps still
        // leave 50 - 36 = 14 pixels.
        const double vw = qMax(50, viewport()->width()), vh = qMax(50, viewport()->height());
        switch (mode) {
            case PagePreview::ZoomPageWidth: return (vw - 2 * kGap) / w;
            case PagePreview::ZoomTwoPages: return qMin((vw - 3 * kGap) / (2 * w), (vh - 2 * kGap) / h);
            case PagePreview::ZoomThumbnail: return kThumbWidth / w;
            // At 100 percent and 96 dpi a page 12240 twips wide becomes 12240 * 96 / 1440 = 816
            // pixels.
            case PagePreview::ZoomPercent: return percent / 100.0 * logicalDpiX() / 1440.0;
            case PagePreview::ZoomWholePage: break;
        }
        return qMin((vw - 2 * kGap) / w, (vh - 2 * kGap) / h);
    }

    // At least 1, because painting and current() divide by it.
    int rowHeight() const { return qMax(1, int(doc ? doc->pageHeight() * scale() : 0) + kGap); }
};

PagePreview::PagePreview(QWidget* parent) : QWidget(parent) {
    auto* bar = m_bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly); // actions without an icon show their text
    QAction* printAction = bar->addAction(QStringLiteral("&Print"));
    connect(printAction, &QAction::triggered, this, [this] { print(); });
    bar->addSeparator();
    auto* zoomGroup = new QActionGroup(this);
    // A percentage zoom leaves every choice unchecked.
    zoomGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    // The order must follow the ZoomMode values: the index is cast to a mode here, and setZoomMode
    // uses the mode as an index into m_zoomActions.
    const QStringList zoomTexts{QStringLiteral("Whole &Page"), QStringLiteral("Page &Width"),
                                QStringLiteral("&Two Pages"), QStringLiteral("Thumb&nail")};
    for (int i = 0; i < zoomTexts.size(); ++i) {
        QAction* a = bar->addAction(zoomTexts.at(i));
        a->setCheckable(true);
        a->setChecked(i == 0);
        zoomGroup->addAction(a);
        connect(a, &QAction::triggered, this, [this, i] { setZoomMode(ZoomMode(i)); });
        m_zoomActions.append(a);
    }
    bar->addSeparator();
    const auto nav = [&](QStyle::StandardPixmap icon, const QString& tip, auto target) {
        QAction* a = bar->addAction(style()->standardIcon(icon), tip);
        a->setToolTip(tip);
        connect(a, &QAction::triggered, this, [this, target] { goToPage(target(currentPage())); });
    };
    const int last = 1 << 30;
    nav(QStyle::SP_MediaSkipBackward, QStringLiteral("First Page"), [](int) { return 1; });
    nav(QStyle::SP_MediaSeekBackward, QStringLiteral("Previous Page"), [](int p) { return p - 1; });
    nav(QStyle::SP_MediaSeekForward, QStringLiteral("Next Page"), [](int p) { return p + 1; });
    nav(QStyle::SP_MediaSkipForward, QStringLiteral("Last Page"), [last](int) { return last; });
    m_pageLabel = new QLabel(this);
    m_pageLabel->setContentsMargins(8, 0, 8, 0);
    bar->addWidget(m_pageLabel);

    m_view = new PageView(this);
    m_view->onPage = [this](int page) {
        updatePageLabel();
        emit pageChanged(page);
    };
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_view, 1);
}

PagePreview::~PagePreview() = default;

void PagePreview::setDocument(const PageDocument* doc) {
    m_view->doc = doc;
    m_view->painted = 0;
    m_view->relayout();
    m_view->goTo(1);
    // With no document goTo returns without reporting, so the label is brought to Page 0 of 0
    // here.
    updatePageLabel();
}

const PageDocument* PagePreview::document() const { return m_view->doc; }

void PagePreview::setZoomMode(ZoomMode mode) {
    // Read before the mode changes, because current() divides the scroll value by the row height
    // of the mode in force.
    const int page = currentPage();
    m_view->mode = mode;
    // Clicking the checked choice unchecks it, as the group is optional, so it is checked again
    // here; setChecked does not emit triggered, so this does not recurse.
    if (mode >= 0 && mode < m_zoomActions.size())
        m_zoomActions.at(mode)->setChecked(true);
    m_view->relayout();
    m_view->goTo(page);
}

void PagePreview::setZoomPercent(int percent) {
    const int page = currentPage();
    m_view->percent = percent;
    m_view->mode = ZoomPercent;
    for (QAction* a : std::as_const(m_zoomActions))
        a->setChecked(false);
    m_view->relayout();
    m_view->goTo(page);
}

int PagePreview::zoomPercent() const { return m_view->percent; }

PagePreview::ZoomMode PagePreview::zoomMode() const { return m_view->mode; }

int PagePreview::currentPage() const { return m_view->current(); }

void PagePreview::goToPage(int page) { m_view->goTo(page); }

int PagePreview::paintedPages() const { return m_view->painted; }

void PagePreview::updatePageLabel() {
    const int count = m_view->doc ? m_view->doc->pageCount() : 0;
    m_pageLabel->setText(QStringLiteral("Page %1 of %2").arg(currentPage()).arg(count));
}

bool PagePreview::print(QPrinter* target) {
    const PageDocument* doc = m_view->doc;
    if (!doc || doc->pageCount() == 0)
        return false;
    QPrinter local(QPrinter::HighResolution);
    QPrinter& printer = target ? *target : local;
    printer.setFromTo(1, doc->pageCount());
    // Named before the dialog, which offers the name for a print to a file.
    if (printer.docName().isEmpty())
        printer.setDocName(m_name);
    if (!ui::PrintDialog(&printer, this))
        return false;
    int from = printer.fromPage(), to = printer.toPage();
    // Unless a page range was picked, 0 and 0 ask for all pages in place of the preset 1 to last.
    if (printer.printRange() != QPrinter::PageRange)
        from = to = 0;
    const QString printerName = printer.printerName().isEmpty() ? printer.outputFileName() : printer.printerName();
    QProgressDialog progress(this);
    progress.setWindowTitle(QStringLiteral("Printing..."));
    progress.setCancelButtonText(QStringLiteral("Cancel"));
    progress.setRange(0, doc->pageCount());
    progress.setMinimumDuration(0);
    progress.setWindowModality(Qt::WindowModal);
    const int printed = printDocument(*doc, printer, from, to, [&](int page) {
        progress.setLabelText(QStringLiteral("Now printing Page %1 of %2\n").arg(page).arg(m_name) +
                              QStringLiteral("on the %1 on %2").arg(printerName, QStringLiteral("CUPS")));
        progress.setValue(page);
        // Lets the window repaint and a click on Cancel arrive before wasCanceled is asked, as the
        // print loop holds up the event loop.
        QApplication::processEvents();
        return !progress.wasCanceled();
    });
    // Counts pages, so a run stopped after its first page still gives true.
    return printed > 0;
}

} // namespace widgets

#include "moc_PagePreview.cpp"
