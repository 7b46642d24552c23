// Stored report files with parameter, formula and group fields: the file read in order,
// formula literals, values bound (never spliced) on SQLite and PostgreSQL, the group tree,
// the title's fields, and parameter prompting.
#include "../platform/ado/AdoTestDatabase.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/vb/Error.h"
#include "platform/widgets/pagedoc/PageDocument.h"
#include "platform/win/Shell.h"
#include "reports/StoredReport.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

#include <sys/stat.h>

using adotest::Engine;
using reports::StoredReport;

namespace {

// Each call reuses the name r.qzr inside dir and truncates it, so a second report replaces the
// first. The file is closed by its destructor on return, which puts the text on disk before the
// caller opens the path.
QString writeReport(const QTemporaryDir& dir, const QByteArray& text) {
    const QString path = dir.filePath(QStringLiteral("r.qzr"));
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(text);
    return path;
}

// Gives the description of a vb::Error thrown by f, or a null string when f returns normally, so
// an empty result reads as success. Other exception types pass through and fail the test.
QString errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const vb::Error& e) {
        return e.description();
    }
    return QString();
}

// Runs each test once per engine against a Customers table built anew in SetUp, so changes made by
// one test can't reach the next.
class StoredReportOnEngine : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override {
        m_db = std::make_unique<adotest::TestDatabase>(GetParam());
        // A fatal failure here ends SetUp, and GoogleTest then skips the test body, so nothing
        // runs on an unopened connection.
        ASSERT_FALSE(m_db->connectionString().isEmpty()) << m_db->error().toStdString();
        m_conn.Open(m_db->connectionString());
        m_conn.Execute(
            QStringLiteral("CREATE TABLE Customers (Id INTEGER PRIMARY KEY, Name VARCHAR(40), Country VARCHAR(20))"));
        // Two of the four rows share Chile, which lets the tests tell rows from groups: selecting
        // Chile gives two records but one group.
        m_conn.Execute(QStringLiteral("INSERT INTO Customers (Id, Name, Country) VALUES (1, 'Ann', 'Chile'), "
                                      "(2, 'Bert', 'Peru'), (3, 'Cid', 'Chile'), (4, 'Dora', 'Spain')"));
    }
    // Members are destroyed in reverse order of declaration, so m_db must stay above m_conn: the
    // connection goes before the database it is open on.
    std::unique_ptr<adotest::TestDatabase> m_db;
    ado::Connection m_conn;
    QTemporaryDir m_dir;
};

} // namespace

TEST(StoredReportFile, ReadsItsFieldsInFileOrderAndRefusesBadLines) {
    QTemporaryDir dir;
    // The names are chosen so that order and case show: B stands before a, which sorting without
    // regard to case would swap, and the formula line has a lower-case key and blanks around its
    // equals sign.
    const auto r = StoredReport::Open(writeReport(dir,
                                                  "Parameter={?B}\nformula = {@T}=\"x\"\nParameter={?a}\n"
                                                  "Source=SELECT 1\nGroup=Country\nGroup=City\n"),
                                      1);
    ASSERT_EQ(r->parameterCount(), 2);
    EXPECT_EQ(r->parameterName(0), QStringLiteral("B"));
    EXPECT_EQ(r->parameterName(1), QStringLiteral("a"));
    // The formula declared as T is found as t, and its text comes back with the quotes still on;
    // formulaText does not evaluate the literal.
    EXPECT_EQ(r->formulaText(QStringLiteral("t")), QStringLiteral("\"x\""));
    EXPECT_EQ(r->groups(), (QStringList{QStringLiteral("Country"), QStringLiteral("City")}));
    EXPECT_EQ(r->groupCount(), 2);
    // A declared parameter has no value until one is set, and this is distinct from the parameter
    // being unknown.
    EXPECT_FALSE(r->hasParameterValue(QStringLiteral("A")));
    // Setting through A must reach the parameter declared as a, which the next line reads back in
    // the declared case.
    r->setParameterValue(QStringLiteral("A"), QStringLiteral("v"));
    EXPECT_EQ(r->parameterValue(QStringLiteral("a")), QVariant(QStringLiteral("v")));
    r->clearParameterValue(QStringLiteral("a"));
    EXPECT_TRUE(r->parameterValue(QStringLiteral("a")).isNull());
    // Values can be set only for parameters the file declares; another name raises an error that
    // shows it in field form.
    EXPECT_TRUE(errorOf([&] { r->setParameterValue(QStringLiteral("Z"), 1); }).contains(QStringLiteral("{?Z}")));

    // The Source line is valid in both texts, so the refusal must come from the second line: a
    // parameter without its braces, and a formula without the equals sign after its name.
    for (const char* bad : {"Source=SELECT 1\nParameter=NAME\n", "Source=SELECT 1\nFormula={@F}\n"})
        EXPECT_FALSE(errorOf([&] { StoredReport::Open(writeReport(dir, bad), 1); }).isEmpty()) << bad;
}

