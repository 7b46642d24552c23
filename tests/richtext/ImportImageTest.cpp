// The picture tool: imports that add pages, the scanner, the PDF view and deleting.
#include "core/SessionState.h"
#include "grid/CellPictures.h"
#include "platform/imaging/Imaging.h"
#include "platform/win/Shell.h"
#include "richtext/frmImportImage.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QImageWriter>
#include <QListWidget>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

using richtext::frmImportImage;

namespace {

// The format has no alpha channel, so every pixel reads back opaque and can be compared directly
// with qRgb() or QColor::rgb().
QImage filled(int w, int h, QColor colour) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// The writer works through the open buffer into bytes, so the picture is encoded in memory and can
// serve both as a field's content and as a file to import.
QByteArray png(int w, int h, QColor colour) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "png").write(filled(w, h, colour));
    return bytes;
}

// Page i takes colours[i % 4], so a test can tell the pages apart by one pixel: page 2 is blue,
// and a fifth page would be red again.
QByteArray tiffPages(int n) {
    imaging::Picture pages;
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow};
    for (int i = 0; i < n; ++i)
        pages.append(imaging::Picture::fromImage(filled(80, 60, colours[i % 4])));
    return pages.write(imaging::Coder::Tiff);
}

// pdfinfo's "Key: value" lines.
QMap<QString, QString> pdfInfo(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {path});
    // Waits at most 20 seconds. If the program can't be started the output is empty, the look-ups
    // give empty strings and the caller's expectations fail instead of the test crashing.
    p.waitForFinished(20000);
    QMap<QString, QString> info;
    // Each line is cut at its first colon, so a value that itself holds colons, such as a time of
    // day, stays whole.
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split('\n'))
        info.insert(line.section(':', 0, 0).trimmed(), line.section(':', 1).trimmed());
    return info;
}

// Each test gets a new fixture and with it a new, empty folder. ShowForm works on the caller's
// byte array in place, so the helpers check or hand back the field as well as the result.
class ImportImage : public ::testing::Test {
protected:
    // Opening for writing truncates, so a name can be used again within a test. The file is closed
    // when f goes out of scope, so all its bytes are on disk before the form reads the path.
    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }
    // The answer to the Open dialog has to be queued before ShowForm, because the dialog is asked
    // for inside that call. The field is both input and output: what it holds decides whether the
    // file is taken as it is or added as a page.
    bool import(QByteArray& field, const QByteArray& file, const char* name = "in.png") {
        qztest::dialogs().expect(QStringLiteral("Open"), write(QString::fromLatin1(name), file));
        return frmImportImage().ShowForm(0, frmImportImage::ImportFile, nullptr, field);
    }
    // Views the field; the paths the desktop was asked to open.
    QStringList view(const QByteArray& field) {
        QStringList opened;
        // The opener stands in for the desktop and returns true, as if a viewer had started. It
        // holds a reference to the local list, so it must be taken out again before this function
        // returns.
        win::setDesktopOpener([&](const QUrl& u) {
            opened << u.toLocalFile();
            return true;
        });
        QByteArray copy = field;
        // Viewing reports false because nothing was changed, and the comparison below checks the
        // same for the bytes themselves.
        EXPECT_FALSE(frmImportImage().ShowForm(0, frmImportImage::ViewImage, nullptr, copy));
        win::setDesktopOpener(nullptr);
        EXPECT_EQ(copy, field);
        return opened;
    }
    QTemporaryDir dir;
};

} // namespace

