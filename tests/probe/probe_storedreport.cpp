// Probe verbs of stored report files: what a file holds, a formula's value, and a run.
#include "Probe.h"

#include "platform/ado/Connection.h"
#include "platform/vb/Error.h"
#include "platform/widgets/pagedoc/PageDocument.h"
#include "reports/StoredReport.h"

#include <QDir>
#include <QFileInfo>

using reports::StoredReport;

namespace {

QString reportPath(const QString& name) {
    if (QFileInfo(name).isAbsolute())
        return name;
    for (const QString& dir : QStringLiteral(QZ_PROBE_REPORT_DIRS).split(QLatin1Char('|')))
        if (QFileInfo::exists(QDir(dir).filePath(name)))
            return QDir(dir).filePath(name);
    return name;
}

} // namespace

// report.Describe <file>: title, source, then its parameter, formula and group lines in
// file order.
QZ_PROBE("report.Describe") {
    const auto r = StoredReport::Open(reportPath(probe::arg(args, 0)), 1);
    QStringList out{QStringLiteral("title ") + r->title(), QStringLiteral("source ") + r->source()};
    for (const auto& d : r->declarations()) {
        if (d.kind == StoredReport::ParameterField)
            out << QStringLiteral("parameter ") + r->parameterName(d.index);
        else if (d.kind == StoredReport::FormulaField)
            out << QStringLiteral("formula %1|%2")
                       .arg(r->formulaName(d.index), r->formulaText(r->formulaName(d.index)));
        else
            out << QStringLiteral("group ") + r->groups().at(d.index);
    }
    return out;
}

// report.FormulaValue <formula text>: the value as text, or the error.
QZ_PROBE("report.FormulaValue") { return StoredReport::ValueText(StoredReport::FormulaValue(probe::arg(args, 0))); }

// report.Run <connection string> <file> [<name>=<value>...]: sets parameters (or formula
// texts, a name the report has as formula) and runs with prompting off.
QZ_PROBE("report.Run") {
    const auto r = StoredReport::Open(reportPath(probe::arg(args, 1)), 1);
    for (const QString& pair : args.mid(2)) {
        const qsizetype eq = pair.indexOf(QLatin1Char('='));
        const QString name = pair.left(eq), value = eq < 0 ? QString() : pair.mid(eq + 1);
        bool formula = false;
        for (int i = 0; i < r->formulaCount(); ++i)
            formula = formula || r->formulaName(i).compare(name, Qt::CaseInsensitive) == 0;
        if (formula)
            r->setFormulaText(name, value);
        else
            r->setParameterValue(name, value);
    }
    r->setParameterPrompting(false);
    ado::Connection conn;
    conn.Open(probe::arg(args, 0));
    r->Run(conn);
    QStringList out{QStringLiteral("records %1").arg(r->recordCount()),
                    QStringLiteral("pages %1").arg(r->document()->pageCount()),
                    QStringLiteral("status %1").arg(r->printingStatus())};
    for (const auto& node : r->groupTree())
        out << QStringLiteral("group %1|%2|%3").arg(node.level).arg(node.value).arg(node.firstPage);
    return out;
}