TEST(StoredReportFile, AFileTooLargeOrALineThatIsNoReportLineIsRefusedNamingTheFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("r.qzr"));
    const QString shown = QDir::toNativeSeparators(path);
    const QByteArray source = "Source=SELECT 1\n";
    const struct {
        const char* name;
        QByteArray text;
        qint64 size; // the file grown (sparse) to this size after the text
        QString error;
    } cases[] = {
        {"128 MiB", source, 128LL * 1024 * 1024,
         QStringLiteral("The report file %1 holds 134217728 bytes; a report file holds at most 1048576 bytes.")
             .arg(shown)},
        {"one byte over the bound", source, 1024 * 1024 + 1,
         QStringLiteral("The report file %1 holds 1048577 bytes; a report file holds at most 1048576 bytes.")
             .arg(shown)},
        {"a long line of junk", source + QByteArray(512 * 1024, 'x') + "\n", 0,
         QStringLiteral("The report file %1 has a line that is no report line (line 2): %2...")
             .arg(shown, QString(60, QLatin1Char('x')))},
        {"an unknown key", "'note\n" + source + "Colour=red\n", 0,
         QStringLiteral("The report file %1 has a line that is no report line (line 3): Colour=red").arg(shown)},
    };
    for (const auto& c : cases) {
        // This writes to the same file as path, since writeReport uses the same name in the same
        // directory.
        writeReport(dir, c.text);
        // A size of 0 means the file stays as written.
        if (c.size > 0) {
            ASSERT_TRUE(QFile::resize(path, c.size)) << c.name;
        }
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(errorOf([&] { StoredReport::Open(path, 1); }), c.error) << c.name;
        // The time limit keeps a refusal cheap: neither a huge file nor a very long line may hold
        // up the caller.
        EXPECT_LT(clock.elapsed(), 1000) << c.name;
    }
    // At the bound it opens.
    writeReport(dir, source + QByteArray(1024 * 1024 - source.size(), '\n'));
    // The source line takes 16 bytes and 1,048,560 newlines follow, 1,048,576 bytes in all. The
    // bound is therefore inclusive, and blank lines are accepted.
    EXPECT_EQ(StoredReport::Open(path, 1)->source(), QStringLiteral("SELECT 1"));
}

TEST(StoredReportFile, FormulaTextsAreOneLiteral) {
    // Inside quotes a doubled quote stands for one, so "a ""b""" becomes a "b". True and false are
    // read in either case. An empty text is Null, whereas a pair of quotes is a text of length
    // zero.
    const struct {
        const char* text;
        QVariant value;
    } cases[] = {
        {"\"a \"\"b\"\"\"", QStringLiteral("a \"b\"")},
        {"12.5", 12.5},
        {"-3", -3.0},
        {".5", 0.5},
        {"True", true},
        {"false", false},
        {"", QVariant()},
        {"\"\"", QString()},
    };
    for (const auto& c : cases) {
        const QVariant v = StoredReport::FormulaValue(QString::fromUtf8(c.text));
        // Null is compared separately from the value, so that a Null result can't pass for an
        // empty text or a zero.
        EXPECT_EQ(v.isNull(), c.value.isNull()) << c.text;
        if (!c.value.isNull())
            EXPECT_EQ(v, c.value) << c.text;
    }
    // Refused are a bare word, a single quote inside a text, a decimal comma, an expression and a
    // text left open. A formula is a literal and is never calculated.
    for (const char* bad : {"abc", "\"a\"b\"", "1,5", "12 + 1", "\"open"})
        EXPECT_TRUE(errorOf([&] {
                        // The second argument is the formula's name, used to say in the error
                        // which field is wrong.
                        StoredReport::FormulaValue(QString::fromUtf8(bad), QStringLiteral("F"));
                    }).contains(QStringLiteral("{@F}")))
            << bad;
}

