// Picture fields' option links (import, scanner, view, delete) and the object field's
// import button on a record form, through to the written record.
#include "RecordCycleFixture.h"

#include "platform/vb/Variant.h"
#include "platform/win/Shell.h"
#include "recordform/editors/ObjectField.h"
#include "recordform/editors/PictureView.h"
#include "recordform/layout/ControlArrays.h"
#include "grid/CellPictures.h"
#include "richtext/frmImportImage.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace cycletest;
using recordform::EditFieldInfo;
using recordform::FormControl;
using recordform::frmSingle;

namespace {

// The buffer writes straight into bytes, so the array is complete as soon as save returns.
QByteArray pngBytes(QColor colour, QSize size = QSize(60, 40)) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Adds the columns that a form with several pictures and an object needs to the Cycle fixture, so
// each TEST_P here runs once on SQLite and once on PostgreSQL.
class PictureImport : public Cycle {
protected:
    void SetUp() override {
        Cycle::SetUp();
        // GTEST_SKIP in the base only leaves the base's SetUp. Without this check the ALTER
        // statements would run on a connection that was never opened.
        if (IsSkipped())
            return;
        // The base table has Pic alone, so the other binary columns are added here. pick gives the
        // first text on SQLite and the second on PostgreSQL, where the type is BYTEA.
        for (const char* column : {"Pic1", "Pic2", "Doc"})
            conn.Execute(db->pick(QStringLiteral("ALTER TABLE Customer ADD %1 BLOB").arg(column),
                                  QStringLiteral("ALTER TABLE Customer ADD %1 BYTEA").arg(column)));
    }

    // The file is closed, and so fully written, when the local QFile goes at the return. The
    // result is the full path, which a test hands to the scripted Open dialog.
    QString write(const QString& name, const QByteArray& bytes) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }

    // The form with three picture fields (the third on Pic) and an object field.
    frmSingle* openPictures() {
        // with appends its pairs, and makeEnv lets the last pair for a column win, so 3300 and
        // 1100 replace the 1500 and 315 that field gives. Tops 1200 apart leave room for a height
        // of 1100.
        auto tall = [](const QString& name, const QString& type, int y) {
            return with(field(name, type, y), {{24, "3300"}, {26, "1100"}});
        };
        // The order of the rows numbers the controls: Pic1, Pic2 and Pic become pictures 0, 1 and
        // 2, and the tests address the third one by these numbers.
        auto env = makeEnv({field("Name", "A", 300), tall("Pic1", "I", 700), tall("Pic2", "I", 1900),
                            tall("Pic", "I", 3100), tall("Doc", "L", 4300)});
        return open(env, records(), false);
    }
    // The reference points into the form's own array, so it must not be used once the form is
    // gone. The column has to be one of the form's fields, since the index is used as it comes.
    static EditFieldInfo& info(frmSingle* f, const char* name) {
        return f->controls().aFieldInfo[size_t(f->oGlobalEnv()->IXGetArrayIndexByRealFieldName(name))];
    }
    // The links of all pictures share one control array, four to a picture: import, scanner, view,
    // delete. Picture p and option o give 4 * p + o, so the third picture has 8 to 11 and its view
    // link is 4 * 2 + 2 = 10.
    static FormControl* link(frmSingle* f, qint32 i) {
        return f->controls().arrays().control(QStringLiteral("fldImageOpt"), i);
    }

    QTemporaryDir dir;
};