TEST_F(ImportImage, ImportsKeepAFirstPictureAndAddFurtherPages) {
    const QByteArray first = png(60, 40, Qt::darkCyan);
    QByteArray field;
    ASSERT_TRUE(import(field, first));
    EXPECT_EQ(field, first) << "a one-page picture is kept byte for byte";

    // The field now holds a picture, so this import has to turn a single PNG into a two-page TIF
    // rather than replace what is there.
    ASSERT_TRUE(import(field, png(30, 20, Qt::red), "second.png"));
    modMain::LoadedPicture loaded = modMain::LoadPicture(field);
    EXPECT_EQ(loaded.type, QStringLiteral("TIF"));
    ASSERT_EQ(loaded.pages.pageCount(), 2);
    EXPECT_EQ(loaded.pages.page(0).pixel(2, 2), QColor(Qt::darkCyan).rgb()) << "TIF pages are lossless";
    // Pages keep their own sizes: 30 x 20 stands beside a first page of 60 x 40 without being
    // scaled to it.
    EXPECT_EQ(loaded.pages.size(1), QSize(30, 20));
    EXPECT_TRUE(loaded.description.endsWith(QStringLiteral(" kb.  2 Images.")));

    // A field cleared to one zero byte takes the next picture as it is.
    QByteArray cleared(1, '\0');
    // A single zero byte is also what DeleteImage leaves behind, so importing after a delete has
    // to treat it like an empty field and not as a picture to add to.
    ASSERT_TRUE(import(cleared, first));
    EXPECT_EQ(cleared, first);
}

TEST_F(ImportImage, AMultiPageFileGoesThroughTheAddPagePath) {
    const QByteArray three = tiffPages(3);
    QByteArray field;
    ASSERT_TRUE(import(field, three, "three.tif"));
    const modMain::LoadedPicture loaded = modMain::LoadPicture(field);
    EXPECT_EQ(loaded.type, QStringLiteral("TIF"));
    EXPECT_EQ(loaded.pages.pageCount(), 3);
    // Page numbers count from zero, so page 2 is the third one, which tiffPages filled with
    // colours[2], blue. This shows that the order of the pages survives.
    EXPECT_EQ(loaded.pages.page(2).pixel(1, 1), qRgb(0, 0, 255));

    // GIF and JPEG fields are read by the standard reader ("BMP") and become TIFs.
    QByteArray gif = imaging::Picture::fromImage(filled(20, 20, Qt::red)).write(imaging::Coder::Gif);
    // Makes sure the field really starts out as a GIF; otherwise the check for a TIF afterwards
    // would prove nothing about the conversion.
    ASSERT_TRUE(gif.startsWith("GIF8"));
    ASSERT_TRUE(import(gif, png(20, 20, Qt::blue)));
    // A TIFF file begins with its byte order, II for little-endian or MM for big-endian, and
    // either is accepted here.
    EXPECT_TRUE(gif.startsWith("II") || gif.startsWith("MM"));
    EXPECT_EQ(modMain::LoadPicture(gif).pages.pageCount(), 2);
    QByteArray jpeg = imaging::Picture::fromImage(filled(20, 20, Qt::red)).encodeJpeg(90);
    ASSERT_TRUE(import(jpeg, png(20, 20, Qt::blue)));
    EXPECT_TRUE(jpeg.startsWith("II") || jpeg.startsWith("MM"));
    EXPECT_EQ(modMain::LoadPicture(jpeg).pages.pageCount(), 2);
}

// A picture the reader takes but the imaging engine cannot hold (6000 x 6000 is over its
// memory limit): it goes into an empty field as it is, and never costs another picture.
TEST_F(ImportImage, APictureBeyondTheEnginesLimitsIsKeptOrRefusedWhole) {
    const QByteArray big = png(6000, 6000, Qt::darkGreen);
    // Both assertions are preconditions: the reader must accept the picture and the engine must
    // refuse it. At 6000 x 6000 it has 36 million pixels, or 144 million bytes at four bytes each.
    // If the engine came to hold that much, the test would stop here and need a larger size.
    ASSERT_FALSE(modMain::LoadPicture(big).image.isNull());
    ASSERT_TRUE(imaging::Picture::fromImage(filled(6000, 6000, Qt::darkGreen)).isNull());
    QByteArray field;
    ASSERT_TRUE(import(field, big, "big.png"));
    EXPECT_EQ(field, big);

    const QByteArray small = png(30, 20, Qt::red);
    struct Case {
        const char* what;
        QByteArray field, file;
    };
    // Both orders are tried, since the oversized picture can be the new file or the one already
    // stored. In either case a page has to be added, which needs the engine, so the import is
    // refused.
    for (const Case& c :
         {Case{"a big page added to a picture", small, big}, Case{"a page added to a big picture", big, small}}) {
        // Works on a copy, so that c.field remains the reference for the comparison after the
        // call.
        QByteArray bytes = c.field;
        qztest::dialogs().expect(QStringLiteral("Open"), write(QStringLiteral("add.png"), c.file));
        qztest::dialogs().expectMsgBox();
        EXPECT_FALSE(frmImportImage().ShowForm(0, frmImportImage::ImportFile, nullptr, bytes)) << c.what;
        EXPECT_EQ(bytes, c.field) << c.what << ": the field keeps its picture";
        // Stops before last() is called on an empty list, which would not be valid.
        ASSERT_FALSE(qztest::dialogs().messages().isEmpty()) << c.what;
        EXPECT_EQ(qztest::dialogs().messages().last(),
                  QStringLiteral("The pictures are too large to be kept as pages of one field."))
            << c.what;
    }
    // Every queued answer must have been used, so a dialog that failed to appear is caught as well
    // as one with the wrong text.
    EXPECT_TRUE(qztest::dialogs().allAnswered());
}