TEST_P(StoredReportOnEngine, AParameterSelectsItsGroupAndAQuoteInItSelectsNothing) {
    // The placeholder in Source is written in lower case and the declaration in upper case; they
    // must still meet.
    const auto r = StoredReport::Open(
        writeReport(m_dir,
                    "Parameter={?LINKVALUE2}\n"
                    "Source=SELECT Name, Country FROM Customers WHERE Country = {?linkvalue2} ORDER BY Name\n"
                    "Group=Country\n"),
        1);
    r->setParameterValue(QStringLiteral("LINKVALUE2"), QStringLiteral("Chile"));
    r->Run(m_conn);
    EXPECT_EQ(r->recordCount(), 2);
    ASSERT_EQ(r->groupTree().size(), 1);
    EXPECT_EQ(r->groupTree()[0].value, QStringLiteral("Chile"));
    // Levels and first pages count from 1, while pageText below takes a page index from 0.
    EXPECT_EQ(r->groupTree()[0].level, 1);
    EXPECT_EQ(r->groupTree()[0].firstPage, 1);
    const QString page = r->document()->pageText(0);
    EXPECT_TRUE(page.contains(QStringLiteral("Cid")));
    EXPECT_FALSE(page.contains(QStringLiteral("Bert")));

    // Spliced into the statement, this text would make the condition Country = 'x' OR '1'='1' and
    // select all four rows. Bound as a value it is compared whole with Country and matches none.
    r->setParameterValue(QStringLiteral("LINKVALUE2"), QStringLiteral("x' OR '1'='1"));
    // The same report is run again, so its record count and group tree must be replaced, not added
    // to.
    r->Run(m_conn);
    EXPECT_EQ(r->recordCount(), 0);
    EXPECT_TRUE(r->groupTree().isEmpty());
    // Counts the table directly to show that the quoted text changed no data either.
    ado::Recordset rs;
    rs.Open(QStringLiteral("SELECT COUNT(*) FROM Customers"), m_conn);
    EXPECT_EQ(rs.Fields().Item(0).Value().toInt(), 4);
}

TEST_P(StoredReportOnEngine, GroupsNestByLevelAndAnUnknownNameIsNamed) {
    const auto r = StoredReport::Open(
        writeReport(m_dir,
                    "Source=SELECT Country, Name FROM Customers ORDER BY Country, Name\nGroup=country\nGroup=Name\n"),
        1);
    r->Run(m_conn);
    // The tree is a flat list with each parent ahead of its children; the level alone carries the
    // nesting. Chile at level 1 is followed by Ann and Cid at level 2, then Peru opens the next
    // branch.
    QStringList tree;
    for (const auto& n : r->groupTree())
        tree << QStringLiteral("%1 %2").arg(n.level).arg(n.value);
    EXPECT_EQ(tree.join(QLatin1Char(',')), QStringLiteral("1 Chile,2 Ann,2 Cid,1 Peru,2 Bert,1 Spain,2 Dora"));

    // One unknown name of each sort: a group column, a parameter and a formula in the title.
    for (const char* text : {"Source=SELECT Name FROM Customers\nGroup=Region\n",
                             "Source=SELECT Name FROM Customers WHERE Name = {?WHO}\n",
                             "Source=SELECT Name FROM Customers\nTitle=Of {@NONE}\n"}) {
        // Open stands outside errorOf because these files are well formed; the unknown name comes
        // to light only in Run.
        const auto bad = StoredReport::Open(writeReport(m_dir, text), 1);
        const QString error = errorOf([&] { bad->Run(m_conn); });
        EXPECT_TRUE(error.contains(QStringLiteral("Region")) || error.contains(QStringLiteral("{?WHO}")) ||
                    error.contains(QStringLiteral("{@NONE}")))
            << text << " " << error.toStdString();
    }
}

