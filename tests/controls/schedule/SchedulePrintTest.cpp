// Print preview of the schedule control: the picture handed to the print window, the page's
// orientation and header, the restored view, and the PDF written from the window.
#include "controls/schedule/Schedule.h"
#include "controls/schedule/ScheduleDates.h"
#include "controls/schedule/frmPrint.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStandardPaths>
#include <QStyle>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// 2024 is a leap year, so adding 365 gives December 31 and the range holds 366 days.
const double kSchedulePrintJan1 = ScheduleDates::fromDate(QDate(2024, 1, 1));

struct Printed {
    Schedule c;
    explicit Printed(int mode) {
        c.InitProperties();
        c.setAttribute(Qt::WA_DontShowOnScreen);
        c.setAutoRedraw(false);
        c.SetMinMaxDate(kSchedulePrintJan1, kSchedulePrintJan1 + 365);
        c.setStartTime(QStringLiteral("8:00"));
        c.setDayLength(12);
        c.setTitle(QStringLiteral("Clinic"));
        c.setViewMode(mode);
        c.setColumnWidth(100);
        // The scroll bars take their thickness from the style. Adding it to the size leaves 856 x
        // 500 for the drawn surface whatever style is in use.
        const int bar = c.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &c);
        c.resize(856 + bar, 500 + bar);
        c.show();
        c.ScheduleItems()->AddSpecial(1, kSchedulePrintJan1 + 1, QString(), 9.0 / 24, 60, QStringLiteral("Dentist"), QString(),
                                      QString(), 0);
        // The defaults are applied after the settings and appointments are in place and before
        // drawing is switched on.
        c.IsLoadedNowSetDefaults();
        c.setAutoRedraw(true);
        c.Refresh();
    }
    // There is one print window, found through frmPrint::existing and not owned by this struct.
    // Deleting it here, before the control is destroyed, lets the next test start without it.
    ~Printed() {
        if (frmPrint* w = frmPrint::existing())
            delete w;
    }
};

TEST(SchedulePrint, PreviewPrintsTheEnlargedGridAndRestoresTheView) {
    Printed v(1);
    ASSERT_TRUE(v.c.HScroll()->isVisible());
    ASSERT_TRUE(v.c.VScroll()->isVisible());
    // The size on screen is kept for comparison: the preview draws a larger picture from the same
    // control and must then put the size and both scroll bars back.
    const QSize before = v.c.picScreen()->size();
    v.c.PrintPreview();
    frmPrint* window = frmPrint::existing();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Print Schedule"));
    EXPECT_EQ(window->picture().width(), 864);
    EXPECT_GT(window->picture().height(), before.height());
    EXPECT_EQ(window->printer()->pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_EQ(v.c.picScreen()->size(), before);
    EXPECT_TRUE(v.c.HScroll()->isVisible());
    EXPECT_TRUE(v.c.VScroll()->isVisible());
    v.c.PrintPreview();
    // A second preview must reuse the window, so the pointer has to stay the same.
    EXPECT_EQ(frmPrint::existing(), window); // one window, reused
    QDir().mkpath(QStringLiteral(QZ_SCREENSHOT_DIR));
    window->showNormal();
    EXPECT_TRUE(window->grab().toImage().save(QStringLiteral(QZ_SCREENSHOT_DIR "/schedule-print.png")));
}

TEST(SchedulePrint, PdfOfADayViewIsOneLandscapePageAndTheListPrintsPortrait) {
    // pdfinfo is optional. When it is not installed the path is empty, and just the result of
    // SavePdf is checked.
    const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    Printed v(3);
    v.c.PrintPreview();
    // The folder and the PDF in it are removed when the test ends.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("view3.pdf"));
    ASSERT_TRUE(frmPrint::existing()->SavePdf(path));
    if (!pdfinfo.isEmpty()) {
        QProcess info;
        info.start(pdfinfo, {path});
        ASSERT_TRUE(info.waitForFinished());
        const QString out = QString::fromUtf8(info.readAllStandardOutput());
        // The line end in the pattern keeps counts such as 10 or 12 from passing as 1.
        EXPECT_TRUE(out.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n")))) << out.toStdString();
        const QRegularExpressionMatch size =
            QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+)")).match(out);
        ASSERT_TRUE(size.hasMatch()) << out.toStdString();
        // The two captured numbers are width and height, so a larger first one means a landscape
        // page in the file itself, not just in the printer's settings.
        EXPECT_GT(size.captured(1).toDouble(), size.captured(2).toDouble()); // landscape
    }
    // The same window now receives a list view, so its printer must turn from landscape to
    // portrait instead of keeping the earlier layout.
    v.c.setViewMode(8);
    v.c.Refresh();
    v.c.PrintPreview();
    EXPECT_EQ(frmPrint::existing()->printer()->pageLayout().orientation(), QPageLayout::Portrait);
    EXPECT_FALSE(frmPrint::existing()->picture().isNull());
}

} // namespace
