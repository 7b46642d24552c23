// A record form page with one field of every kind, set up with a value, enabled and
// disabled: build/screenshots/frmSingle-controls-*.png.
#include "FormFixture.h"

#include "core/FieldKinds.h"
#include "recordform/editors/FieldSetup.h"
#include "recordform/editors/ObjectField.h"
#include "platform/vb/DateTime.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>

using namespace formtest;
using namespace modMain;
using recordform::FieldSetupInput;

namespace {

// Draws a small gradient with a circle and returns it as PNG bytes, so the picture fields need no
// image file in the source tree.
QByteArray samplePicture() {
    QImage img(160, 100, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, 160, 100);
    g.setColorAt(0, QColor(30, 90, 160));
    g.setColorAt(1, QColor(240, 200, 80));
    p.fillRect(img.rect(), g);
    p.setPen(Qt::white);
    p.drawEllipse(QPoint(80, 50), 30, 30);
    // The painter must let go of the image before it is saved.
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    return bytes;
}

// Renders the widget with its children, writes the picture under the given name over an older one,
// and returns the image so that two states can be compared. QZ_SCREENSHOT_DIR has to be a string
// literal, since it is joined to the file name at compile time.
QImage shoot(QWidget* w, const QString& name) {
    QDir().mkpath(QStringLiteral(QZ_SCREENSHOT_DIR));
    const QImage img = w->grab().toImage();
    img.save(QStringLiteral(QZ_SCREENSHOT_DIR "/%1.png").arg(name));
    return img;
}

using Screens = FormTest;

TEST_F(Screens, EveryKindEnabledAndDisabled) {
    QTemporaryDir dir;
    const QString picturePath = dir.filePath(QStringLiteral("logo.png"));
    {
        // The block closes the file, which writes out its buffer before the image link field reads
        // it by path.
        QFile f(picturePath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(samplePicture());
    }
    window.resize(1000, 640);
    container->setGeometry(window.rect());
    container->setAutoFillBackground(true);

    // One field of the page: its kind, prompt, height, drop-down catalog (0 for none) and the
    // value to set up.
    struct Row {
        qint32 kind;
        const char* prompt;
        int height;
        qint32 subCatalog;
        FieldSetupInput in;
    };
    // A text counts as formatted when a format is given. The number helper below sets that flag in
    // each case, so its decimals go along even with an empty format.
    auto text = [](const QString& t, const QString& format = QString()) {
        FieldSetupInput in;
        in.value.bHasText = true;
        in.value.strText = t;
        in.format = {!format.isEmpty(), format, QString(), 0};
        return in;
    };
    auto number = [](double v, qint32 decimals = 0, const QString& format = QString()) {
        FieldSetupInput in;
        in.value.bHasNumber = true;
        in.value.dNumber = v;
        in.format = {true, format, QString(), decimals};
        return in;
    };
    auto bytes = [](const QByteArray& b) {
        FieldSetupInput in;
        in.value.bHasBytes = true;
        in.value.bytes = b;
        return in;
    };
    // One serial number serves the date, time and date-time fields: the whole part is the day,
    // 45356, and the fraction the time, about 0.604 for 14:30. Their formats choose what is shown.
    const double when = vb::DateToSerial(QDateTime(QDate(2024, 3, 5), QTime(14, 30)));
    const QList<Row> left = {
        {kindAlpha, "&Name", 285, 0, text(QStringLiteral("Ada Lovelace"))},
        {kindAlpha, "&Country", 285, 4, text(QStringLiteral("United Kingdom"))},
        {kindFormattedAlpha, "&Phone", 285, 0, text(QStringLiteral("5551234567"), QStringLiteral("(@@@) @@@-@@@@"))},
        {kindPassword, "Pass&word", 285, 0, text(QStringLiteral("secret"))},
        {kindNumeric, "&Quantity", 285, 0, number(2.34567, 3)},
        {kindCurrency, "P&rice", 285, 0, number(-1234.5, 2)},
        {kindDate, "&Born", 285, 0, number(when, 0, QStringLiteral("Short Date"))},
        {kindTime, "&Start", 285, 0, number(when, 0, QStringLiteral("Long Time"))},
        {kindDateTime, "&Updated", 285, 0, number(when, 0, QStringLiteral("General Date"))},
        {kindBoolean, "&Active", 285, 0, number(-1)},
        {kindColor, "Co&lour", 315, 0, number(255)},
        {kindFileName, "&File", 285, 0, text(QStringLiteral("/home/ada/notes.txt"))},
        {kindBlob, "&Data", 285, 0, bytes(QByteArray(2048, 'x'))},
        {kindMemo, "&Memo", 900, 0, text(QStringLiteral("Plain notes on\nseveral lines."))},
    };
    const QList<Row> right = {
        {kindHtml, "&Html", 1100, 0, bytes("<p><b>Bold</b> and <i>italic</i> text.</p>")},
        {kindImage, "P&icture", 1500, 0, bytes(samplePicture())},
        {kindImageLink, "Lo&go", 1200, 0, text(picturePath)},
        {kindOle, "&Object", 1100, 0,
         bytes(recordform::ObjectField::Pack(QStringLiteral("TXT"), QStringLiteral("contract.txt"), "terms"))},
    };
    // Holds the fields in the order they are placed, left column first. The set-up below finds
    // them by that position.
    QList<qint32> fields;
    // Stacks one column from top 120 downwards with a gap of 75: after a field 285 high the next
    // one starts at 120 + 285 + 75 = 480. A prompt ends 90 before its field, so in the left column
    // it is 1500 - 60 - 90 = 1350 wide.
    auto place = [&](const QList<Row>& rows, int promptLeft, int left, int width) {
        int top = 120;
        for (const Row& r : rows) {
            const qint32 l = addField({kindPrompt, 1, 0, QRect(promptLeft, top + 30, left - promptLeft - 90, 255)});
            control(l)->as<QLabel>()->setText(QString::fromLatin1(r.prompt));
            control(l)->as<QLabel>()->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            control(l)->setEnabled(true);
            int w = width;
            // Makes room for the drop-down button: 3300 - 375 = 2925, so the button starts at 4425
            // and ends at 4800, level with the other fields.
            if (r.subCatalog > 0)
                w -= 375;
            const qint32 f = addField({r.kind, 1, r.subCatalog, QRect(left, top, w, r.height)});
            if (r.subCatalog > 0)
                control("fldStrButton", control(f)->Index())->Move(left + w, top, 375, r.height);
            // An image has four option controls, numbered in blocks of four: image index 1 owns 4
            // to 7. They stand below each other to the right of the picture.
            if (r.kind == kindImage)
                for (int k = 0; k < 4; ++k)
                    control("fldImageOpt", 4 * control(f)->Index() + k)
                        ->Move(left + width + 60, top + k * 300, 1575, 285);
            // The browse button goes under the picture, and the 45 gap plus its height of 285 make
            // the 330 added to top.
            if (r.kind == kindImageLink) {
                control("fldImageBrowse", control(f)->Index())->Move(left, top + r.height + 45, width, 285);
                top += 330;
            }
            if (r.kind == kindOle)
                control("cmdImportOLE", control(f)->Index())->Move(left + width + 60, top, 855, 375);
            // The button bar takes the place of the editor, which moves down by 345: 330 for the
            // bar and 15 between them. The next field moves down by the same amount.
            if (r.kind == kindHtml) {
                control("txMemoButtonBar", control(f)->Index())->Move(left, top, width, 330);
                control(f)->Move(left, top + 345, width, r.height);
                top += 345;
            }
            fields << f;
            top += r.height + 75;
        }
    };
    place(left, 60, 1500, 3300);
    place(right, 5100, 6300, 4200);

    // Row i belongs to fields[first + i]. The left column has 14 rows, so the right one starts at
    // 14, and calling place in another order would give values to the wrong controls.
    auto setUp = [&](const QList<Row>& rows, int first) {
        for (int i = 0; i < rows.size(); ++i)
            EXPECT_TRUE(recordform::SetUpFieldControl(form, fields[first + i], rows[i].in)) << rows[i].prompt;
    };
    setUp(left, 0);
    setUp(right, int(left.size()));
    // The page's sub-grid with its views list and toolbar under the fields.
    qint32 gridTab = 0;
    // Starts as null and is handed to PutControlOnPage, so the assertion after the call shows that
    // a grid was really made.
    recordform::FormControl* grid = nullptr;
    qint32 gridIndex = -1;
    form.PutControlOnPage(kindGrid, grid, gridIndex, 1, gridTab);
    ASSERT_NE(grid, nullptr);
    control("Combo1", 0)->Move(60, 6150, 2400, 315);
    control("tlbMain", 0)->Move(2520, 6150, 4200, 360);
    grid->Move(60, 6540, 10500, 2700);
    grid->setEnabled(true);
    // Everything on the page shows, as the page display does after the build.
    for (const QString& array : recordform::ControlArrays::ArrayNames())
        for (recordform::FormControl* c : form.arrays().elements(array))
            c->setVisible(c->Left() > 0 || c->Top() > 0);
    window.show();
    // Lets the pending show and layout events run, so the picture has the finished page.
    QCoreApplication::processEvents();
    const QImage enabled = shoot(&window, QStringLiteral("frmSingle-controls-enabled"));

    // The list holds the fields without their prompts and the sub-grid, so these keep their state
    // in the second picture.
    for (qint32 f : fields)
        form.SetFieldState(f, false, false);
    QCoreApplication::processEvents();
    const QImage disabled = shoot(&window, QStringLiteral("frmSingle-controls-disabled"));
    // Compares the pictures by content: if disabling the fields changed nothing on screen, they
    // would be equal and the test would fail.
    EXPECT_NE(enabled, disabled);
}

} // namespace
