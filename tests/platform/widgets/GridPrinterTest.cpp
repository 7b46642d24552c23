// Grid printing: the rows taken (all or the selected), pages as the preview and the
// printer see them, the job name, the preview's page notifications, columns fitted to the
// page with whole captions, check boxes, totals and numbered pages.
#include "GridFixtures.h"

#include "platform/ui/Dialogs.h"
#include "platform/widgets/grid/GridPrintPreview.h"
#include "platform/widgets/grid/GridPrinter.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QItemSelectionModel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

using widgets::GridControl;
using widgets::GridPrinter;
using widgets::GridPrinterSettings;

namespace {

// Orders as a user's grid shows them: a narrow check column "Shipped" beside "Amount",
// whose sum stands in the totals row; pages numbered as the main window numbers them.
struct OrdersGrid {
    // Declared ahead of the grid so that it is destroyed after it: the grid is given only a raw
    // pointer to these rows.
    std::unique_ptr<widgets::MemoryRowSource> src = gridtest::people(130);
    GridControl grid;
    // Builds the grid in the state the printing tests compare against: three columns hidden, a sum
    // under Amount and one totals row. The row count decides how many pages a print takes, so a
    // test that needs a single page passes a smaller number.
    explicit OrdersGrid(int rows = 130) {
        src = gridtest::people(rows);
        grid.resize(700, 400);
        grid.setRecordset(src.get());
        for (const char* hidden : {"Id", "Joined", "CityId"})
            grid.column(hidden)->setVisible(false);
        grid.column("Active")->setCaption(QStringLiteral("Shipped"));
        grid.column("Active")->setWidth(300); // 15 points: narrower than its caption
        grid.column("Amount")->setAggregate(widgets::AggSum);
        grid.column("Amount")->setTotalPrefix(QStringLiteral("Total: "));
        grid.column("Amount")->setTextAlignment(widgets::AlignRight);
        grid.layout().options.totalsRow = 1;
        grid.applyOptions();
        // The footer's third part is written anew for each page, when the grid announces that
        // page. The handler captures `this`, so an OrdersGrid has to stay where it was built.
        // Parts count from 1 here but from 0 in pageFooter(), where this text is entry 2.
        QObject::connect(&grid, &GridControl::beforePrintPage, &grid, [this](int page, int count) {
            grid.setPrintFooterPart(3, QStringLiteral("%1 / %2").arg(page).arg(count));
        });
    }
    // Position of a column among the visible ones, in display order, for use with columnEdges():
    // the column lies between edges i and i + 1. The key is compared before visibility is looked
    // at, so ask only for a column on show. An unknown key gives -1, which has to be ruled out
    // before it is turned into an index.
    int shown(const QString& key) const {
        int i = 0;
        for (int c : grid.layout().displayOrder()) {
            if (grid.layout().column(c)->key() == key)
                return i;
            if (grid.layout().column(c)->visible())
                ++i;
        }
        return -1;
    }
};

// A page painted at twice the point size.
QImage pageImage(const GridPrinter& printer, int page) {
    // The full sheet, margins included, so a place within the printed body has to be offset by the
    // paint rectangle's corner.
    const QSizeF paper = printer.settings().page.fullRect(QPageLayout::Point).size();
    QImage img((paper * 2).toSize(), QImage::Format_RGB32);
    // A new QImage holds undefined pixels; without the fill, inkIn() would count leftovers as ink.
    img.fill(Qt::white);
    QPainter p(&img);
    p.scale(2, 2);
    printer.paintPage(p, page);
    return img;
}

// Dark pixels of a page region (points).
int inkIn(const GridPrinter& printer, int page, const QRectF& points) {
    const QImage img = pageImage(printer, page);
    int dark = 0;
    // Points become pixels at the scale of pageImage(). QRect::bottom() is top + height - 1, so
    // the inclusive loops cover the region exactly: a height of 14 points gives 28 pixel rows.
    const QRect r(int(points.left() * 2), int(points.top() * 2), int(points.width() * 2), int(points.height() * 2));
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            dark += qGray(img.pixel(x, y)) < 128;
    return dark;
}

} // namespace