TEST_P(PictureImport, TheThirdPicturesLinksImportViewAndDeleteItsPicture) {
    QPointer<frmSingle> f = openPictures();
    ASSERT_TRUE(f && link(f, 11));
    EXPECT_EQ(link(f, 8)->as<QLabel>()->text(), QStringLiteral("Import File..."));
    const QByteArray picture = pngBytes(Qt::darkCyan);
    const QString file = write("sea.png", picture);

    qztest::dialogs().expect("Open", file);
    emit link(f, 8)->click();
    ASSERT_EQ(qztest::dialogs().calls().size(), 1);
    EXPECT_EQ(qztest::dialogs().calls()[0].text, QStringLiteral("Import"));
    EditFieldInfo& third = info(f, "Pic");
    EXPECT_EQ(third.bytImage, picture);
    EXPECT_TRUE(third.bImageChanged);
    EXPECT_EQ(third.strImageFile, QStringLiteral("PNG  ") + modMain::DescribeImage(1, picture));
    auto* view = f->controls().arrays().control(QStringLiteral("fldImage"), 2)->as<recordform::PictureView>();
    EXPECT_EQ(view->picture().size(), QSize(60, 40));
    // Only the view and delete links of the picture that was imported, 10 and 11, carry its
    // description; the other ten stay without a tooltip.
    for (qint32 i = 0; i < 12; ++i)
        EXPECT_EQ(link(f, i)->ToolTipText(), i == 10 || i == 11 ? third.strImageFile : QString()) << i;
    EXPECT_FALSE(info(f, "Pic2").bImageChanged);
    EXPECT_TRUE(link(f, 8)->Enabled());
    // A border style of 2 is what the link shows once its action has ended; the view step below
    // finds 1 while the action runs.
    EXPECT_EQ(link(f, 8)->get(QStringLiteral("BorderStyle")).toInt(), 2);
    shoot(f, QStringLiteral("frmSingle-pictures"));

    // Without a scanner the scanner link changes nothing.
    qputenv("SANE_CONFIG_DIR", dir.path().toLocal8Bit());
    // SANE now looks for its configuration in the test's own folder, which has none, so a scanner
    // attached to the machine cannot change the outcome.
    emit link(f, 9)->click();
    qunsetenv("SANE_CONFIG_DIR");
    EXPECT_EQ(third.bytImage, picture);

    f->button(2)->click();
    EXPECT_EQ(stored("Pic").toByteArray(), picture);
    EXPECT_FALSE(third.bImageChanged);

    // Viewing opens a private PDF of the picture and changes nothing; the link is
    // disabled while it runs.
    QList<QUrl> opened;
    bool disabledMeanwhile = false;
    // The opener runs inside the click, the one moment at which the link can be seen disabled. It
    // captures locals by reference, so it is taken out right after. Returning true says that an
    // application took the file.
    win::setDesktopOpener([&](const QUrl& u) {
        opened << u;
        disabledMeanwhile = !link(f, 10)->Enabled() && link(f, 10)->get(QStringLiteral("BorderStyle")).toInt() == 1;
        return true;
    });
    emit link(f, 10)->click();
    win::setDesktopOpener(nullptr);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(disabledMeanwhile);
    const QString pdf = opened[0].toLocalFile();
    EXPECT_TRUE(pdf.endsWith(QStringLiteral(".pdf")));
    EXPECT_TRUE(richtext::frmImportImage::viewedFiles().contains(pdf));
    QFile written(pdf);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.read(5) == "%PDF-");
    EXPECT_EQ(written.permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
    EXPECT_FALSE(third.bImageChanged);
    EXPECT_EQ(third.bytImage, picture);
    EXPECT_TRUE(link(f, 10)->Enabled());
    // A file no application took is removed at once, and the user is told why nothing opened.
    win::setDesktopOpener([&](const QUrl& u) {
        opened << u;
        return false;
    });
    qztest::dialogs().clear();
    qztest::dialogs().expectMsgBox(ui::vbOK);
    emit link(f, 10)->click();
    win::setDesktopOpener(nullptr);
    ASSERT_EQ(opened.size(), 2);
    EXPECT_FALSE(QFile::exists(opened[1].toLocalFile()));
    EXPECT_TRUE(QFile::exists(pdf));
    EXPECT_EQ(qztest::dialogs().messages(),
              QStringList{QStringLiteral("The picture could not be shown: no program is set up to open PDF files.")});

    // Deleting asks first; No keeps the picture, Yes leaves one zero byte.
    qztest::dialogs().clear();
    qztest::dialogs().expectMsgBox(ui::vbNo);
    emit link(f, 11)->click();
    ASSERT_EQ(qztest::dialogs().calls().size(), 1);
    EXPECT_EQ(qztest::dialogs().calls()[0].text, QStringLiteral("Are you sure?"));
    EXPECT_EQ(qztest::dialogs().calls()[0].title, QStringLiteral("Delete Confirmation"));
    EXPECT_EQ(qztest::dialogs().calls()[0].flags, ui::vbYesNo | ui::vbDefaultButton2 | ui::vbExclamation);
    EXPECT_EQ(third.bytImage, picture);
    EXPECT_FALSE(third.bImageChanged);
    qztest::dialogs().expectMsgBox(ui::vbYes);
    emit link(f, 11)->click();
    // The single zero byte marks the picture as cleared, and with the change flag set the next
    // write puts Null in the column.
    EXPECT_EQ(third.bytImage, QByteArray(1, '\0'));
    EXPECT_TRUE(third.bImageChanged);
    EXPECT_TRUE(view->picture().isNull());
    EXPECT_EQ(link(f, 10)->ToolTipText(), QString());

    // Viewing no picture opens nothing.
    win::setDesktopOpener([&](const QUrl& u) {
        opened << u;
        return true;
    });
    emit link(f, 10)->click();
    win::setDesktopOpener(nullptr);
    // The opener just used would have taken a file, so a count still at 2 proves that it was not
    // called.
    EXPECT_EQ(opened.size(), 2);
    f->button(2)->click();
    EXPECT_TRUE(vb::IsNull(stored("Pic"))); // a cleared picture is written as Null
    f->close();
}

