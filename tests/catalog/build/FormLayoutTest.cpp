/*
 * Checks the arithmetic that places fields on a generated form, and the rules that choose a
 * field's letter, control and caption, without a database. A list of fields goes through one
 * FormLayout, which keeps the current row, tab order and page between calls; each Place must be
 * followed by Advance before the next field. The expected numbers come from the default
 * GeneratorValues, so a changed default shows up here. Box sizes, letters and captions are tested
 * by direct calls that need no such state.
 */
#include "catalog/build/FieldKindRules.h"
#include "catalog/build/FormLayout.h"

#include <gtest/gtest.h>

using namespace catalog::build;

namespace {

// The name is "F" plus the letter, so field("N") is called FN; the page test below relies on that.
FieldLayoutInput field(const QString& letter, int displayChars = 0) {
    FieldLayoutInput f;
    f.strName = QStringLiteral("F") + letter;
    f.strLetter = letter;
    f.nDisplayChars = displayChars;
    f.strPrompt = QStringLiteral("Prompt");
    return f;
}

// Places the fields in order, advancing after each, as the build does.
std::vector<FieldGeometry> place(std::vector<FieldLayoutInput> fields, qint32 pages = 0,
                                 const LastFieldTable& last = LastFieldTable{}) {
    FormLayout layout(GeneratorValues{}, pages, last);
    std::vector<FieldGeometry> out;
    for (const FieldLayoutInput& f : fields) {
        out.push_back(layout.Place(f));
        layout.Advance(f, out.back());
    }
    return out;
}

// The ten numbers are x, y, width and height of the box, the same four of the prompt, then tab
// order and page. Comparing them as one array reports them all on a failure.
void expectGeometry(const FieldGeometry& g, std::array<qint32, 10> v, const char* what) {
    EXPECT_EQ((std::array<qint32, 10>{g.nX, g.nY, g.nWidth, g.nHeight, g.nPromptX, g.nPromptY, g.nPromptWidth,
                                      g.nPromptHeight, g.nTabOrder, g.nPage}),
              v)
        << what;
}

} // namespace

TEST(FormLayout, WorkedExampleTextDateMemoCheckBox) {
    // Each box starts where the one before ends: 300 high for text and date, then 8 rows of 300 =
    // 2400 for the memo, which puts the check box at 3000. The text is 50 * 90 = 4500 wide.
    const auto g = place({field("A", 50), field("D"), field("E"), field("B")});
    expectGeometry(g[0], {2000, 0, 4500, 300, 100, 50, 1850, 300, 1, 0}, "text");
    expectGeometry(g[1], {2000, 300, 2700, 300, 100, 350, 1850, 300, 2, 0}, "date");
    expectGeometry(g[2], {2000, 600, 7000, 2400, 100, 650, 1850, 300, 3, 0}, "memo");
    expectGeometry(g[3], {2000, 3000, 200, 300, 100, 3050, 1850, 300, 4, 0}, "check box");
}

TEST(FormLayout, BuddyRightAlignedAndHiddenFields) {
    FieldLayoutInput buddy = field("D");
    buddy.bBuddy = true;
    const auto b = place({field("A", 50), buddy, field("N")});
    // The text box ends at 2000 + 4500 = 6500, and a gap of 70 puts the buddy's prompt at 6570.
    // Its box starts at 7360, leaving 1640 up to the limit of 9000 instead of the usual 2700.
    expectGeometry(b[1], {6570 + 8 * 90 + 70, 0, 9000 - (6570 + 8 * 90 + 70), 300, 6570, 50, 8 * 90, 300, 2, 0},
                   "buddy beside the text, cut at the right limit");
    EXPECT_EQ(b[2].nY, 300) << "the next field starts below their common row";
    EXPECT_EQ(b[2].nTabOrder, 3);

    FieldLayoutInput right = field("N");
    right.bAlignRight = true;
    const auto r = place({right});
    // The box is 1200 wide and ends at 9000, hence 7800; its prompt lies the gap of 70 and its own
    // width of 1850 further left, at 5880.
    EXPECT_EQ(r[0].nX, 7800);
    EXPECT_EQ(r[0].nPromptX, 5880);

    FieldLayoutInput hidden = field("A", 10);
    hidden.bVisible = false;
    const auto h = place({field("N"), hidden, field("N")});
    // A hidden field lies left of the form at y 0, yet it uses up tab order 2.
    expectGeometry(h[1], {-9000, 0, 900, 300, -9900, 0, 15, 15, 2, 0}, "hidden");
    EXPECT_EQ(h[2].nY, 300) << "a hidden field moves nothing";
    EXPECT_EQ(h[2].nTabOrder, 3);

    // A buddy whose previous box already reaches the right limit starts a row of its own.
    FieldLayoutInput late = field("N");
    late.bBuddy = true;
    const auto w = place({field("E"), late});
    EXPECT_EQ(w[1].nX, 2000);
    EXPECT_EQ(w[1].nY, 2400);
}