// One grid is printed twice, first with every row and then with the selected ones. The full print
// is also written to a PDF, whose page count and title are read back with an outside tool and
// compared with what the printer object reported.
TEST(GridPrinter, AllOrSelectedRowsOverPagesThatPrintAsPreviewed) {
    auto src = gridtest::people(130);
    GridControl g;
    g.resize(700, 400);
    g.setRecordset(src.get());
    g.options().multiSelect = true;
    g.applyOptions();
    g.show();
    GridPrinterSettings s;
    // The line break goes in as CR LF and is expected back as a single LF in the printer's own
    // copy of the settings.
    s.header[0] = QStringLiteral("Acme\r\nAll People");
    s.jobName = QStringLiteral("All People");
    const GridPrinter all(g, s, false);
    EXPECT_EQ(all.rowCount(), 130);
    EXPECT_EQ(all.settings().header[0], QStringLiteral("Acme\nAll People"));
    EXPECT_GT(all.pageCount(), 2);

    QAbstractItemView* view = g.tableView();
    // Rows are counted from 1 in the grid and from 0 in the model, so these are model rows 2 and
    // 8.
    for (int row : {3, 9})
        view->selectionModel()->select(view->model()->index(row - 1, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    const GridPrinter selected(g, s, true);
    EXPECT_EQ(selected.rowCount(), 2);
    EXPECT_EQ(selected.pageCount(), 1);

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("grid.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    ASSERT_TRUE(all.print(printer));
    QProcess info;
    // Needs pdfinfo on the search path. If it cannot start, the output stays empty and both checks
    // below fail.
    info.start(QStringLiteral("pdfinfo"), {pdf});
    info.waitForFinished(30000);
    const QString out = QString::fromUtf8(info.readAllStandardOutput());
    // pdfinfo pads its labels to a fixed column, so the run of spaces is part of the text being
    // matched.
    EXPECT_TRUE(out.contains(QStringLiteral("Pages:           %1").arg(all.pageCount()))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("Title:           All People"))) << out.toStdString();
}

TEST(GridPrintPreview, TellsPaginationAndPages) {
    auto src = gridtest::people(130);
    GridControl g;
    g.setRecordset(src.get());
    widgets::GridPrintPreview preview;
    // The spies are attached before setPrinter(), because the start of pagination is announced
    // during that call.
    QSignalSpy started(&preview, &widgets::GridPrintPreview::paginationStarted);
    QSignalSpy changed(&preview, &widgets::GridPrintPreview::pageChanged);
    QSignalSpy close(&preview, &widgets::GridPrintPreview::closeRequested);
    preview.setPrinter(std::make_unique<GridPrinter>(g, GridPrinterSettings(), false));
    EXPECT_EQ(started.count(), 1);
    EXPECT_EQ(preview.currentPage(), 1);
    // A page number past the end lands on the last page.
    preview.goToPage(99);
    EXPECT_EQ(preview.currentPage(), preview.pageCount());
    EXPECT_GE(changed.count(), 2);
    preview.cmdClose->click();
    EXPECT_EQ(close.count(), 1);
}

// The preview's Print offers the job name to the print dialog, as the direct print does: a
// print to a file is named after it, not "print.pdf".
TEST(GridPrintPreview, ThePrintDialogIsOfferedTheJobName) {
    auto src = gridtest::people(3);
    GridControl g;
    g.setRecordset(src.get());
    widgets::GridPrintPreview preview;
    GridPrinterSettings settings;
    settings.jobName = QStringLiteral("Orders");
    preview.setPrinter(std::make_unique<GridPrinter>(g, settings, false));
    // The real dialog, looked at and cancelled as a user would.
    ui::Answerer* previous = ui::answerer();
    ui::setAnswerer(nullptr);
    QStringList offered;
    // Runs inside the dialog's own event loop, since click() does not return while the dialog is
    // open. Until a print dialog is the active modal widget it queues itself again every 20 ms;
    // then it notes the document name and rejects the dialog, which lets click() return.
    std::function<void()> look = [&] {
        if (auto* d = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget())) {
            offered << d->printer()->docName();
            d->reject();
        } else {
            QTimer::singleShot(20, look);
        }
    };
    for (QPushButton* button : {preview.cmdPrint, preview.cmdPageSetup}) {
        // Queued before the click: once the dialog is open, only a timer can still reach it.
        QTimer::singleShot(0, look);
        button->click();
    }
    ui::setAnswerer(previous);
    EXPECT_EQ(offered, QStringList({"Orders", "Orders"}));
}

TEST(GridPrinter, FitWidthSpreadsOrNarrowsTheColumnsButNeverCutsACaption) {
    OrdersGrid o;
    GridPrinterSettings s;
    const double page = s.page.paintRect(QPageLayout::Point).width();
    // Measures the caption in the bold 9-unit font expected of the printed header. Hinting is off
    // so that widths are not rounded to a screen's pixels.
    const QFontMetricsF bold([&] {
        QFont f = o.grid.layout().options.font;
        f.setPixelSize(9);
        f.setBold(true);
        f.setHintingPreference(QFont::PreferNoHinting);
        return f;
    }());
    struct Case {
        const char* name;
        bool fit;
        int extraColumns; // copies of Name added, to make the grid wider than the page
    };
    for (const Case c : {Case{"narrow grid, fit", true, 0}, Case{"narrow grid, as shown", false, 0},
                         Case{"wide grid, fit", true, 8}}) {
        SCOPED_TRACE(c.name);
        OrdersGrid g;
        // Each copy is 1500 twips, or 75 points, wide, so eight of them add 600 points to the
        // grid.
        for (int i = 0; i < c.extraColumns; ++i) {
            widgets::GridColumn* extra = g.grid.layout().addColumn(QStringLiteral("Extra %1").arg(i));
            extra->setDataField(QStringLiteral("Name"));
            extra->setCaption(QStringLiteral("Delivery Address %1").arg(i));
            extra->setWidth(1500);
        }
        g.grid.rebind();
        s.fitWidth = c.fit;
        const GridPrinter printer(g.grid, s, false);
        // Edges run from the left of the printable area in points, one more than there are
        // columns; the last is the width of the whole table.
        const std::vector<double>& edges = printer.columnEdges();
        if (c.fit)
            EXPECT_NEAR(edges.back(), page, 0.5) << "the columns fill the page's width";
        else
            EXPECT_LT(edges.back(), page * 0.75) << "the columns keep the grid's widths";
        const int shipped = g.shown(QStringLiteral("Active"));
        ASSERT_GE(shipped, 0);
        // "Shipped" never shrinks below its caption where the page has room for it.
        EXPECT_GE(edges[size_t(shipped) + 1] - edges[size_t(shipped)], bold.horizontalAdvance("Shipped") + 4);
        if (c.extraColumns > 0) {
            EXPECT_GT(printer.headerLineCount(), 1) << "captions wrap instead of running into each other";
            // QImage::save() does not create missing folders.
            QDir().mkpath(QStringLiteral(QZ_SCREENSHOT_DIR));
            pageImage(printer, 1).save(QStringLiteral(QZ_SCREENSHOT_DIR "/grid_print_wide_grid.png"));
        }
    }
}

// Reads the check boxes from the painted page itself, by counting dark pixels in single cells, and
// the totals and footers from the printer and the grid.
TEST(GridPrinter, ChecksTotalsAndPageNumbersAsTheGridShowsThem) {
    OrdersGrid o;
    GridPrinterSettings s;
    s.footer[1] = QStringLiteral("Dec 13, 2026");
    const GridPrinter printer(o.grid, s, false);
    ASSERT_EQ(printer.rowCount(), 130 + 1) << "the rows and the totals row";
    ASSERT_GT(printer.pageCount(), 2);
    const int last = printer.pageCount();
    // The middle part comes from the settings; the third, left empty there, comes from the grid's
    // page handler.
    EXPECT_EQ(printer.pageFooter(2),
              (QStringList{QString(), QStringLiteral("Dec 13, 2026"), QStringLiteral("2 / %1").arg(last)}));
    EXPECT_EQ(o.grid.totalText(o.grid.column("Amount")->index()).left(7), QStringLiteral("Total: "));

    // Row 3 of the first page is shipped (id 3), rows 2 and 4 are not: a box each, ticked
    // only on row 3; no "True" or "False" is printed.
    const QRectF body = s.page.paintRect(QPageLayout::Point);
    const std::vector<double>& edges = printer.columnEdges();
    const int shipped = o.shown(QStringLiteral("Active"));
    // The cell of a row on page 1, counted from 1, with header lines and rows each 14 points high.
    // Under a one-line header, row 3 starts 14 + 28 = 42 points below the top of the body. A
    // changed row height in the printer has to be followed here.
    auto checkCell = [&](int row) {
        return QRectF(body.left() + edges[size_t(shipped)],
                      body.top() + 14 * printer.headerLineCount() + 14 * (row - 1),
                      edges[size_t(shipped) + 1] - edges[size_t(shipped)], 14);
    };
    const int empty = inkIn(printer, 1, checkCell(2)), ticked = inkIn(printer, 1, checkCell(3));
    EXPECT_GT(empty, 8) << "an empty box";
    EXPECT_GT(ticked, empty + 4) << "a ticked box";
    // Exact equality holds because rows 2 and 4 lie 28 points apart, a whole 56 pixels, so the
    // same box falls on the pixels in the same way.
    EXPECT_EQ(inkIn(printer, 1, checkCell(4)), empty);

    // A print of some rows leaves the totals of all rows out.
    QAbstractItemView* view = o.grid.tableView();
    view->selectionModel()->select(view->model()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    view->selectionModel()->select(view->model()->index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_EQ(GridPrinter(o.grid, s, true).rowCount(), 2);
}

TEST(GridPrintPreview, ShowsTheFittedPageWithItsTotalAndNumber) {
    // Thirty rows, few enough to stay on one page even with the group headers added below.
    OrdersGrid o(30);
    o.grid.addGroup(o.grid.column("City")->index());
    o.grid.expandAll();
    GridPrinterSettings s;
    s.header[0] = QStringLiteral("Fenwick Ltd\nOrders");
    s.footer[1] = QStringLiteral("Dec 13, 2026");
    widgets::GridPrintPreview preview;
    preview.resize(900, 1000);
    preview.setPrinter(std::make_unique<GridPrinter>(o.grid, s, false));
    preview.show();
    // Lets the shown preview lay itself out and paint before the screenshot is taken.
    QApplication::processEvents();
    EXPECT_EQ(preview.pageCount(), 1);
    // value() yields an empty string for a missing entry, so a short list fails the comparison
    // instead of stopping the program.
    EXPECT_EQ(preview.printer()->pageFooter(1).value(2), QStringLiteral("1 / 1"));
    gridtest::screenshot(&preview, QStringLiteral("grid_print_preview"));
}
