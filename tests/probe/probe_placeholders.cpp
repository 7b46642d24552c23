// Probe verbs of placeholder expansion and the formula evaluator. Message boxes are not
// shown: each prints as a line "MsgBox: <text>" (CR as " | ") before the result.

#include "Probe.h"
#include "ProbeDialogs.h"
#include "support/ControlsRecordForm.h"

#include "catalog/Formula.h"
#include "catalog/Placeholders.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"

namespace {

QStringList withMessages(const probe::PrintingAnswerer& a, const QVariant& result) {
    QStringList out = a.lines;
    if (!result.isValid())
        out << QStringLiteral("Empty");
    else
        out << (result.metaType().id() == QMetaType::QString ? result.toString() : vb::CStr(result));
    return out;
}

} // namespace

// modMain.SolveFormula <formula> [N|D|S]: the typed value (N when no type is given).
QZ_PROBE("modMain.SolveFormula") {
    probe::PrintingAnswerer a;
    const QString type = args.size() > 1 ? args[1] : QStringLiteral("N");
    return withMessages(a, modMain::SolveFormula(probe::arg(args, 0), type));
}

// modMain.ExpandPlaceholders <text> [name=value ...] [sql|sqlite|pg|conn]: expansion in a
// record form whose own and calling controls hold the pairs; "sql" expands for a statement
// (any engine), "sqlite" and "pg" for a statement to that engine, "conn" for a connection string.
QZ_PROBE("modMain.ExpandPlaceholders") {
    probe::PrintingAnswerer a;
    // The form's controls hold the name=value pairs: numbers as numbers, #m/d/yyyy# as date
    // serials, anything else as text.
    qztest::ControlsRecordForm form;
    modMain::ExpandMode mode = modMain::ExpandMode::Text;
    std::optional<ado::SqlTarget> target;
    for (int i = 1; i < args.size(); ++i) {
        const qsizetype eq = args[i].indexOf(QLatin1Char('='));
        if (eq < 0) {
            const QString flag = args[i].toLower();
            if (flag == QLatin1String("sql"))
                mode = modMain::ExpandMode::Sql;
            else if (flag == QLatin1String("sqlite") || flag == QLatin1String("pg")) {
                mode = modMain::ExpandMode::Sql;
                target = flag == QLatin1String("pg") ? ado::SqlTarget::Postgres : ado::SqlTarget::Sqlite;
            } else if (flag == QLatin1String("conn"))
                mode = modMain::ExpandMode::ConnectionString;
            else
                throw vb::Error(5, QStringLiteral("Unknown flag ") + args[i]);
            continue;
        }
        const QString value = args[i].mid(eq + 1);
        QPair<QVariant, qint32> c{value, modMain::kindAlpha};
        if (value.startsWith(QLatin1Char('#')) && value.endsWith(QLatin1Char('#')) && value.size() > 1)
            c = {probe::dateArg(value), modMain::kindDate};
        else if (!value.isEmpty() && vb::IsNumeric(QVariant(value)))
            c = {vb::CDbl(QVariant(value)), modMain::kindNumeric};
        form.controls.insert(args[i].left(eq), c);
    }
    bool complete = true;
    const QString result = modMain::ExpandPlaceholders(nullptr, &form, &form, nullptr, probe::arg(args, 0),
                                                       QStringLiteral("F1"), true, 0, nullptr, mode, &complete, target);
    return withMessages(a, complete ? result : QStringLiteral("(incomplete: nothing runs)"));
}
