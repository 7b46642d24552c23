// Resizing a built record form, and its body background on rendered images: the
// watermark's styles, the gradient, the prompts' colour override. Screenshots
// build/screenshots/frmSingle-watermark-tiled.png and frmSingle-gradient.png.
#include "RecordCycleFixture.h"

#include "core/FieldKinds.h"
#include "platform/widgets/tabs/TabStrip.h"
#include "platform/win/OleColor.h"
#include "recordform/form/FormBody.h"

#include <QApplication>
#include <QBuffer>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>

using namespace cycletest;
using recordform::frmSingle;

namespace {

// The index found by field name is the same one that design() uses for aFieldInfo, so both helpers
// speak of the same control.
recordform::FormControl* formResizeControlOf(frmSingle* f, const QString& name) {
    return f->controls().ControlOf(f->oGlobalEnv()->IXGetArrayIndexByRealFieldName(name));
}

// Controls report their place in twips, 15 to a pixel here: 40 pixels of extra form height appear
// as 600.
QRect twips(const recordform::FormControl* c) { return {c->Left(), c->Top(), c->Width(), c->Height()}; }

// aFieldInfo keeps the place given by the catalog and is not touched by resizing, so it serves as
// the fixed reference before and after each resize.
QRect design(frmSingle* f, const QString& name) {
    const auto& fi = f->controls().aFieldInfo[size_t(f->oGlobalEnv()->IXGetArrayIndexByRealFieldName(name))];
    return {fi.nLeft, fi.nTop, fi.nWidth, fi.nHeight};
}

// A row of type "F" opens a tab page, and column 11 holds the page number. Fields are put on a
// later page by giving them the same number in that column.
Row tabRow(int page, const QString& caption) {
    return {{3, ""},     {4, caption}, {14, "F"},    {11, QString::number(page)},
            {24, "100"}, {25, "0"},    {27, "7000"}, {26, "3000"}};
}

// The widget's own background, without its children.
QImage background(QWidget* w) {
    // The image starts black, so a pixel the widget does not paint stays black and matches none of
    // the colours the tests look for.
    QImage img(w->size(), QImage::Format_RGB32);
    img.fill(Qt::black);
    w->render(&img, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    return img;
}

// Gradient steps are rounded, so each channel may be off by 3: 100 against 103 passes, 100 against
// 104 does not.
bool near(QColor a, QColor b, int by = 3) {
    return std::abs(a.red() - b.red()) <= by && std::abs(a.green() - b.green()) <= by &&
        std::abs(a.blue() - b.blue()) <= by;
}

// 16 by 16 pixels in four quarters of their own colour.
QImage quarters() {
    // Four different colours let a single pixel tell which quarter it came from: (3, 3) is red,
    // (12, 3) green, (3, 12) blue and (12, 12) yellow.
    QImage img(16, 16, QImage::Format_RGB32);
    QPainter p(&img);
    p.fillRect(0, 0, 8, 8, QColor(200, 0, 0));
    p.fillRect(8, 0, 8, 8, QColor(0, 160, 0));
    p.fillRect(0, 8, 8, 8, QColor(0, 0, 180));
    p.fillRect(8, 8, 8, 8, QColor(250, 250, 0));
    return img;
}

// PNG loses nothing, so colours read from the rendered form can be compared exactly with those of
// quarters().
QByteArray png(const QImage& img) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    return bytes;
}

// Opens a form over hand-written rows, with or without a body watermark. Settings go into the
// inherited general list, which has to be filled before openWith builds the environment from it.
class FormRuntime : public Cycle {
protected:
    frmSingle* openWith(const QList<Row>& rows, const QString& watermarkStyle = QString(), bool watermark = false) {
        if (watermark)
            general << std::pair<int, QString>{64, "5"} << std::pair<int, QString>{65, watermarkStyle};
        // The style settings must be in general by now. The picture itself is handed to the
        // environment afterwards, but still before the form opens and builds its background.
        auto env = makeEnv(rows);
        if (watermark)
            env->setOBodyWatermark(png(quarters()));
        ado::Recordset rs = records();
        return open(env, rs, false);
    }
};

TEST_P(FormRuntime, GrowingMovesTheFieldsAfterTheMemoAndResizingBackRestoresTheDesign) {
    QPointer<frmSingle> f = openWith({field("Name", "A", 300), with(field("Notes", "E", 700), {{26, "1200"}}),
                                      field("City", "A", 2100), field("Qty", "N", 2500)});
    ASSERT_TRUE(f);
    // Resizes while the form was built changed nothing: every control stands as designed.
    for (const char* name : {"Name", "Notes", "City", "Qty"})
        EXPECT_EQ(twips(formResizeControlOf(f, name)), design(f, name)) << name;
    // The sizes below are all built plus or minus an offset, so each expectation counts from the
    // design and not from the previous resize.
    const QSize built = f->size();

    f->resize(built + QSize(0, 40)); // 600 twips taller
    // The memo alone takes the extra height by moving its bottom edge. City and Qty lie below it
    // and move down whole, City from 2100 to 2700, while Name lies above it and stays.
    EXPECT_EQ(twips(formResizeControlOf(f, "Notes")), design(f, "Notes").adjusted(0, 0, 0, 600));
    EXPECT_EQ(twips(formResizeControlOf(f, "City")), design(f, "City").translated(0, 600));
    EXPECT_EQ(twips(formResizeControlOf(f, "Qty")), design(f, "Qty").translated(0, 600));
    EXPECT_EQ(twips(formResizeControlOf(f, "Name")), design(f, "Name"));

    f->resize(built + QSize(60, 40)); // and 900 wider
    // Extra width goes to the memo as well: 60 pixels are 900 twips on its right edge, with the
    // 600 of height kept.
    EXPECT_EQ(twips(formResizeControlOf(f, "Notes")), design(f, "Notes").adjusted(0, 0, 900, 600));

    // Below the design size the registered size and place are the floor; the container
    // shrinks and scrolls, and is scrolled back before the next resize.
    f->resize(built - QSize(80, 60));
    for (const char* name : {"Name", "Notes", "City", "Qty"})
        EXPECT_EQ(twips(formResizeControlOf(f, name)), design(f, name)) << name;
    QScrollBar* scroll = f->pageContainer()->verticalScrollBar();
    ASSERT_GT(scroll->maximum(), 0);
    scroll->setValue(scroll->maximum());
    // This size is still 50 pixels short of the built height, so the form stays below its design
    // while the scroll bar goes from its maximum back to 0.
    f->resize(built - QSize(80, 50));
    EXPECT_EQ(scroll->value(), 0);

    // Growing and returning in two steps must land exactly on the design, so no rounding or
    // leftover offset may pile up from one resize to the next.
    f->resize(built + QSize(30, 70));
    f->resize(built);
    for (const char* name : {"Name", "Notes", "City", "Qty"})
        EXPECT_EQ(twips(formResizeControlOf(f, name)), design(f, name)) << name;
    f->button(1)->click();
}

TEST_P(FormRuntime, ATiledWatermarkRepeatsOverThePagesAndTheStrip) {
    QPointer<frmSingle> f = openWith(
        {tabRow(1, "General"), field("Name", "A", 800), tabRow(2, "More"), with(field("City", "A", 800), {{11, "2"}})},
        "tiled", true);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->background()->style(), 2);
    const QImage page = background(f->pageContainer()->viewport());
    const QImage q = quarters();
    // One point in each quarter is read again at multiples of 16. For example (3, 3) plus (32, 48)
    // is (35, 51), which is (3, 3) again after taking whole tiles away.
    for (const QPoint at : {QPoint(3, 3), QPoint(12, 3), QPoint(3, 12), QPoint(12, 12)})
        for (const QPoint step : {QPoint(0, 0), QPoint(16, 0), QPoint(32, 48), QPoint(160, 96)})
            EXPECT_EQ(page.pixelColor(at + step), q.pixelColor(at)) << at.x() << "," << at.y();
    // The strip tiles from its own top left corner: (40, 100) falls on (8, 4) within a tile, which
    // is the green quarter.
    EXPECT_EQ(background(f->tabStrip()).pixelColor(40, 100), q.pixelColor(40 % 16, 100 % 16));
    // The container and the strip follow the form, the picture stays tiled over them.
    const QSize box = f->pageContainer()->size(), strip = f->tabStrip()->size();
    f->resize(f->size() + QSize(64, 48));
    EXPECT_EQ(f->pageContainer()->size(), box + QSize(64, 48));
    EXPECT_EQ(f->tabStrip()->size(), strip + QSize(64, 48));
    const QImage grown = background(f->pageContainer()->viewport());
    // This point lies 3 pixels inside the bottom right corner. The check on its x shows that it is
    // in the part gained by growing, so the background must have been painted anew there.
    const QPoint far(grown.width() - 3, grown.height() - 3);
    EXPECT_GT(far.x(), box.width());
    EXPECT_EQ(grown.pixelColor(far), q.pixelColor(far.x() % 16, far.y() % 16));
    shoot(f, "frmSingle-watermark-tiled");
    f->button(1)->click();
}

