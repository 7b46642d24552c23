// Stored reports run: the file's title, parameters, formulas and groups over a fixed,
// small set of rows (the file's own Source is replaced, so that a statement cannot make
// the rows unbounded), laid out as pages.

#include "FuzzSupport.h"

#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/vb/Error.h"
#include "platform/widgets/pagedoc/PageDocument.h"
#include "reports/StoredReport.h"

#include <QRegularExpression>

namespace {

// Runs a report definition against a small People table that is built on the first call and kept,
// with its open connection, for the life of the process. Each input loses its own Source lines,
// gains a SELECT over that table, and is then opened, given a parameter value, run and asked for
// its pages. A vb::Error at any of these last steps ends the input quietly.
ado::Connection& rows() {
    static ado::Connection* conn = [] {
        const QString jet = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=");
        const QString file = fuzz::folder() + QStringLiteral("/report.db");
        ado::Connection::CreateDatabase(jet + file);
        auto* c = new ado::Connection;
        c->Open(jet + file);
        c->Execute(QStringLiteral("CREATE TABLE People (Name VARCHAR(40), City VARCHAR(40), Amount DOUBLE, "
                                  "Born DATETIME, Note VARCHAR(40))"));
        c->Execute(QStringLiteral(
            "INSERT INTO People VALUES ('Ann', 'Lima', 12.5, '2001-02-03', NULL), ('Bert', 'Lima', -3, NULL, 'x'), "
            "('Cid', NULL, 0, '1999-12-31', ''), ('Dora', 'Quito', 1e300, '2020-01-01', 'y'), "
            "('Eve', 'Quito', NULL, NULL, NULL), ('', '', 7, '2010-10-10', 'z')"));
        return c;
    }();
    return *conn;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::init();
    ado::Connection& conn = rows();
    static const QRegularExpression sourceLine(QStringLiteral("^\\s*source\\s*=.*$"),
                                               QRegularExpression::CaseInsensitiveOption |
                                                   QRegularExpression::MultilineOption);
    QString text = fuzz::text(data, size);
    // In multiline mode ^ and $ match at each line, so every Source line goes, not just the first.
    text.remove(sourceLine);
    // The fields the file declares are used in the statement, so that they are bound.
    QString where = QStringLiteral("1 = 1");
    static const QRegularExpression field(QStringLiteral("\\{[?@][^{}\\n]+\\}"));
    int fields = 0;
    // A text holding {?City} and {@Total} gives "1 = 1 OR Name = {?City} OR Name = {@Total}". The
    // leading 1 = 1 keeps all six rows whatever the fields hold; a repeated field counts again
    // towards the eight.
    for (auto it = field.globalMatch(text); it.hasNext() && fields < 8; ++fields)
        where += QStringLiteral(" OR Name = ") + it.next().captured(0);
    // The leading line break keeps Source on its own line when the text ends without one.
    text += QStringLiteral("\nSource=SELECT Name, City, Amount, Born, Note FROM People WHERE ") + where +
        QStringLiteral("\n");
    const QString path = fuzz::writeFile(QStringLiteral("run.qzr"), text.toUtf8());
    try {
        const auto report = reports::StoredReport::Open(path, 1);
        for (int i = 0; i < report->formulaCount(); ++i)
            report->formulaText(report->formulaName(i));
        // Only the first parameter gets a value; further ones stay unset when the report runs.
        if (report->parameterCount() > 0)
            report->setParameterValue(report->parameterName(0), QStringLiteral("Ann"));
        report->Run(conn);
        report->runTitle();
        report->lastPageNumber();
        for (int node = 0; node < report->groupTree().size() && node < 4; ++node)
            report->GroupPages(node);
    } catch (const vb::Error&) {}
    return 0;
}