// The engine's name becomes the suffix of each test's name, so a failure shows which database it
// happened on.
INSTANTIATE_TEST_SUITE_P(Engines, StoredReportOnEngine, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         [](const auto& info) { return adotest::engineName(info.param).toStdString(); });

namespace {

// Table T with N = 1, 2, 3 on a new SQLite database.
struct Numbers {
    Numbers() {
        conn.Open(db.connectionString());
        conn.Execute(QStringLiteral("CREATE TABLE T (N INTEGER)"));
        conn.Execute(QStringLiteral("INSERT INTO T (N) VALUES (1), (2), (3)"));
    }
    // The database is declared first so that it exists before the constructor body opens conn, and
    // outlives conn on destruction.
    adotest::TestDatabase db{Engine::Sqlite};
    ado::Connection conn;
};

} // namespace

TEST(StoredReportRun, GroupLevelsAndHeadingsAreBounded) {
    Numbers numbers;
    QTemporaryDir dir;
    const auto groups = [](int levels) {
        QByteArray lines;
        for (int i = 0; i < levels; ++i)
            lines += "Group=N\n";
        return lines;
    };
    // Many group lines ran for minutes: they are refused as the file is read.
    const struct {
        int levels;
        // Sixteen levels is the last count that opens. The largest file is 85,000 lines of 8
        // bytes, about 680,000 bytes, which stays under the file size bound so that the Group
        // limit is what refuses it.
        bool opens;
    } files[] = {{16, true}, {17, false}, {1600, false}, {85000, false}};
    for (const auto& f : files) {
        QElapsedTimer timer;
        timer.start();
        const QString error = errorOf([&] {
            StoredReport::Open(writeReport(dir, "Source=SELECT N FROM T\n" + groups(f.levels)), 1)->Run(numbers.conn);
        });
        EXPECT_EQ(error.isEmpty(), f.opens) << f.levels << ": " << error.toStdString();
        if (!f.opens)
            EXPECT_TRUE(error.contains(QStringLiteral("more than 16 Group lines"))) << error.toStdString();
        EXPECT_LT(timer.elapsed(), 2000) << f.levels;
    }
    // 16 levels of distinct values over 3,200 rows would head 51,200 groups.
    QByteArray columns = "n AS G1";
    // Every level gets its own alias of the same column, so a new n starts a group on all 16
    // levels at once: 3,200 rows times 16. The level count itself is allowed here, which leaves
    // the total as the only ground for refusal.
    for (int i = 2; i <= 16; ++i)
        columns += ", n AS G" + QByteArray::number(i);
    QStringList values;
    for (int n = 1; n <= 3200; ++n)
        values << QStringLiteral("(%1)").arg(n);
    numbers.conn.Execute(QStringLiteral("CREATE TABLE W (n INTEGER)"));
    // All rows go in with one statement, which spares 3,200 separate inserts.
    numbers.conn.Execute(QStringLiteral("INSERT INTO W (n) VALUES ") + values.join(QLatin1Char(',')));
    QByteArray many = "Source=SELECT " + columns + " FROM W\n";
    for (int i = 1; i <= 16; ++i)
        many += "Group=G" + QByteArray::number(i) + "\n";
    const QString error = errorOf([&] { StoredReport::Open(writeReport(dir, many), 1)->Run(numbers.conn); });
    EXPECT_TRUE(error.contains(QStringLiteral("more than 50000 groups"))) << error.toStdString();
}

