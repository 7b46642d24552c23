// Grid printing: the rows taken (all or the selected), pages as the preview and the
// printer see them, the job name, and the preview's page notifications.
#include "GridFixtures.h"

#include "platform/widgets/grid/GridPrintPreview.h"
#include "platform/widgets/grid/GridPrinter.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>

using widgets::GridControl;
using widgets::GridPrinter;
using widgets::GridPrinterSettings;

TEST(GridPrinter, AllOrSelectedRowsOverPagesThatPrintAsPreviewed)
{
    auto src = gridtest::people(130);
    GridControl g;
    g.resize(700, 400);
    g.setRecordset(src.get());
    g.options().multiSelect = true;
    g.applyOptions();
    g.show();
    GridPrinterSettings s;
    s.header[0] = QStringLiteral("Acme\r\nAll People");
    s.jobName = QStringLiteral("All People");
    const GridPrinter all(g, s, false);
    EXPECT_EQ(all.rowCount(), 130);
    EXPECT_EQ(all.settings().header[0], QStringLiteral("Acme\nAll People"));
    EXPECT_GT(all.pageCount(), 2);

    QAbstractItemView* view = g.tableView();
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
    info.start(QStringLiteral("pdfinfo"), {pdf});
    info.waitForFinished(30000);
    const QString out = QString::fromUtf8(info.readAllStandardOutput());
    EXPECT_TRUE(out.contains(QStringLiteral("Pages:           %1").arg(all.pageCount()))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("Title:           All People"))) << out.toStdString();
}

TEST(GridPrintPreview, TellsPaginationAndPages)
{
    auto src = gridtest::people(130);
    GridControl g;
    g.setRecordset(src.get());
    widgets::GridPrintPreview preview;
    QSignalSpy started(&preview, &widgets::GridPrintPreview::paginationStarted);
    QSignalSpy changed(&preview, &widgets::GridPrintPreview::pageChanged);
    QSignalSpy close(&preview, &widgets::GridPrintPreview::closeRequested);
    preview.setPrinter(std::make_unique<GridPrinter>(g, GridPrinterSettings(), false));
    EXPECT_EQ(started.count(), 1);
    EXPECT_EQ(preview.currentPage(), 1);
    preview.goToPage(99);
    EXPECT_EQ(preview.currentPage(), preview.pageCount());
    EXPECT_GE(changed.count(), 2);
    preview.cmdClose->click();
    EXPECT_EQ(close.count(), 1);
}