TEST_F(ImportImage, CancelTextAndDeleteChangeOnlyWhenMeant) {
    const QByteArray picture = png(10, 10, Qt::red);
    QByteArray field = picture;
    // An empty path is the answer of an Open dialog that was cancelled.
    qztest::dialogs().expect(QStringLiteral("Open"), QString());
    EXPECT_FALSE(frmImportImage().ShowForm(0, frmImportImage::ImportFile, nullptr, field));
    EXPECT_EQ(field, picture);

    // A text file is refused both for an empty field and for one with a picture, because these
    // take different ways through the import.
    for (QByteArray start : {QByteArray(), picture}) {
        QByteArray bytes = start;
        qztest::dialogs().expect(QStringLiteral("Open"), write(QStringLiteral("notes.txt"), "just words\r\n"));
        qztest::dialogs().expectMsgBox();
        EXPECT_FALSE(frmImportImage().ShowForm(0, frmImportImage::ImportFile, nullptr, bytes));
        EXPECT_EQ(bytes, start);
        EXPECT_EQ(qztest::dialogs().messages().last(), QStringLiteral("The file is not a picture that can be read."));
    }

    // The same field is asked about twice: No must leave the picture, so that Yes still has
    // something to delete. Yes stores one zero byte rather than an empty array.
    qztest::dialogs().expectMsgBox(ui::vbNo);
    EXPECT_FALSE(frmImportImage().ShowForm(0, frmImportImage::DeleteImage, nullptr, field));
    EXPECT_EQ(field, picture);
    EXPECT_EQ(qztest::dialogs().messages().last(), QStringLiteral("Are you sure?"));
    qztest::dialogs().expectMsgBox(ui::vbYes);
    EXPECT_TRUE(frmImportImage().ShowForm(0, frmImportImage::DeleteImage, nullptr, field));
    EXPECT_EQ(field, QByteArray(1, '\0'));

    field = picture;
    // Numbers that name no action return false and leave the field alone. No answer is queued for
    // them, as no dialog is expected.
    EXPECT_FALSE(frmImportImage().ShowForm(0, 4, nullptr, field));
    EXPECT_FALSE(frmImportImage().ShowForm(0, -1, nullptr, field));
    EXPECT_EQ(field, picture);
    EXPECT_TRUE(qztest::dialogs().allAnswered());
}

