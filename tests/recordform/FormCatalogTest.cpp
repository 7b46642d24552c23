// The record form over compiled catalogs: calculated fields from the calling grid, password
// boxes of hashed columns, the body watermark and resizing by layout class.
#include "CatalogFixture.h"

#include "core/FieldKinds.h"
#include "platform/widgets/grid/GridControl.h"
#include "platform/widgets/inputs/MaskedEdit.h"
#include "platform/widgets/common/Mnemonics.h"
#include "recordform/form/FormBody.h"

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QPointer>
#include <QScrollArea>

using namespace formtest;
using recordform::frmSingle;

namespace {

QString textOf(frmSingle* f, const QString& field) {
    auto& fc = f->controls();
    for (qint32 i = 0; i < fc.nFieldInfoCount; ++i)
        if (fc.aFieldInfo[size_t(i)].nKind != modMain::kindPrompt && fc.aFieldInfo[size_t(i)].strFieldName == field)
            if (auto* edit = fc.ControlOf(i)->as<widgets::MaskedEdit>())
                return edit->text();
    return QStringLiteral("<none>");
}

// Like textOf, but returns the control itself, whatever its kind, or null if no field has that
// name.
recordform::FormControl* controlOf(frmSingle* f, const QString& field) {
    auto& fc = f->controls();
    for (qint32 i = 0; i < fc.nFieldInfoCount; ++i)
        if (fc.aFieldInfo[size_t(i)].nKind != modMain::kindPrompt && fc.aFieldInfo[size_t(i)].strFieldName == field)
            return fc.ControlOf(i);
    return nullptr;
}

QByteArray pngBytes() {
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(QColor(200, 220, 255));
    // The darker diagonal makes each copy of the tile stand out when the picture is repeated.
    for (int i = 0; i < 40; ++i)
        image.setPixelColor(i, i, QColor(120, 140, 200));
    QByteArray bytes;
    // The buffer writes straight into bytes, so the finished PNG is there as soon as save returns.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

using FormCatalog = CatalogForm;

// The formula is kept in the record as text and worked out with the values of the calling grid's
// current row. {{Amount}} stands for that row's Amount, so the second row gives 12 * 2 = 24.
TEST_P(FormCatalog, CalculatedFieldShowsTheGridsResult) {
    exec("CREATE TABLE Item (ItemNo VARCHAR(10) PRIMARY KEY, Amount INTEGER, Doubled VARCHAR(40), Stored VARCHAR(10))");
    exec("INSERT INTO Item VALUES ('I-1', 7, '{{Amount}}*2', '5')");
    exec("INSERT INTO Item VALUES ('I-2', 12, '{{Amount}}*2', '6')");
    // The catalog entries must all be in place before compile, which builds what the form is
    // opened with.
    addCatalog(12, "M", "SELECT * FROM Item ORDER BY ItemNo");
    addField(12, {"ItemNo", "A", 1800, 300});
    addField(12, {"Amount", "N", 1800, 700});
    addField(12, {"Doubled", "A", 1800, 1100, 2400, 315, 1, {"qzCalculated"}, {true}});
    addField(12, {"Stored", "A", 1800, 1500, 2400, 315, 1, {"qzCalculated"}, {true}});
    const auto env = compile(12);
    ASSERT_TRUE(env);
    ado::Recordset rs = records("SELECT * FROM Item ORDER BY ItemNo");
    widgets::GridControl grid;
    grid.setAdoRecordset(rs);
    // Row 2 is chosen because its result, 24, differs from the 14 of the first row. A form that
    // read the wrong row would be noticed.
    ASSERT_TRUE(grid.moveToRowIndex(2));
    // The grid and the form work on the same recordset, so it is placed on the second record
    // explicitly, whatever moving the grid did to it.
    rs.MoveFirst();
    rs.MoveNext();
    // QPointer turns null if the form is deleted, so a form that is gone fails the check below
    // instead of leaving a dangling pointer.
    QPointer<frmSingle> f = open(env, rs, false, &grid);
    ASSERT_TRUE(f);
    EXPECT_EQ(textOf(f, "Doubled"), "24");
    EXPECT_EQ(textOf(f, "Stored"), "6"); // a number in the record is the value itself
    f->close();
    // Without a calling grid there is nothing to calculate with.
    f = open(env, rs, false);
    ASSERT_TRUE(f);
    // The box stays empty, so the raw formula is never shown to the user.
    EXPECT_EQ(textOf(f, "Doubled"), "");
    f->close();
}

// Both password boxes have kind "P", yet only the hashed column is shown empty. Pin is stored as
// plain text and comes through as 1234, so the kind alone does not decide.
TEST_P(FormCatalog, HashedPasswordsShowAnEmptyBox) {
    exec("CREATE TABLE Account (AccountName VARCHAR(20) PRIMARY KEY, qzPassword VARCHAR(200), Pin VARCHAR(10))");
    exec("INSERT INTO Account VALUES ('mail', 'v1:Zm9vYmFyCg==', '1234')");
    addCatalog(12, "M", "SELECT * FROM Account");
    addField(12, {"AccountName", "A", 1800, 300});
    addField(12, {"qzPassword", "P", 1800, 700});
    addField(12, {"Pin", "P", 1800, 1100});
    const auto env = compile(12);
    ASSERT_TRUE(env);
    ado::Recordset rs = records("SELECT * FROM Account");
    QPointer<frmSingle> f = open(env, rs, false);
    ASSERT_TRUE(f);
    EXPECT_EQ(textOf(f, "qzPassword"), "");
    EXPECT_EQ(textOf(f, "Pin"), "1234");
    f->close();
}

TEST_P(FormCatalog, BodyWatermarkShiftsTheFieldsAndPaintsTheContainer) {
    // Three records are linked here: the picture has the ID 1, the generator "Marked" points to it
    // by that ID, and the catalog names "Marked" in qzFormGenerator.
    add("qzUserConfigCatalogObjects", {"qzObjectID", "qzObject"}, {1, pngBytes()});
    add("qzUserConfigCatalogGenerator", {"qzFormGenerator", "qzBodyWatermarkId", "qzBodyWatermarkStyle"},
        {"Marked", 1, "tiled"});
    exec("CREATE TABLE Note (Title VARCHAR(40) PRIMARY KEY, Body VARCHAR(200))");
    exec("INSERT INTO Note VALUES ('Hello', 'Body text')");
    addCatalog(12, "M", "SELECT * FROM Note", {"qzFormGenerator"}, {"Marked"});
    addField(12, {"Title", "A", 1800, 300});
    addField(12, {"Body", "E", 1800, 700, 4000, 1200});
    const auto env = compile(12);
    ASSERT_TRUE(env);
    ado::Recordset rs = records("SELECT * FROM Note");
    QPointer<frmSingle> f = open(env, rs, false);
    ASSERT_TRUE(f);
    // A watermark moves the fields down by 210 twips, the same shift that SetControlDimensions
    // applies in the geometry tests.
    EXPECT_EQ(controlOf(f, "Title")->Top(), 300 + 210);
    ASSERT_TRUE(f->background());
    EXPECT_TRUE(f->background()->hasPicture());
    EXPECT_EQ(f->background()->style(), 2); // "tiled" in any case
    shoot(f, "frmSingle-watermark");
    f->close();
}

// Body is the one tall control, so it takes all the extra height. Title above it stays put and
// Footer below it moves down by the same amount.
TEST_P(FormCatalog, ResizingGrowsTheTallControlAndMovesWhatFollows) {
    exec("CREATE TABLE Note (Title VARCHAR(40) PRIMARY KEY, Body VARCHAR(200), Footer VARCHAR(40))");
    exec("INSERT INTO Note VALUES ('Hello', 'Body text', 'End')");
    addCatalog(12, "M", "SELECT * FROM Note");
    addField(12, {"Title", "A", 1800, 300});
    addField(12, {"Body", "E", 1800, 700, 4000, 1200});
    addField(12, {"Footer", "A", 1800, 2100});
    const auto env = compile(12);
    ASSERT_TRUE(env);
    ado::Recordset rs = records("SELECT * FROM Note");
    QPointer<frmSingle> f = open(env, rs, false);
    ASSERT_TRUE(f);
    recordform::FormControl* title = controlOf(f, "Title");
    recordform::FormControl* body = controlOf(f, "Body");
    recordform::FormControl* footer = controlOf(f, "Footer");
    ASSERT_TRUE(title && body && footer);
    // The places are copied as numbers before the resize, because the controls themselves will
    // have moved by the time they are compared.
    const QRect t0(title->Left(), title->Top(), title->Width(), title->Height());
    const QRect b0(body->Left(), body->Top(), body->Width(), body->Height());
    const int footerTop = footer->Top();
    // The container is measured in pixels and the controls in twips, at 15 twips to the pixel, so
    // 100 by 60 pixels become 1500 by 900 twips.
    const QSize box = f->pageContainer()->size();
    f->resize(f->width() + 100, f->height() + 60); // 1500 by 900 twips more
    EXPECT_EQ(QRect(title->Left(), title->Top(), title->Width(), title->Height()), t0);
    EXPECT_EQ(body->Width(), b0.width() + 1500);
    EXPECT_EQ(body->Height(), b0.height() + 900);
    EXPECT_EQ(body->Top(), b0.top());
    EXPECT_EQ(footer->Top(), footerTop + 900);
    EXPECT_EQ(f->pageContainer()->size(), box + QSize(100, 60));
    // Smaller than designed: the grown control keeps its design size, nothing moves up.
    f->resize(f->width() - 200, f->height() - 120);
    EXPECT_EQ(body->Height(), b0.height());
    EXPECT_EQ(footer->Top(), footerTop);
    f->close();
}

// The cases that hold on every engine.
class FormCatalogEngines : public FormCatalog {};

// Every caption of a form has an access key of its own, on a letter of its own text: the
// buttons keep theirs, fields that take input choose next. A new record's key the database
// numbers and a value it computes (in the table or the source) are read-only, though the
// catalog does not say so.
TEST_P(FormCatalogEngines, AccessKeysAreUniqueAndNumberedOrComputedFieldsTakeNoInput) {
    // Each engine has its own way to number a key and to declare a generated column, but the
    // columns and their meaning are the same, so the checks below serve both.
    exec(GetParam() == adotest::Engine::Postgres
             ? "CREATE TABLE Client (ClientId SERIAL PRIMARY KEY, ClientName VARCHAR(40), City VARCHAR(40), "
               "Country VARCHAR(40), Amount INTEGER, Tax INTEGER GENERATED ALWAYS AS (Amount / 10) STORED)"
             : "CREATE TABLE Client (ClientId INTEGER PRIMARY KEY AUTOINCREMENT, ClientName VARCHAR(40), "
               "City VARCHAR(40), Country VARCHAR(40), Amount INTEGER, Tax INTEGER GENERATED ALWAYS AS (Amount / 10))");
    // Twice exists only in the query and Tax is computed in the table. Both have to be recognised
    // as read-only without a hint from the catalog.
    addCatalog(12, "M", "SELECT ClientId, ClientName, City, Country, Amount, Tax, Amount * 2 AS Twice FROM Client");
    addField(12, {"ClientId", "N", 1800, 300});
    addField(12, {"ClientName", "A", 1800, 700});
    addField(12, {"City", "A", 1800, 1100});
    addField(12, {"Country", "A", 1800, 1500});
    addField(12, {"Amount", "N", 1800, 1900});
    addField(12, {"Tax", "N", 1800, 2300});
    addField(12, {"Twice", "N", 1800, 2700});
    const auto env = compile(12);
    ASSERT_TRUE(env);
    ado::Recordset rs =
        records("SELECT ClientId, ClientName, City, Country, Amount, Tax, Amount * 2 AS Twice FROM Client");
    // Opened for a new record, the case in which the database will give ClientId its number.
    QPointer<frmSingle> f = open(env, rs, true);
    ASSERT_TRUE(f);

    QStringList keys;
    // The buttons' keys are collected first, then those of the prompts, so a clash between a
    // button and a field shows up as well.
    for (int b = 0; b < 4; ++b)
        keys << widgets::accessKeyOf(f->button(b)->text());
    QStringList prompts;
    const recordform::FormControls& fc = f->controls();
    for (qint32 i = 0; i < fc.nFieldInfoCount; ++i) {
        // Only prompts carry the captions. The other descriptors give null here and are skipped.
        auto* label = fc.aFieldInfo[size_t(i)].nKind == modMain::kindPrompt ? fc.ControlOf(i)->as<QLabel>() : nullptr;
        if (!label)
            continue;
        prompts << widgets::withoutMnemonic(label->text());
        const QChar key = widgets::accessKeyOf(label->text());
        // A caption without a key adds nothing, so it would show up as a smaller count below.
        if (!key.isNull())
            keys << key;
    }
    EXPECT_EQ(prompts, (QStringList{"ClientId", "ClientName", "City", "Country", "Amount", "Tax", "Twice"}));
    // Four buttons and seven prompts make 11.
    EXPECT_EQ(keys.size(), 11) << "every caption keeps a key here";
    // A set drops duplicates, so equal sizes mean that no key is used twice.
    EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()).size(), keys.size()) << keys.join(",").toStdString();

    for (const char* field : {"ClientId", "Tax", "Twice"})
        EXPECT_FALSE(controlOf(f, field)->Enabled()) << field;
    for (const char* field : {"ClientName", "Amount"})
        EXPECT_TRUE(controlOf(f, field)->Enabled()) << field;
    f->close();
}

// These tests run on SQLite alone. The derived suite runs on both engines and does not repeat
// them, since googletest ties each test to the suite it was written for.
INSTANTIATE_TEST_SUITE_P(Engines, FormCatalog, ::testing::Values(adotest::Engine::Sqlite), engineName);
INSTANTIATE_TEST_SUITE_P(Engines, FormCatalogEngines,
                         ::testing::Values(adotest::Engine::Sqlite, adotest::Engine::Postgres), engineName);

} // namespace
