// Probe verbs of the query designer: the provider kind, the layouts of its window, the page
// text of the print preview's fixed-texts mode, the Select Top prompt, the browser's nodes,
// the edit menu's rules, the marks and properties of a table, and the workbook export.
// Message boxes print as "MsgBox: <text>".
#include "Probe.h"
#include "ProbeDialogs.h"

#include "platform/ado/Connection.h"
#include "platform/vb/Convert.h"
#include "platform/widgets/querybuilder/QueryBuilder.h"
#include "platform/zip/Archive.h"
#include "reports/frmPrintPreview.h"
#include "tools/querydesigner/frmSQL.h"
#include "tools/querydesigner/frmSelectTop.h"
#include "tools/querydesigner/modQBDemo.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QRegularExpression>

// modQBDemo.GetProviderKind <connection string>: the kind.
QZ_PROBE("modQBDemo.GetProviderKind") { return modQBDemo::GetProviderKind(probe::arg(args, 0)); }

// frmSQL.PageLayout <page inner height> [<diagram share> <grid share>]: the query page's places.
QZ_PROBE("frmSQL.PageLayout") {
    const int h = int(probe::number(probe::arg(args, 0)));
    const double d = args.size() > 2 ? probe::number(args[1]) : 0.35;
    const double g = args.size() > 2 ? probe::number(args[2]) : 0.35;
    const PageLayoutPlaces p = frmSQL::PageLayout(h, d, g);
    return QStringList{
        QStringLiteral("qbDiagramPane1 %1 %2").arg(p.diagramTop).arg(p.diagramHeight),
        QStringLiteral("siSizer1 %1").arg(p.sizer1Top),
        QStringLiteral("qbGridPane1 %1 %2").arg(p.gridTop).arg(p.gridHeight),
        QStringLiteral("siSizer2 %1").arg(p.sizer2Top),
        QStringLiteral("qbSQLPane1 %1 %2").arg(p.sqlTop).arg(p.sqlHeight),
        QStringLiteral("limits %1 %2 %3 %4").arg(p.least1).arg(p.greatest1).arg(p.least2).arg(p.greatest2)};
}

// frmSQL.WindowLayout <inner width> <inner height> <toolbar height> <browser width> <objects True|False>.
QZ_PROBE("frmSQL.WindowLayout") {
    const WindowLayoutPlaces w =
        frmSQL::WindowLayout(int(probe::number(probe::arg(args, 0))), int(probe::number(probe::arg(args, 1))),
                             int(probe::number(probe::arg(args, 2))), int(probe::number(probe::arg(args, 3))),
                             vb::CBool(probe::arg(args, 4)));
    return QStringList{
        QStringLiteral("tabQuery %1 %2 %3 %4").arg(w.tabLeft).arg(w.tabTop).arg(w.tabWidth).arg(w.tabHeight),
        QStringLiteral("szrBrowser %1").arg(w.browserGreatest)};
}

// frmPrintPreview.FixedPageText <page> <count> <two pages True|False>: the fixed mode's page text.
QZ_PROBE("frmPrintPreview.FixedPageText") {
    return reports::frmPrintPreview::FixedPageText(int(probe::number(probe::arg(args, 0))),
                                                   int(probe::number(probe::arg(args, 1))),
                                                   vb::CBool(probe::arg(args, 2)));
}

// modQBDemo.PromptSelectTop <current> <typed> <percent True|False> <Accept|Cancel>: the number
// box and "Percent" at opening, then the result; a refused Accept prints its box, then cancels.
QZ_PROBE("modQBDemo.PromptSelectTop") {
    probe::PrintingAnswerer boxes;
    QStringList out;
    modQBDemo::setSelectTopDriver([&](frmSelectTop& d) {
        out << d.txtValue->text() << (d.chkPercent->isChecked() ? QStringLiteral("True") : QStringLiteral("False"));
        d.txtValue->setText(probe::arg(args, 1));
        d.chkPercent->setChecked(vb::CBool(probe::arg(args, 2)));
        if (probe::arg(args, 3).compare(QLatin1String("Accept"), Qt::CaseInsensitive) == 0)
            d.cmdAccept_Click();
        if (d.isVisible() && d.result() != QDialog::Accepted)
            d.cmdCancel_Click();
    });
    const QString result = modQBDemo::PromptSelectTop(probe::arg(args, 0));
    modQBDemo::setSelectTopDriver(nullptr);
    return out + boxes.lines + QStringList{result};
}