// A line prints what a report's reader expects: money with its cents (to the right, as
// every number), and a group's column only in its heading, not again on each line.
TEST(StoredReportRun, LinesShowCentsAndLeaveTheGroupToItsHeading) {
    Numbers numbers;
    numbers.conn.Execute(QStringLiteral("CREATE TABLE L (Customer VARCHAR(20), Qty INTEGER, Price DOUBLE)"));
    numbers.conn.Execute(
        QStringLiteral("INSERT INTO L VALUES ('Ann Vale', 2, 95), ('Ann Vale', 1, 1234.5), ('Bo Rand', 3, 0.25)"));
    QTemporaryDir dir;
    const auto r = StoredReport::Open(
        writeReport(dir, "Source=SELECT Customer, Qty, Price FROM L ORDER BY Customer, Price\nGroup=Customer\n"), 1);
    r->Run(numbers.conn);
    const QString page = r->document()->pageText(0);
    // Two decimals are always shown and thousands are parted by a comma: 95 prints as 95.00 and
    // 1234.5 as 1,234.50.
    for (const char* shown : {"95.00", "1,234.50", "0.25"})
        EXPECT_TRUE(page.contains(QLatin1String(shown))) << shown << "\n" << page.toStdString();
    // Ann Vale has two rows, so a count of one proves that the name stands in the heading and not
    // on the lines.
    EXPECT_EQ(page.count(QStringLiteral("Ann Vale")), 1) << page.toStdString();
    EXPECT_EQ(page.count(QStringLiteral("Bo Rand")), 1) << page.toStdString();

    // Floating, currency and numeric types are kind C, whole numbers are N, and text, dates and
    // booleans are A.
    const struct {
        int type;
        const char* kind;
    } kinds[] = {{ado::adDouble, "C"},  {ado::adCurrency, "C"}, {ado::adNumeric, "C"}, {ado::adInteger, "N"},
                 {ado::adBigInt, "N"},  {ado::adVarWChar, "A"}, {ado::adDate, "A"},    {ado::adBoolean, "A"}};
    for (const auto& k : kinds)
        EXPECT_EQ(reports::ColumnKindOfType(k.type), QLatin1String(k.kind)) << k.type;
}

TEST(StoredReportRun, TitleFieldsAndPrompting) {
    Numbers numbers;
    ado::Connection& conn = numbers.conn;
    QTemporaryDir dir;
    // The formula is declared with an empty text, which the file may do; the text is supplied
    // later, before the run.
    const auto r = StoredReport::Open(writeReport(dir,
                                                  "Formula={@REPORTTITLE}=\nTitle=Orders of {@REPORTTITLE}\n"
                                                  "Parameter={?MIN}\nSource=SELECT N FROM T WHERE N >= {?MIN}\n"),
                                      1);
    // The inner quotes belong to the formula text, because it must be a literal; the title then
    // shows Customers without them.
    r->setFormulaText(QStringLiteral("ReportTitle"), QStringLiteral("\"Customers\""));
    r->setParameterValue(QStringLiteral("MIN"), 2);
    r->Run(conn);
    // With MIN at 2, the rows 2 and 3 of the three are selected.
    EXPECT_EQ(r->recordCount(), 2);
    ASSERT_GE(r->document()->pageCount(), 1);
    for (int p = 0; p < r->document()->pageCount(); ++p)
        EXPECT_TRUE(r->document()->pageHeader(p).contains(QStringLiteral("Orders of Customers")));

    // Off: a parameter without a value is Null, which selects nothing and asks nothing.
    r->clearParameterValue(QStringLiteral("MIN"));
    // N >= Null is true for no row, hence zero records rather than an error.
    r->Run(conn);
    EXPECT_EQ(r->recordCount(), 0);
    EXPECT_TRUE(qztest::dialogs().calls().isEmpty());

    // On: one input box; its answer is used, an empty answer is the empty text, and
    // Cancel ends the run naming the field.
    r->setParameterPrompting(true);
    // The answer must be queued before Run, which asks for it. The list of calls is not cleared in
    // this test, so its size grows by one with each prompted run.
    qztest::dialogs().expect(QStringLiteral("InputBox"), QStringLiteral("3"));
    r->Run(conn);
    EXPECT_EQ(r->recordCount(), 1);
    EXPECT_EQ(qztest::dialogs().calls().size(), 1);
    // The value is cleared before each further run so that the parameter is again without one and
    // has to be asked for.
    r->clearParameterValue(QStringLiteral("MIN"));
    // This empty text is not null, unlike the QString() further down that plays Cancel. The code
    // under test must tell the two apart by isNull, not by isEmpty.
    qztest::dialogs().expect(QStringLiteral("InputBox"), QStringLiteral(""));
    EXPECT_TRUE(errorOf([&] { r->Run(conn); }).isEmpty());
    EXPECT_EQ(qztest::dialogs().calls().size(), 2);
    r->clearParameterValue(QStringLiteral("MIN"));
    qztest::dialogs().expect(QStringLiteral("InputBox"), QString());
    EXPECT_TRUE(errorOf([&] { r->Run(conn); }).contains(QStringLiteral("{?MIN}")));
    EXPECT_EQ(qztest::dialogs().calls().size(), 3);
    // Rows of the earlier successful runs must not remain after a cancelled one.
    EXPECT_FALSE(r->HasSavedData());
}