TEST(FormLayout, RowsWidthsAndPromptOfHtml) {
    struct Case {
        const char* letter;
        bool format;
        qint32 decimals;
        qint32 display;
        qint32 rows, width;
    } cases[] = {
        {"E", false, 0, 0, 8, 7000}, {"E", true, 0, 0, 8, 7000},  {"E", true, 20, 0, 16, 7000},
        {"M", true, 0, 0, 1, 7000},  {"M", true, 4, 0, 4, 7000},  {"A", true, 3, 200, 3, 7000},
        {"A", false, 0, 2, 1, 300},  {"A", false, 0, 0, 1, 300},  {"N", true, 5, 0, 1, 1200},
        {"T", false, 0, 0, 1, 1500}, {"S", false, 0, 0, 1, 3000}, {"B", false, 0, 0, 1, 200},
    };
    // The decimals of a cell format serve as a row count for A, E and M: 0 keeps the default, 20
    // is cut to 16, and N ignores them. For A, 2 characters give 180, raised to 300, and 200 give
    // 18000, cut to 7000.
    for (const Case& c : cases) {
        FieldLayoutInput f = field(QString::fromLatin1(c.letter), c.display);
        f.bFormatFound = c.format;
        f.nFormatDecimals = c.decimals;
        EXPECT_EQ(FormLayout::BoxRows(GeneratorValues{}, f), c.rows) << c.letter << c.decimals;
        EXPECT_EQ(FormLayout::BoxWidth(GeneratorValues{}, f), c.width) << c.letter << c.display;
    }
    GeneratorValues memo;
    memo.nMemoRows = 20;
    EXPECT_EQ(FormLayout::BoxRows(memo, field("E")), 20) << "without a cell format the memo rows are not bounded";
    // The prompt of an H field sits one row of 300 below the usual 50.
    EXPECT_EQ(place({field("H")})[0].nPromptY, 350);
}

TEST(FormLayout, PagesBreakAfterFifteenLinesOrTheNamedLastField) {
    std::vector<FieldLayoutInput> twenty(20, field("N"));
    // The sixteenth field starts at 15 * 300 = 4500 and still belongs to page 1. The next would
    // start at 4800, so it opens page 2, where y and tab order begin anew.
    const auto g = place(twenty, 3);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(g[size_t(i)].nPage, i < 16 ? 1 : 2) << i;
    EXPECT_EQ(g[16].nY, 0);
    EXPECT_EQ(g[16].nTabOrder, 1);

    LastFieldTable last;
    // The table is indexed by page number: page 1 ends with FN, so the second field moves on
    // although one line is filled.
    last[1] = LastField{true, QStringLiteral("FN")};
    const auto named = place({field("N"), field("A", 5)}, 2, last);
    EXPECT_EQ(named[1].nPage, 2);
    const auto none = place(twenty, 0);
    EXPECT_EQ(none[19].nPage, 0) << "without tab pages every field is on page 0";

    // A page ended by its last field holds every field up to it, however many lines: the
    // next page (a sub-grid's, say) gets none of them.
    std::vector<FieldLayoutInput> long_(20, field("N"));
    // The table says NOTES, so the match must ignore case.
    long_[18].strName = QStringLiteral("Notes");
    LastFieldTable notes;
    notes[1] = LastField{true, QStringLiteral("NOTES")};
    const auto kept = place(long_, 2, notes);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(kept[size_t(i)].nPage, i <= 18 ? 1 : 2) << i;
}

TEST(FieldKindRules, LettersFromColumnsAndCellFormats) {
    // The size decides for the first two: 255 still gives A, 256 gives E.
    EXPECT_EQ(LetterFromColumn(1, false, 256), "E");
    EXPECT_EQ(LetterFromColumn(1, false, 255), "A");
    EXPECT_EQ(LetterFromColumn(5, false, 8), "D");
    EXPECT_EQ(LetterFromColumn(2, true, 2), "B");
    EXPECT_EQ(LetterFromColumn(2, false, 4), "N");

    CellFormatFlags none, money;
    // Two flags are set at once, here and in stamp, so the cases also fix which of them wins.
    money.bCurrency = money.bColor = true;
    CellFormatFlags stamp;
    stamp.bTime = stamp.bDateTime = true;
    struct Case {
        const char* from;
        CellFormatFlags flags;
        const char* name;
        const char* to;
    } cases[] = {
        {"A", none, "Image Link", "J"},     {"E", none, "IMAGE LINK", "I"}, {"A", none, "FORCE MEMO wide", "E"},
        {"A", none, "FILE", "K"},           {"N", money, "Paint", "R"},     {"D", stamp, "x", "S"},
        {"N", none, "CAST FILE docs", "K"}, {"E", none, "CAST BLOB", "M"},  {"A", none, "CAS", "A"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RefineLetter(QString::fromLatin1(c.from), c.flags, QString::fromLatin1(c.name)),
                  QString::fromLatin1(c.to))
            << c.from << " " << c.name;
    EXPECT_EQ(ControlTypeForLetter("H"), "QZ.Html.2");
    EXPECT_EQ(ControlTypeForLetter("F"), "");
}

TEST(FieldKindRules, Captions) {
    EXPECT_EQ(ColumnCaption("qzCustomerName"), "Customer Name");
    // The table name goes together with the qz prefix; without that prefix it stays and a blank is
    // set before the capital.
    EXPECT_EQ(ColumnCaption("T.qzName"), "Name");
    EXPECT_EQ(ColumnCaption("T.Name"), "T. Name");
}
