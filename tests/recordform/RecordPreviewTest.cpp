// The record's print preview on SQLite and PostgreSQL: the report model of the record and
// its sub-grids, the caption panel's and the sub-grid toolbar's VIEW links, and the
// output with a password field kept out of it.
#include "SubGridFixture.h"
#include "support/ReportFormatTable.h"

#include "core/FieldKinds.h"
#include "platform/widgets/grid/GridControl.h"
#include "platform/widgets/inputs/DateEdit.h"
#include "platform/widgets/pagedoc/PageDocument.h"
#include "platform/widgets/tabs/TabStrip.h"
#include "recordform/form/TitlePanel.h"
#include "recordform/layout/FormControls.h"
#include "reports/CPreviewManual.h"
#include "reports/ReportOutput.h"
#include "reports/ReportOutputType.h"
#include "reports/frmPrintPreview2.h"
#include "reports/frmPrintPreviewWait.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace subgridtest;
using recordform::frmSingle;

namespace {

// Keeps what the VIEW link hands over instead of producing the output.
class ViewPeek : public frmSingle {
public:
    // Copies the request and does not call the base handler, so a click in a ViewPeek test ends
    // here with no output made. The tests read the slot and the header lines from the copy, and
    // the counter shows that a click arrived.
    void ViewSubHandler(RecordFormViewRequest& request) override {
        seen = request;
        ++calls;
    }
    RecordFormViewRequest seen;
    int calls = 0;
};

// Builds the catalog row that opens a page. Entry 11 holds the page number, the same entry onPage
// adds to a field, so tab(2) and onPage(row, 2) belong together.
Row tab(int page) {
    return {{3, ""},      {4, QStringLiteral("Page %1").arg(page)},
            {14, "F"},    {11, QString::number(page)},
            {24, "100"},  {25, "0"},
            {27, "7000"}, {26, "3000"}};
}

// Works on its own copy of the row and appends the page entry at the end. An entry 11 already in
// the row is not replaced.
Row onPage(Row row, int page) {
    row << std::pair<int, QString>{11, QString::number(page)};
    return row;
}

// Adds to the sub-grid fixture a three-page catalog, a lookup from a catalog field name to its
// report field, and a stored report format.
class RecordPreview : public SubGrids {
protected:
    // Customers on three pages: the fields on page 1 (City a password), the lines of the
    // customer on pages 2 and 3.
    std::shared_ptr<cCodeEnv> makeTabbedOrders() {
        // The tops matter to the line test: Name at 700 and City at 800 are 100 apart, while Qty
        // at 901 is 101 below City. City's entry 27 is the width of 2000 that the report must give
        // back. Both grids show sub-catalog 13, one on page 2 and one on page 3.
        auto env = makeEnv(
            {tab(1), field("Id", "N", 300), field("Name", "A", 700),
             with(field("City", "P", 800), {{24, "5600"}, {29, "4200"}, {27, "2000"}}), field("Qty", "N", 901), tab(2),
             onPage(with(field("Lines", "G", 300), {{cSubCatalog, "13"}, {27, "6000"}, {26, "2000"}}), 2), tab(3),
             onPage(with(field("More", "G", 300), {{cSubCatalog, "13"}, {27, "6000"}, {26, "2000"}}), 3)});
        addLines(true, true);
        addView("All lines");
        return env;
    }

    // The record report's field of the named catalog field.
    static const reports::FieldRecord* fieldOf(frmSingle* f, const reports::CPreviewManual& pm, const QString& name) {
        // Goes from the report field back to the form through lngColIndex. The index is checked
        // against zero before the cast to size_t, which would turn a negative value into a huge
        // one. Prompts are passed over, so the caller gets the value and not its caption. The
        // pointer leads into pm.Fields and holds as long as that list lives unchanged.
        const auto& infos = f->controls().aFieldInfo;
        for (const reports::FieldRecord& r : pm.Fields)
            if (r.lngColIndex >= 0 && size_t(r.lngColIndex) < infos.size() &&
                infos[size_t(r.lngColIndex)].strFieldName == name && r.FieldDef != reports::FieldPrompt)
                return &r;
        // Nothing matched: callers must test the result for null before they use it.
        return nullptr;
    }