namespace {

// The right edge (twips) of what page 1 draws, read from its picture at 96 dpi.
double rightmostInk(const widgets::PageDocument& doc) {
    // There are 1440 twips to the inch, so at 96 dpi one pixel is 15 twips; a page 12,240 twips
    // wide gives 816 pixels. The painter gets the inverse scale, so the document still draws in
    // twips.
    QImage image(doc.pageWidth() / 15, doc.pageHeight() / 15, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The inner block ends the painter before the pixels are read.
        QPainter painter(&image);
        painter.scale(1 / 15.0, 1 / 15.0);
        doc.paintPage(painter, 0);
    }
    // Scans columns from the right and stops at the first pixel darker than mid grey, so pale
    // shading and soft edges don't count. The result is that pixel's right side: x = 99 gives
    // 1,500 twips.
    for (int x = image.width() - 1; x >= 0; --x)
        for (int y = 0; y < image.height(); ++y)
            if (qGray(image.pixel(x, y)) < 128)
                return (x + 1) * 15.0;
    return 0;
}

} // namespace

// Wider margins than the table leaves room for narrow its columns: none runs off the paper.
TEST(StoredReportRun, NarrowedMarginsKeepEveryColumnOnThePaper) {
    adotest::TestDatabase db(Engine::Sqlite);
    ado::Connection conn;
    conn.Open(db.connectionString());
    conn.Execute(QStringLiteral("CREATE TABLE T (Country VARCHAR(40), Customer VARCHAR(80), OrderId INTEGER, "
                                "OrderDate VARCHAR(20), Quantity INTEGER, UnitPrice DOUBLE)"));
    // Both %1 marks take the same i, so the customer's number and the order's agree.
    for (int i = 0; i < 30; ++i)
        conn.Execute(QStringLiteral("INSERT INTO T VALUES ('Austria', 'Calilton Outfitters %1', %1, '8/17/2025', 5, "
                                    "40.5)")
                         .arg(i));
    QTemporaryDir dir;
    const auto r = StoredReport::Open(
        writeReport(dir, "Title=All lines\nSource=SELECT * FROM T ORDER BY OrderId\nGroup=Country\n"), 1);
    r->Run(conn);
    const widgets::PageDocument* doc = r->document();
    ASSERT_NE(doc, nullptr);
    const double edge = doc->pageWidth() - doc->marginRight();
    const double wide = rightmostInk(*doc);
    // A blank page gives 0, which would satisfy the upper limit below without proving anything.
    ASSERT_GT(wide, 0);
    // The 30 twips are two pixels of tolerance for rounding in the picture.
    EXPECT_LE(wide, edge + 30);

    // Wide left, wide right, then both; 3600 twips are two and a half inches.
    const struct { int left, right; } margins[] = {{3600, 1440}, {1440, 4320}, {4000, 4000}};
    for (const auto& m : margins) {
        r->setLeftMargin(m.left);
        r->setRightMargin(m.right);
        // Margins take effect through Relayout, which works on the rows already read, so no second
        // Run is needed. The document is fetched again afterwards instead of using the earlier
        // pointer.
        r->Relayout();
        doc = r->document();
        // The margin asked for must stand as set: the columns give way, not the margin.
        ASSERT_EQ(doc->marginLeft(), m.left);
        EXPECT_LE(rightmostInk(*doc), doc->pageWidth() - m.right + 30) << m.left << " " << m.right;
        // Narrow columns may not cost the price its digits.
        EXPECT_TRUE(doc->pageText(0).contains(QStringLiteral("40.5")));
    }
}