TEST_F(ImportImage, ViewWritesOnePdfPagePerPicturePage) {
    SessionState& s = Session();
    // Set before viewing because the PDF takes them up while it is written: user and company are
    // joined as the author, and the application's title becomes the document's title.
    s.gstrUser = QStringLiteral("ann");
    s.gstrCompanyName = QStringLiteral("Acme");
    s.gstrAppTitle = QStringLiteral("Harbour Office");
    const QStringList opened = view(tiffPages(4));
    ASSERT_EQ(opened.size(), 1);
    ASSERT_TRUE(QFileInfo(opened[0]).fileName().startsWith(QStringLiteral("~qz")));
    const auto info = pdfInfo(opened[0]);
    EXPECT_EQ(info.value("Pages"), "4");
    EXPECT_EQ(info.value("Author"), "ann, Acme");
    EXPECT_EQ(info.value("Title"), "Harbour Office");
    // 612 x 792 points is an upright Letter page, 8.5 by 11 inches at 72 points an inch.
    EXPECT_TRUE(info.value("Page size").startsWith("612 x 792")) << info.value("Page size").toStdString();
    const QString shots = QStringLiteral(QZ_SCREENSHOT_DIR);
    QDir().mkpath(shots);
    // Keeps a small rendering of the first page for looking at; its exit code is not checked. With
    // -singlefile no page number is added to the given name.
    QProcess::execute(
        QStringLiteral("pdftoppm"),
        {"-png", "-r", "40", "-f", "1", "-l", "1", "-singlefile", opened[0], shots + "/frmImportImage-pdf-page1"});

    // An empty, a cleared and an unreadable field each open nothing, and view() checks that they
    // stay as they were.
    EXPECT_TRUE(view(QByteArray()).isEmpty());
    EXPECT_TRUE(view(QByteArray(1, '\0')).isEmpty());
    EXPECT_TRUE(view(QByteArray("no picture at all")).isEmpty());

    // 400 x 200 px is 6000 x 3000 twips: 3120 twips in, 1440 down; 20 twips a point.
    const QStringList small = view(png(400, 200, Qt::blue));
    ASSERT_EQ(small.size(), 1);
    const QString rendered = dir.filePath(QStringLiteral("small"));
    // At 72 dots an inch one pixel is one point, so the positions below can be read as points on
    // the page.
    QProcess::execute(QStringLiteral("pdftoppm"), {"-png", "-r", "72", "-singlefile", small[0], rendered});
    const QImage page(rendered + QStringLiteral(".png"));
    // A failed rendering gives a null image, so the size is asserted before pixels are read.
    ASSERT_EQ(page.size(), QSize(612, 792));
    const auto isBlue = [&](int x, int y) { return qBlue(page.pixel(x, y)) > 200 && qRed(page.pixel(x, y)) < 60; };
    // The left top corner is at 3120 / 20 = 156 and 1440 / 20 = 72, and the picture is 300 x 150
    // points, so it ends at 456 and 222. These probes lie two points inside the corners, those
    // below two points outside one edge each.
    EXPECT_TRUE(isBlue(158, 74) && isBlue(454, 220));
    EXPECT_FALSE(isBlue(154, 74) || isBlue(158, 70) || isBlue(458, 220) || isBlue(454, 224));

    // 1000 pixels are 15000 twips, more than the 12240 across an upright page, and here the page
    // is expected to lie on its side.
    const QStringList wide = view(png(1000, 500, Qt::blue));
    ASSERT_EQ(wide.size(), 1);
    EXPECT_TRUE(pdfInfo(wide[0]).value("Page size").startsWith("792 x 612")) << "landscape";
}

TEST_F(ImportImage, ViewWithoutAPdfViewerSaysSoAndLeavesNoFile) {
    QStringList tried;
    // Returning false plays a desktop without a PDF program, while the path is still recorded so
    // that its removal can be checked.
    win::setDesktopOpener([&](const QUrl& u) {
        tried << u.toLocalFile();
        return false;
    });
    qztest::dialogs().expectMsgBox(ui::vbOK);
    QByteArray field = png(40, 30, Qt::red);
    EXPECT_FALSE(frmImportImage().ShowForm(0, frmImportImage::ViewImage, nullptr, field));
    win::setDesktopOpener(nullptr);
    ASSERT_EQ(tried.size(), 1);
    EXPECT_FALSE(QFile::exists(tried[0])) << "the unread PDF is removed";
    ASSERT_TRUE(qztest::dialogs().allAnswered()) << "no box told the user";
    EXPECT_EQ(qztest::dialogs().messages().last(),
              QStringLiteral("The picture could not be shown: no program is set up to open PDF files."));
}