// frmSQL.BrowserNode <TABLE_NAME> <TABLE_TYPE>: "Tables table", "Views view", "Tables link" or "hidden".
QZ_PROBE("frmSQL.BrowserNode") { return frmSQL::BrowserNodeKind(probe::arg(args, 0), probe::arg(args, 1)); }

// frmSQL.ColumnNode <name> <ADO type>: the column node's text.
QZ_PROBE("frmSQL.ColumnNode") {
    return frmSQL::ColumnNodeText(probe::arg(args, 0), int(probe::number(probe::arg(args, 1))));
}

// frmSQL.EditMenu <sql|grid|other|none> <selected text> <locked> <IsActive>: each entry's state.
QZ_PROBE("frmSQL.EditMenu") {
    const QString focus = probe::arg(args, 0).toLower();
    const int kind = focus == QLatin1String("sql") ? 1
        : focus == QLatin1String("grid")           ? 2
        : focus == QLatin1String("other")          ? 3
                                                   : 0;
    const EditMenuStates s =
        frmSQL::EditMenu(kind, probe::arg(args, 1), vb::CBool(probe::arg(args, 2)), vb::CBool(probe::arg(args, 3)));
    const auto line = [](const char* name, bool on) {
        return QLatin1String(name) + (on ? QStringLiteral(" True") : QStringLiteral(" False"));
    };
    return QStringList{line("Copy", s.copy), line("Cut", s.cut), line("Paste", s.paste), line("Delete", s.del),
                       line("SelectAll", s.selectAll)};
}

namespace {
// A table as the designer adds it to the diagram, marked from the database.
widgets::qbTable markedTable(widgets::qbQueryBuilder& engine, const QString& connection, const QString& table) {
    engine.connect(connection);
    widgets::qbTable t = engine.addTable(table);
    frmSQL::MarkKeys(engine.connection(), t, true);
    return t;
}
} // namespace

// frmSQL.TableMarks <connection string> <table>: per field "<name> <image>", then " <FK value>" when set.
QZ_PROBE("frmSQL.TableMarks") {
    widgets::qbQueryBuilder engine;
    QStringList out;
    for (const widgets::qbField& f : markedTable(engine, probe::arg(args, 0), probe::arg(args, 1)).fields) {
        QString line = f.name + QLatin1Char(' ') + f.pictureKey;
        if (const QString fk = f.properties.value(QStringLiteral("FK")).toString(); !fk.isEmpty())
            line += QLatin1Char(' ') + fk;
        out << line;
    }
    return out;
}

// frmSQL.EntityProperties <connection string> <table> [<alias>]: rows "<property><TAB><value>".
QZ_PROBE("frmSQL.EntityProperties") {
    widgets::qbQueryBuilder engine;
    widgets::qbTable t = markedTable(engine, probe::arg(args, 0), probe::arg(args, 1));
    if (args.size() > 2 && !args[2].isEmpty())
        t.caption = args[2];
    QStringList out;
    for (const PropertyRow& r : frmSQL::EntityRows(t))
        out << r.label + QLatin1Char('\t') + r.value;
    return out;
}

// frmSQL.ExportWorkbook <connection string> <SQL> <file>: writes the workbook, opens nothing,
// and prints its sheet names.
QZ_PROBE("frmSQL.ExportWorkbook") {
    probe::PrintingAnswerer boxes;
    ado::Connection c;
    c.Open(probe::arg(args, 0));
    frmSQL::WriteWorkbook(c, probe::arg(args, 1), probe::arg(args, 2));
    QFile f(probe::arg(args, 2));
    if (!f.open(QIODevice::ReadOnly))
        return QStringList{f.errorString()};
    const zip::ReadResult book = zip::readArchive(f.readAll(), QByteArray());
    QStringList out = boxes.lines;
    for (const zip::Entry& e : book.entries)
        if (e.name == QLatin1String("xl/workbook.xml")) {
            static const QRegularExpression sheet(QStringLiteral("<sheet name=\"([^\"]*)\""));
            for (auto m = sheet.globalMatch(QString::fromUtf8(e.data)); m.hasNext();)
                out << m.next().captured(1);
        }
    return out;
}