    // Creates the format table and stores one format named Rec, which exports below the given
    // directory; the slash after it is added here. QString::arg replaces %1 and leaves %n and %c
    // as they are, so these two reach the table as typed.
    void addFormat(const QString& exportDir) {
        conn.Execute(qztest::reportFormatTableSql("qzUserConfigFormatReport"));
        conn.Execute(QStringLiteral("INSERT INTO qzUserConfigFormatReport (qzReportFormat, qzIncludeMainEditData, "
                                    "qzHideChoicesWindow, qzHideEmailAttachment, qzExportDirectory, "
                                    "qzExportFilePrefix, qzHeader1Center, qzHeader2Center) "
                                    "VALUES ('Rec', 1, 1, 1, '%1/', 'Rec', '%n', '%c')")
                         .arg(exportDir));
    }
};

TEST_P(RecordPreview, TheReportHoldsTheRecordThenTheWantedSubGrids) {
    auto env = makeTabbedOrders();
    QPointer<frmSingle> f = openCustomer(env);
    ASSERT_TRUE(f);
    ASSERT_TRUE(f->bHasTabStrip());
    // The form opens on page 1, so the grid of page 2 has not loaded yet. The same flag read after
    // the loop therefore shows that building the reports loaded it.
    EXPECT_FALSE(f->gridSlot(1).bGridLoaded);
    // A text field with a drop-down catalog prints wider than its control.
    for (recordform::EditFieldInfo& fi : f->controls().aFieldInfo)
        if (fi.strFieldName == QLatin1String("Name") && fi.nKind == modMain::kindAlpha)
            fi.nSubCatalogId = 40;

    // The filter picks among the sub-grids, and the flag adds the record in front. An empty filter
    // gives the record and both grids, 3. With 13 it is the record and one grid, 2, though both
    // grids show that catalog. 99 matches no grid and leaves the record, 1. The non-numeric x
    // gives both grids, here without the record, 2.
    struct Case {
        const char* prtCat;
        bool withRecord;
        int reports;
    } cases[] = {{"", true, 3}, {"13", true, 2}, {"99", true, 1}, {"x", false, 2}};
    for (const Case& c : cases) {
        // A fresh model for each case, or the reports of the earlier cases would add to the count.
        reports::CPreviewManual pm;
        pm.blnIncMainEditData = c.withRecord;
        f->AddPreviewReports(pm, QString::fromLatin1(c.prtCat));
        EXPECT_EQ(pm.Reports.size(), c.reports) << c.prtCat;
        EXPECT_EQ(f->tabStrip()->selected(), 1) << c.prtCat; // the page shown stays
        // A sub-grid's report carries its grid and the record's report carries none, so the first
        // report tells whether the record was put in front.
        EXPECT_EQ(bool(pm.Reports.value(0).grGrid), !c.withRecord) << c.prtCat;
    }
    EXPECT_TRUE(f->gridSlot(1).bGridLoaded);
    EXPECT_TRUE(f->gridSlot(2).bGridLoaded);
    // The progress window must be gone from the form once the reports are built.
    EXPECT_FALSE(f->findChild<reports::frmPrintPreviewWait*>());

    // AddRecordReport by itself adds the record and no sub-grid, which makes the field order below
    // predictable.
    reports::CPreviewManual pm;
    pm.blnIncMainEditData = true;
    f->AddRecordReport(pm);
    ASSERT_EQ(pm.Reports.size(), 1);
    EXPECT_EQ(pm.Reports[0].Sections[0].typSec, reports::SecRecordFields);
    const reports::FieldRecord* id = fieldOf(f, pm, "Id");
    const reports::FieldRecord* name = fieldOf(f, pm, "Name");
    const reports::FieldRecord* city = fieldOf(f, pm, "City");
    const reports::FieldRecord* qty = fieldOf(f, pm, "Qty");
    ASSERT_TRUE(id && name && city && qty);
    EXPECT_EQ(name->strFldCaption, "Name");
    EXPECT_EQ(name->varConstVal.toString(), "Ann");
    // The control is 3000 wide and the drop-down catalog set above adds 255. City has no such
    // catalog and keeps its 2000.
    EXPECT_EQ(name->lngWidth, 3000 + 255);
    EXPECT_EQ(city->lngWidth, 2000);
    // A filled password field prints as a fixed mask in place of its value.
    EXPECT_EQ(city->varConstVal.toString(), "********");
    EXPECT_TRUE(id->blnAlignRight);
    EXPECT_TRUE(name->blnIsConstant);
    // Prompts and fields in order: tops 100 twips apart share a line, 101 apart do not, a
    // later page starts one (the grids' prompts).
    QString lines;
    for (const reports::FieldRecord& r : pm.Fields)
        lines += r.blnNewLine ? 'T' : 'F';
    // In pairs of prompt and field: Id TF, Name TF, City FF because it shares Name's line, Qty TF.
    // The last two T are the prompts of the grids on pages 2 and 3, which have no field after
    // them. City's prompt is thus at index 4.
    EXPECT_EQ(lines, "TFTFFFTFTT");
    EXPECT_EQ(pm.Fields.value(4).strFldCaption, "City");
    EXPECT_EQ(pm.Fields.value(4).FieldDef, reports::FieldPrompt);
    for (const reports::FieldRecord& r : pm.Fields)
        EXPECT_FALSE(r.strFldName == QLatin1String("gridEditSingle")) << "grids are reports of their own";
    EXPECT_TRUE(qztest::dialogs().messages().isEmpty()) << qztest::dialogs().messages().join('|').toStdString();
}

TEST_P(RecordPreview, EachKindPrintsWhatItsControlShows) {
    auto env = makeEnv({field("Name", "A", 300), field("Price", "C", 700), field("Joined", "D", 1100),
                        field("Notes", "H", 1500), field("Active", "B", 1900), field("City", "P", 2300)});
    // Has to run before the form opens, so that the record is read with an empty password.
    conn.Execute("UPDATE Customer SET City = NULL");
    QPointer<frmSingle> f = openCustomer(env);
    ASSERT_TRUE(f);
    EXPECT_FALSE(f->bHasTabStrip());
    reports::CPreviewManual pm;
    pm.blnIncMainEditData = true;
    f->AddPreviewReports(pm, QString()); // no sub-grid: the record alone, no progress window
    ASSERT_EQ(pm.Reports.size(), 1);
    const reports::FieldRecord* price = fieldOf(f, pm, "Price");
    const reports::FieldRecord* joined = fieldOf(f, pm, "Joined");
    const reports::FieldRecord* notes = fieldOf(f, pm, "Notes");
    const reports::FieldRecord* active = fieldOf(f, pm, "Active");
    ASSERT_TRUE(price && joined && notes && active);
    EXPECT_TRUE(price->blnAlignRight);
    // As the field shows it: the price held, not rounded to the format.
    EXPECT_TRUE(price->varConstVal.toString().contains("2.34567")) << price->varConstVal.toString().toStdString();
    EXPECT_TRUE(joined->varConstVal.toString().isEmpty()); // no date: nothing
    // An HTML field travels twice: as plain text in varConstVal and with its markup in
    // varConstHtm. It may also grow with its content.
    EXPECT_EQ(notes->FieldDef, reports::FieldHtml);
    EXPECT_TRUE(notes->blnCanGrow);
    EXPECT_EQ(notes->varConstVal.toString().trimmed(), "old");
    EXPECT_TRUE(notes->varConstHtm.toString().contains("old"));
    EXPECT_EQ(active->FieldDef, reports::FieldBoolean);
    EXPECT_EQ(active->varConstVal.toInt(), 1);
    EXPECT_TRUE(fieldOf(f, pm, "City")->varConstVal.toString().isEmpty()); // no password: nothing to hide

    const auto& infos = f->controls().aFieldInfo;
    // The kind is checked along with the name, since the control is used as a DateEdit right
    // after.
    for (size_t i = 0; i < infos.size(); ++i)
        if (infos[i].strFieldName == QLatin1String("Joined") && infos[i].nKind == modMain::kindDate)
            f->controls().ControlOf(qint32(i))->as<widgets::DateEdit>()->setValue(QDate(2024, 3, 5));
    // The date was set in the control and not saved, so finding 2024 in a second report shows that
    // the report reads the controls and not the stored record.
    reports::CPreviewManual again;
    f->AddRecordReport(again);
    EXPECT_TRUE(fieldOf(f, again, "Joined")->varConstVal.toString().contains("2024"));
    EXPECT_TRUE(qztest::dialogs().messages().isEmpty()) << qztest::dialogs().messages().join('|').toStdString();
    qztest::dialogs().expectMsgBox(ui::vbNo); // the date was changed: close without saving
    f->close();
}

TEST_P(RecordPreview, CaptionPanelAndToolbarPassTheirSlotAndTheHeaderLines) {
    Session().gstrCompanyName = QStringLiteral("Acme");
    auto env = makeTabbedOrders();
    ado::Recordset rs = records();
    // Opened by hand with EditRecord, because the test needs a ViewPeek to look into. The QPointer
    // f turns null if the form is deleted.
    auto* peek = new ViewPeek;
    peek->setOGlobalEnv(env);
    RecordFormOpen req;
    req.rs = rs;
    peek->EditRecord(req);
    QPointer<frmSingle> f = peek;
    ASSERT_TRUE(f);

    auto* caption = f->findChild<recordform::TitlePanel*>();
    ASSERT_TRUE(caption);
    // A real mouse click, so the panel's own wiring to the handler is tested too; the later calls
    // go to imgCaption_Click directly.
    QTest::mouseClick(caption, Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_EQ(peek->calls, 1);
    EXPECT_EQ(peek->seen.lngDefIndex, 0);
    EXPECT_EQ(peek->seen.strHeaderLine1, "Acme");
    EXPECT_EQ(peek->seen.strHeaderLine2.trimmed(), "Customers");
    EXPECT_TRUE(peek->seen.strRepFormatOverride.isEmpty());
    EXPECT_TRUE(peek->seen.strPrtCat.isEmpty());
    // The default slot follows the page shown and counts from zero: page 1 gave 0, page 3 gives 2.
    f->SelectTabPage(3);
    peek->imgCaption_Click();
    EXPECT_EQ(peek->seen.lngDefIndex, 2);
    f->SelectTabPage(2);
    // Cleared first, as the click before also left slot 2 and would hide a toolbar button that
    // passes nothing.
    peek->seen = {};
    f->tlbMain_ButtonClick(2, "PRINTPREVIEW"); // the grid on page 3, wherever the form stands
    EXPECT_EQ(peek->seen.lngDefIndex, 2);
    EXPECT_EQ(peek->calls, 3); // the caption twice, the toolbar once
    f->SelectTabPage(3);
    peek->seen = {};
    // The key goes to the table inside the grid, so page 3 is selected beforehand to have that
    // grid on show.
    QTest::keyClick(f->gridEditSingle(2)->tableView(), Qt::Key_W, Qt::ControlModifier); // Ctrl+W on that page
    EXPECT_EQ(peek->calls, 4);
    EXPECT_EQ(peek->seen.lngDefIndex, 2);
    f->close();

    // Without tabs there is no default sub-grid.
    auto plain = makeOrders();
    auto* single = new ViewPeek;
    single->setOGlobalEnv(plain);
    single->EditRecord(req);
    single->imgCaption_Click();
    EXPECT_EQ(single->seen.lngDefIndex, -1);
    EXPECT_TRUE(qztest::dialogs().messages().isEmpty()) << qztest::dialogs().messages().join('|').toStdString();
}

TEST_P(RecordPreview, OutputKeepsThePasswordOutAndAnOverrideKeepsTheRememberedChoice) {
    QTemporaryDir dir;
    Session().gstrCompanyName = QStringLiteral("Acme");
    // Keeps what is written below the application path in the temporary directory, which is
    // removed when the test ends.
    Session().gstrAppPath = dir.path();
    addFormat(dir.path() + QStringLiteral("/exports"));
    auto env = makeTabbedOrders();
    QPointer<frmSingle> f = openCustomer(env);
    ASSERT_TRUE(f);
    QStringList links;
    // Collects the links instead of opening them. The runner refers to the local list, so it has
    // to be taken out again before the test returns.
    reports::SetReportLinkRunner([&links](QWidget*, const QString& link) {
        links << link;
        return false;
    });

    // A format override makes a PDF; the remembered choice stays.
    Session().glngLastOutputType = int(reports::ReportOutputType::Html);
    Session().gstrDefaultRepFormat = QStringLiteral("Rec");
    // The values are matched to the members by position, so a change in the order of
    // RecordFormViewRequest must be followed here. Rec names the format stored by addFormat.
    RecordFormViewRequest pdf{"Acme", "Customers", "Rec", "", 1, int(reports::ReportOutputType::Pdf), "", "", "", ""};
    qztest::dialogs().expectMsgBox(); // where the file was saved
    f->ViewSubHandler(pdf);
    EXPECT_EQ(Session().glngLastOutputType, int(reports::ReportOutputType::Html));
    ASSERT_EQ(links.size(), 1);
    ASSERT_TRUE(links[0].startsWith("DOC,")) << links[0].toStdString();
    // The prefix DOC, is four characters long, so mid(4) leaves the file's path.
    EXPECT_EQ(qztest::dialogs().messages(), QStringList{"The report was saved as " + links[0].mid(4) + "."});
    // Forgets the message about the saved file, so that the check at the end speaks for the
    // preview alone.
    qztest::dialogs().clear();
    QProcess text;
    // The dash sends the extracted text to standard output. If pdftotext cannot be started, the
    // text stays empty and the test fails at the mask instead of being skipped.
    text.start(QStringLiteral("pdftotext"), {links[0].mid(4), QStringLiteral("-")});
    text.waitForFinished(30000);
    const QString pdfText = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(pdfText.contains("********")) << pdfText.toStdString();
    // An empty text would pass this check as well; the mask before it and Bolt after it prove that
    // there was text to search.
    EXPECT_FALSE(pdfText.contains("Oslo")) << pdfText.toStdString();
    EXPECT_TRUE(pdfText.contains("Bolt")) << pdfText.toStdString();

    // Without one the remembered Regular preview opens and stays remembered; the progress
    // window stands over the form while the pages' grids load.
    Session().glngLastOutputType = int(reports::ReportOutputType::Regular);
    f->SelectTabPage(1);
    // Taken at the second look at the event loop: after the first page's grid loaded.
    QTimer::singleShot(0, f, [f] {
        // Both timers are set before the click because the click itself runs the event loop while
        // the grids load. With f as context they are dropped if the form goes away. A missing
        // progress window just means no picture.
        QTimer::singleShot(0, f, [f] {
            if (auto* wait = f->findChild<reports::frmPrintPreviewWait*>())
                shoot(wait, QStringLiteral("frmSingle-preview-progress"));
        });
    });
    f->imgCaption_Click();
    EXPECT_EQ(Session().glngLastOutputType, int(reports::ReportOutputType::Regular));
    reports::frmPrintPreview2* preview = nullptr;
    // The preview is a window of its own and not a child of the form, so it is looked for among
    // the top-level widgets. Hidden ones do not count.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<reports::frmPrintPreview2*>(w); p && p->isVisible())
            preview = p;
    ASSERT_TRUE(preview);
    const widgets::PageDocument& doc = preview->VSPrinter();
    EXPECT_TRUE(doc.header().contains("Acme")) << doc.header().toStdString();
    EXPECT_TRUE(doc.header().contains("Customers")) << doc.header().toStdString();
    QStringList texts;
    for (const widgets::PageStreamItem& item : doc.stream())
        texts << item.text;
    // The mask must be the whole text of one item, whereas the joined text is searched for Oslo in
    // any position, even inside a longer item.
    EXPECT_TRUE(texts.contains("********")) << texts.join('|').toStdString();
    EXPECT_FALSE(texts.join('|').contains("Oslo"));
    preview->resize(900, 700);
    shoot(preview, QStringLiteral("frmSingle-preview"));
    preview->close();
    // Session and link runner outlive this test, so the runner and the default format are put back
    // for the tests that follow.
    reports::SetReportLinkRunner({});
    Session().gstrDefaultRepFormat.clear();
    EXPECT_TRUE(qztest::dialogs().messages().isEmpty()) << qztest::dialogs().messages().join('|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Engines, RecordPreview, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         [](const auto& info) { return adotest::engineName(info.param).toStdString(); });

} // namespace