TEST(PlacePicture, ShrinksAndCentres) {
    // Page and result are in twips, the picture in pixels of 15 twips. In the first case 400
    // pixels make 6000 twips, and (12240 - 6000) / 2 = 3120 is the left edge. In the fifth, 800 x
    // 1100 would be 12000 x 16500; it is shrunk by 0.96 to the page's height, giving 11520 x
    // 15840.
    const struct {
        QSize usable, pixels;
        QRect placed;
    } cases[] = {
        {{12240, 15840}, {400, 200}, {3120, 1440, 6000, 3000}}, // centred across, 1440 down
        {{15840, 12240}, {1000, 500}, {420, 1440, 15000, 7500}}, // on a landscape page
        {{12240, 15840}, {700, 1000}, {870, 420, 10500, 15000}}, // 840 left down: halved
        {{12240, 15840}, {2000, 1000}, {0, 1440, 12240, 6120}}, // as wide as the page
        {{12240, 15840}, {800, 1100}, {720, 0, 11520, 15840}}, // as high: 720 left across, against the right
        {{12240, 15840}, {700, 1100}, {1080, 0, 10080, 15840}}, // 2160 left across: centred
    };
    for (const auto& c : cases)
        EXPECT_EQ(frmImportImage::PlacePicture(c.usable, c.pixels), c.placed)
            << c.pixels.width() << "x" << c.pixels.height();
}

// SANE's "test" backend through a private configuration folder.
class ScannerImport : public ::testing::Test {
protected:
    // SANE reads the names of its backends from dll.conf, one a line. Listing just "test" gives
    // simulated scanners on any machine, and an empty list gives none, whatever is attached to the
    // host. The variable must be set before the form asks SANE for devices.
    void useDevices(bool any) {
        QFile conf(dir.filePath(QStringLiteral("dll.conf")));
        conf.open(QIODevice::WriteOnly);
        conf.write(any ? "test\n" : "");
        conf.close();
        qputenv("SANE_CONFIG_DIR", dir.path().toLocal8Bit());
    }
    // The environment belongs to the whole process, so the variable is removed again for the tests
    // that follow.
    void TearDown() override { qunsetenv("SANE_CONFIG_DIR"); }
    QTemporaryDir dir;
};

TEST_F(ScannerImport, ScanIntoAnEmptyFieldStoresAJpeg) {
    useDevices(true);
    QString shown;
    // ShowForm blocks while the chooser is open, so the timer is started first and fires inside
    // the chooser's event loop. If no chooser is found, shown stays empty and the title check
    // fails.
    QTimer::singleShot(100, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* chooser = qobject_cast<richtext::frmScanSource*>(w)) {
                shown = chooser->windowTitle();
                const QString shots = QStringLiteral(QZ_SCREENSHOT_DIR);
                QDir().mkpath(shots);
                chooser->grab().save(shots + "/frmScanSource.png");
                // Rows count from zero, so this picks the second source, not the first.
                chooser->list()->setCurrentRow(1);
                chooser->accept();
            }
    });
    QByteArray field;
    ASSERT_TRUE(frmImportImage().ShowForm(0, frmImportImage::ImportScanner, nullptr, field));
    EXPECT_EQ(shown, QStringLiteral("Select Source"));
    // FF D8 is the marker that opens every JPEG file.
    EXPECT_TRUE(field.startsWith("\xFF\xD8"));
    EXPECT_EQ(modMain::LoadPicture(field).type, QStringLiteral("BMP")) << "a JPEG is read by the standard reader";

    // A second scan adds a page.
    QTimer::singleShot(100, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* chooser = qobject_cast<richtext::frmScanSource*>(w))
                chooser->accept();
    });
    ASSERT_TRUE(frmImportImage().ShowForm(0, frmImportImage::ImportScanner, nullptr, field));
    EXPECT_EQ(modMain::LoadPicture(field).pages.pageCount(), 2);
}

TEST_F(ScannerImport, WithoutADeviceNothingChanges) {
    useDevices(false);
    QByteArray field = png(10, 10, Qt::red);
    const QByteArray before = field;
    // No timer is set to answer a chooser, so without a device the call has to come back by
    // itself, with the field's picture untouched.
    EXPECT_FALSE(frmImportImage().ShowForm(0, frmImportImage::ImportScanner, nullptr, field));
    EXPECT_EQ(field, before);
}