TEST_P(FormRuntime, OtherStylesCentreTheWatermark) {
    // A named centre style, an empty one and an unknown word all end up centred; tiling has to be
    // asked for.
    for (const QString style : {"CENTERED", "", "Mosaic"}) {
        // openWith appends its settings, so those of the previous pass have to go or the list
        // would hold two styles.
        general.clear();
        QPointer<frmSingle> f = openWith({field("Name", "A", 300)}, style, true);
        ASSERT_TRUE(f);
        const QImage page = background(f->pageContainer()->viewport());
        // The 16 pixel picture reaches 8 pixels to each side of the centre. Points 4 pixels away
        // sit in the middle of a quarter and keep their colour if the centre is rounded by one
        // pixel.
        const QPoint c = QRect(QPoint(0, 0), page.size()).center();
        EXPECT_EQ(page.pixelColor(c + QPoint(-4, -4)), QColor(200, 0, 0)) << style.toStdString();
        EXPECT_EQ(page.pixelColor(c + QPoint(4, 4)), QColor(250, 250, 0)) << style.toStdString();
        EXPECT_NE(page.pixelColor(2, 2), QColor(200, 0, 0)) << style.toStdString(); // not tiled
        f->button(1)->click();
    }
}

TEST_P(FormRuntime, WithoutAWatermarkTheGradientRunsFromTheButtonFaceToTheLightColour) {
    const QPalette pal = QApplication::palette();
    const QColor face = win::OleToColor(win::vbButtonFace, pal);
    const QColor light = recordform::GradientEndColor(face, pal.color(QPalette::Light));
    // This one face colour has an end colour of its own, (233, 234, 233). The ordinary grey on the
    // next line gets the light colour passed in.
    EXPECT_EQ(recordform::GradientEndColor(QColor(224, 223, 227), Qt::white), QColor(233, 234, 233));
    EXPECT_EQ(recordform::GradientEndColor(QColor(200, 200, 200), Qt::white), QColor(Qt::white));
    // The picture is 100 by 400 whatever the colours. Its top row is near the first colour, within
    // the tolerance, and its last row is exactly the second.
    const QImage picture = recordform::GradientPicture(QColor(100, 100, 100), QColor(200, 220, 240));
    EXPECT_EQ(picture.size(), QSize(100, 400));
    EXPECT_TRUE(near(picture.pixelColor(50, 0), QColor(100, 100, 100)));
    EXPECT_EQ(picture.pixelColor(50, 399), QColor(200, 220, 240));

    general << std::pair<int, QString>{66, "True"} << std::pair<int, QString>{67, "255"}; // red prompts
    QPointer<frmSingle> f = openWith({tabRow(1, "General"), field("Name", "A", 800), field("City", "A", 1200),
                                      tabRow(2, "More"), with(field("Qty", "N", 800), {{11, "2"}})});
    ASSERT_TRUE(f);
    // Viewport and strip differ in height, yet each must run through the whole gradient, from the
    // face colour in its first row to the light colour in its last.
    for (QWidget* w : {static_cast<QWidget*>(f->pageContainer()->viewport()), static_cast<QWidget*>(f->tabStrip())}) {
        const QImage img = background(w);
        EXPECT_TRUE(near(img.pixelColor(img.width() / 2, 0), face))
            << img.pixelColor(img.width() / 2, 0).name().toStdString();
        EXPECT_TRUE(near(img.pixelColor(img.width() / 2, img.height() - 1), light));
    }
    // The prompts take the body colour; the fields keep theirs.
    const auto& fc = f->controls();
    for (qint32 i = 0; i < fc.nFieldInfoCount; ++i) {
        recordform::FormControl* c = fc.ControlOf(i);
        // An entry in the field list need not have a control, and those without one have no colour
        // to check.
        if (!c)
            continue;
        if (fc.aFieldInfo[size_t(i)].nKind == modMain::kindPrompt) {
            // An OLE colour keeps red in its lowest byte, so the setting 255 is the pure red
            // expected in the widget's palette.
            EXPECT_EQ(c->ForeColor(), 255u);
            EXPECT_EQ(c->widget()->palette().color(QPalette::WindowText), QColor(255, 0, 0));
        } else {
            EXPECT_NE(c->ForeColor(), 255u);
        }
    }
    EXPECT_EQ(f->tabStrip()->tabBar()->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    // The selected tab in the second colour and the bold second font.
    widgets::TabStrip* strip = f->tabStrip();
    EXPECT_TRUE(strip->selectedLook());
    EXPECT_EQ(strip->selectedForeColor(), QColor(255, 0, 0));
    EXPECT_TRUE(strip->selectedFont().bold());
    EXPECT_FALSE(strip->tabBar()->font().bold()) << "the other tabs keep the first font";
    // Drawn so: the bold caption covers more pixels in the body colour than the plain one.
    auto captionInk = [strip] {
        // The first tab is the selected one. Its drawn image is searched for reddish pixels, with
        // limits loose enough to count partly blended letter edges as well.
        const QRect first = strip->tabBar()->tabRect(0);
        const QImage bar = strip->tabBar()->grab().toImage();
        int ink = 0;
        for (int x = first.left(); x <= first.right(); ++x)
            for (int y = first.top(); y <= first.bottom(); ++y)
                if (const QColor c = bar.pixelColor(x, y); c.red() > 150 && c.green() < 110 && c.blue() < 110)
                    ++ink;
        return ink;
    };
    const int bold = captionInk();
    // The same caption is measured bold and then plain on the same strip, so the comparison does
    // not depend on the font or style of the machine. Bold is set again before the screenshots.
    strip->setSelectedFontBold(false);
    EXPECT_GT(bold, captionInk());
    strip->setSelectedFontBold(true);
    shoot(f, "frmSingle-gradient");
    shoot(strip, "frmSingle-tabstrip-selected-bold");
    f->button(1)->click();
}

INSTANTIATE_TEST_SUITE_P(Engines, FormRuntime, ::testing::Values(Engine::Sqlite),
                         [](const auto& info) { return adotest::engineName(info.param).toStdString(); });

} // namespace
