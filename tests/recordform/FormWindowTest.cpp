// The record form built from a catalog's field definitions over a SQLite record: prompts,
// values, tab pages, the title panel, adding; screenshots build/screenshots/frmSingle-*.png.
#include "catalog/CompiledValues.h"
#include "catalog/cCodeEnv.h"
#include "core/FieldKinds.h"
#include "core/SessionState.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "recordform/form/frmSingle.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace recordform;

namespace {

// One field-definition row; col is the 1-based column of the compiled record.
struct Row {
    QList<std::pair<int, QString>> values;
};

QStringList line(const Row& row)
{
    QStringList cols(68);
    for (const auto& [col, v] : row.values)
        cols[col + 1] = catalog::compiled::encodeText(v);
    return cols;
}

Row field(const QString& name, const QString& type, int x, int y, int w, int h, int page = 1,
          const QString& description = QString(), bool mustInput = false, const QString& deflt = QString())
{
    return {{{3, name}, {4, name}, {14, type}, {11, QString::number(page)}, {23, "True"}, {28, "True"},
             {24, QString::number(x)}, {25, QString::number(y)}, {27, QString::number(w)}, {26, QString::number(h)},
             {29, "100"}, {30, QString::number(y)}, {32, QString::number(x - 200)}, {31, "285"},
             {35, description}, {19, mustInput ? "True" : "False"}, {13, deflt}}};
}

Row tab(int page, const QString& caption)
{
    return {{{3, QString()}, {4, caption}, {14, "F"}, {11, QString::number(page)}, {24, "100"}, {25, "0"},
             {27, "7000"}, {26, "3000"}}};
}

class FormWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        Session().gbInteractive = true;
        const QString cs = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + dir.filePath("t.db");
        ado::Connection::CreateDatabase(cs);
        conn.Open(cs);
        conn.Execute("CREATE TABLE Customer (CustNo TEXT, Name TEXT, Notes TEXT, Active INTEGER, Amount REAL)");
        conn.Execute("INSERT INTO Customer VALUES ('C-1', 'O''Brien', 'Pays late', 1, 12.5)");
        rs.Open("SELECT * FROM Customer", conn, ado::adOpenKeyset, ado::adLockOptimistic);
    }

    frmSingle* open(const QList<Row>& rows, bool adding)
    {
        env = std::make_shared<cCodeEnv>();
        for (const Row& r : rows)
            env->CatDet.DbAddCatDetRow(line(r), long(rows.size()));
        auto* form = new frmSingle;
        form->setOGlobalEnv(env);
        RecordFormOpen req;
        req.rs = rs;
        if (adding)
            form->NewRecord(req);
        else
            form->EditRecord(req);
        return form;
    }

    void shoot(QWidget* w, const QString& name)
    {
        QDir().mkpath(QStringLiteral(QZ_SCREENSHOT_DIR));
        w->grab().save(QStringLiteral(QZ_SCREENSHOT_DIR "/%1.png").arg(name));
    }

    QTemporaryDir dir;
    ado::Connection conn;
    ado::Recordset rs;
    std::shared_ptr<cCodeEnv> env;
};

QString labelText(frmSingle* f, qint32 info)
{
    auto* label = f->controls().ControlOf(info)->as<QLabel>();
    return label ? label->text() : QString();
}

} // namespace

TEST_F(FormWindow, PlainFormShowsTheRecordUnderItsTitle)
{
    QPointer<frmSingle> f = open({field("CustNo", "A", 1500, 300, 1500, 315, 1, "120"),
                                  field("Name", "A", 1500, 700, 3000, 315, 1, "Customer name", true),
                                  field("Notes", "E", 1500, 1100, 4000, 1200),
                                  field("Active", "B", 1500, 2500, 1500, 315),
                                  field("Amount", "N", 1500, 2900, 1500, 315),
                                  field("Odd", "?", 1500, 3300, 1500, 315)},
                                 false);
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->bFormBuilt());
    EXPECT_EQ(f->GetMode(), "C");
    EXPECT_FALSE(f->button(3)->isVisible()); // the catalog does not allow deleting
    auto& fc = f->controls();
    // prompt + field per row; the unknown data type gets nothing
    ASSERT_EQ(fc.nFieldInfoCount, 10);
    EXPECT_EQ(labelText(f, 0), "&CustNo");
    EXPECT_EQ(fc.ControlOf(1)->HelpContextID(), 120);
    EXPECT_EQ(fc.ControlOf(1)->WhatsThisHelpID(), 120);
    EXPECT_TRUE(fc.ControlOf(1)->ToolTipText().isEmpty());
    EXPECT_EQ(labelText(f, 2), "&Name");
    EXPECT_EQ(fc.ControlOf(3)->ToolTipText(), "Customer name");
    EXPECT_EQ(fc.ControlOf(3)->Left(), 1500);
    EXPECT_EQ(fc.ControlOf(3)->Height(), 300);
    EXPECT_EQ(fc.aFieldInfo[5].nLayoutClass, 1); // the memo grows
    EXPECT_EQ(fc.aFieldInfo[7].nLayoutClass, 3); // later fields move down
    EXPECT_EQ(f->GetSelectedTab(), "0");
    EXPECT_TRUE(f->windowTitle().endsWith(" - " + Session().gstrAppTitle));
    shoot(f, "frmSingle-plain");
    f->close();
}

TEST_F(FormWindow, AddingMarksMustInputAndNeverShowsDelete)
{
    QPointer<frmSingle> f = open({field("Name", "A", 1500, 300, 3000, 315, 1, QString(), true),
                                  field("Active", "B", 1500, 700, 1500, 315, 1, QString(), false, "yes")},
                                 true);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->GetMode(), "A");
    EXPECT_EQ(labelText(f, 0), "&Name*");
    EXPECT_FALSE(f->button(3)->isVisible());
    EXPECT_FALSE(f->strFormInstance().isEmpty());
    shoot(f, "frmSingle-new");
    f->button(1)->click(); // Cancel: the default typed in would be saved on close
    EXPECT_FALSE(f && f->isVisible());
}

TEST_F(FormWindow, TabPagesShowTheirOwnFields)
{
    QPointer<frmSingle> f = open({tab(1, "General"), field("Name", "A", 1500, 800, 3000, 315, 1),
                                  tab(2, "Notes"), field("Notes", "E", 1500, 800, 4000, 1200, 2)},
                                 false);
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->bHasTabStrip());
    EXPECT_EQ(f->GetSelectedTab(), "1");
    auto& fc = f->controls();
    EXPECT_TRUE(fc.ControlOf(1)->Visible());
    EXPECT_FALSE(fc.ControlOf(3)->Visible());
    shoot(f, "frmSingle-tabs-page1");
    f->SelectTabPage(2);
    EXPECT_FALSE(fc.ControlOf(1)->Visible());
    EXPECT_TRUE(fc.ControlOf(3)->Visible());
    shoot(f, "frmSingle-tabs-page2");
    f->close();
}

TEST_F(FormWindow, NoRecordsetShowsTheWarningAndNoWindow)
{
    qztest::dialogs().expectMsgBox();
    auto* f = new frmSingle;
    QPointer<frmSingle> guard(f);
    f->setOGlobalEnv(std::make_shared<cCodeEnv>());
    f->EditRecord(RecordFormOpen());
    EXPECT_FALSE(f->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(guard);
}