// The export dialog's answer: a name without extension takes the chosen type's, and a
// typed extension chooses the type whatever "Files of type" says (".xls" is the workbook,
// written as .xlsx); the file holds what its name says and gets the mode any new file
// gets, not the owner-only mode of the file it was written through.
TEST(StoredReportRun, AnAskedExportTakesItsTypesExtensionAndTheUsualMode) {
    Numbers numbers;
    QTemporaryDir dir;
    const auto r = StoredReport::Open(writeReport(dir, "Title=Numbers\nSource=SELECT N FROM T\n"), 1);
    r->Run(numbers.conn);
    QStringList opened;
    // Records each file the export asks the desktop to open and reports success, so no viewer
    // starts during the test.
    win::setDesktopOpener([&opened](const QUrl& url) {
        opened << url.toLocalFile();
        return true;
    });
    // The mask can be read only by setting it, so it is set to 0 and put back at once.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // The filter number counts from 1: here 1 is PDF, 2 is RTF and 4 is the workbook. In v1.2 the
    // ending .2 names no export type, so it counts as part of the name and .rtf is added. A typed
    // .XLSX keeps its capitals.
    const struct {
        QString typed;
        int filter;
        QString written;
        QByteArray starts; // what the file's content begins with
    } cases[] = {{QStringLiteral("plain"), 1, QStringLiteral("plain.pdf"), "%PDF"},
                 {QStringLiteral("sheet"), 4, QStringLiteral("sheet.xlsx"), "PK"},
                 {QStringLiteral("named.rtf"), 1, QStringLiteral("named.rtf"), "{\\rtf"},
                 {QStringLiteral("typed.xls"), 1, QStringLiteral("typed.xlsx"), "PK"},
                 {QStringLiteral("typed.XLSX"), 2, QStringLiteral("typed.XLSX"), "PK"},
                 {QStringLiteral("v1.2"), 2, QStringLiteral("v1.2.rtf"), "{\\rtf"}};
    for (const auto& c : cases) {
        // Drops what the previous case left in the dialog record, so each case starts with its own
        // answer only.
        qztest::dialogs().clear();
        qztest::dialogs().expect(QStringLiteral("Save"), QVariantList{dir.filePath(c.typed), c.filter});
        EXPECT_TRUE(r->Export(reports::ExportAsk));
        const QString path = dir.filePath(c.written);
        ASSERT_TRUE(QFile::exists(path)) << c.written.toStdString();
        QFile written(path);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        // PK opens a ZIP archive, which is what an .xlsx file is; this shows that the content was
        // converted and not merely renamed.
        EXPECT_TRUE(written.read(8).startsWith(c.starts)) << c.written.toStdString();
        EXPECT_EQ(opened.last(), path);
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
        // With a mask of 022 this expects 0644; a file still carrying owner-only 0600 would fail.
        EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask) << c.written.toStdString();
    }
    // The name as typed, without extension, must not be left behind as a second file.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("plain"))));
    // The opener holds a reference to the local list opened, so it has to be removed before the
    // list goes out of scope.
    win::setDesktopOpener(nullptr);
}