TEST_P(PictureImport, TheObjectImportButtonEmbedsAChosenFile) {
    QPointer<frmSingle> f = openPictures();
    ASSERT_TRUE(f);
    FormControl* button = f->controls().arrays().control(QStringLiteral("cmdImportOLE"), 0);
    auto* container = f->controls().arrays().control(QStringLiteral("fldOLE"), 0)->as<recordform::ObjectField>();
    ASSERT_TRUE(button && container);
    ASSERT_FALSE(container->HasObject());

    qztest::dialogs().expect("Open", QString()); // cancelled
    emit button->click();
    ASSERT_EQ(qztest::dialogs().calls().size(), 1);
    EXPECT_EQ(qztest::dialogs().calls()[0].text, QStringLiteral("Select Object"));
    EXPECT_FALSE(container->HasObject());
    EXPECT_FALSE(container->DataChanged());

    const QString file = write("terms.odt", "the terms");
    qztest::dialogs().expect("Open", file);
    emit button->click();
    ASSERT_TRUE(container->HasObject());
    EXPECT_EQ(container->FileName(), QStringLiteral("terms.odt"));
    EXPECT_EQ(container->TypeName(), QStringLiteral("ODT"));
    EXPECT_TRUE(container->DataChanged());
    f->button(2)->click();
    QByteArray content;
    // The column holds a packed object and not the bare file, so the content is compared after
    // Unpack.
    ASSERT_TRUE(recordform::ObjectField::Unpack(stored("Doc").toByteArray(), nullptr, nullptr, &content));
    EXPECT_EQ(content, QByteArray("the terms"));
    f->close();
}

TEST(PicturePdf, APictureFillsOnePageAndOtherBytesNone) {
    QTemporaryDir dir;
    const QString path = dir.filePath("p.pdf");
    EXPECT_FALSE(richtext::frmImportImage::WritePicturePdf("not a picture", path));
    EXPECT_FALSE(richtext::frmImportImage::WritePicturePdf(QByteArray(1, '\0'), path));

    // A picture wider than the page still makes one page.
    const QByteArray bytes = pngBytes(Qt::red, QSize(5000, 300));
    ASSERT_TRUE(richtext::frmImportImage::WritePicturePdf(bytes, path));
    QFile pdf(path);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray text = pdf.readAll();
    EXPECT_TRUE(text.startsWith("%PDF-"));
    // Latin-1 turns each byte into one character, so binary parts of the PDF do no harm. The class
    // [^s] leaves out the page tree, /Type /Pages, and counts page objects alone.
    EXPECT_EQ(QString::fromLatin1(text).count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))), 1);

    // The scanner option and unknown options change nothing.
    QByteArray kept = bytes;
    richtext::frmImportImage tool;
    EXPECT_FALSE(tool.ShowForm(0, richtext::frmImportImage::ImportScanner, nullptr, kept));
    EXPECT_FALSE(tool.ShowForm(0, 7, nullptr, kept));
    EXPECT_EQ(kept, bytes);
}

INSTANTIATE_TEST_SUITE_P(Engines, PictureImport, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         [](const auto& info) { return adotest::engineName(info.param).toStdString(); });

} // namespace

// A camera's picture is decoded no larger than the form shows it, at once: the 6000 x 4000
// JPEG once held the form for seconds. What is stored stays the bytes as they were.
TEST(PictureShown, ALargePhotoIsDecodedScaledAndQuickly) {
    // The longer side is held to 2048 and the other follows: 4000 * 2048 / 6000 = 1365.3 gives
    // 1365. For 9000 x 3 the short side would be 0.68 and comes out as 1, not 0. Sizes within the
    // limit, and the empty one, stay as they are.
    const struct {
        QSize full;
        QSize shown;
    } sizes[] = {
        {{6000, 4000}, {2048, 1365}}, {{4000, 6000}, {1365, 2048}}, {{2048, 100}, {2048, 100}},
        {{640, 480}, {640, 480}},     {{9000, 3}, {2048, 1}},       {{}, {}},
    };
    for (const auto& s : sizes)
        EXPECT_EQ(recordform::ShownDecodeSize(s.full, 2048), s.shown) << s.full.width() << "x" << s.full.height();

    QImage photo(6000, 4000, QImage::Format_RGB32);
    photo.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(photo.save(&buffer, "JPG", 80));
    recordform::PictureView view;
    view.resize(300, 200);
    QElapsedTimer timer;
    // The timer starts after the photo was made and encoded, so the two seconds cover decoding and
    // one drawing.
    timer.start();
    const QString description = view.LoadPictureFromBytes(bytes);
    view.grab(); // drawn once, as the form shows it
    EXPECT_LT(timer.elapsed(), 2000);
    EXPECT_TRUE(description.startsWith(QStringLiteral("JPG"))) << description.toStdString();
    EXPECT_EQ(view.picture().size(), QSize(2048, 1365));
}
