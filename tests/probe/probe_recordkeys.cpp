// Probe verbs of the record form's keys and of the search condition its links build.
#include "Probe.h"

#include "recordform/form/FieldValues.h"
#include "recordform/form/KeyCommands.h"
#include "recordform/form/LinkCondition.h"

// recordform.KeyCommand KEYCODE SHIFT LOADED: what the form's key handler runs for the key
// on a page whose sub-grid is loaded (1) or not (0), the form built; one line per command,
// then "On_KeyDown <code>" when the scripts hear the key.
QZ_PROBE("recordform.KeyCommand") {
    const int code = int(probe::number(probe::arg(args, 0)));
    const int shift = int(probe::number(probe::arg(args, 1)));
    const bool loaded = probe::number(probe::arg(args, 2)) != 0;
    const recordform::KeyAnswer answer = recordform::AnswerKey(code, shift, loaded, true);
    QStringList out;
    for (const recordform::KeyCommand c : answer.commands)
        out << recordform::KeyCommandName(c);
    if (answer.bLayoutChanged)
        out << QStringLiteral("layout changed");
    if (answer.bRaiseKeyDown)
        out << QStringLiteral("On_KeyDown %1").arg(code);
    if (out.isEmpty())
        out << QStringLiteral("nothing");
    return out;
}

// frmSingle.BuildWhere F1 K1 V1 [F2 K2 V2 [F3 K3 V3]]: the condition with SQLite literals,
// each value typed for its kind as the form's field values are.
QZ_PROBE("frmSingle.BuildWhere") {
    QString filters[3];
    QVariant values[3];
    qint32 kinds[3] = {};
    for (int n = 0; n < 3 && n * 3 < args.size(); ++n) {
        filters[n] = args.at(n * 3);
        kinds[n] = qint32(probe::number(probe::arg(args, n * 3 + 1)));
        values[n] = recordform::TypeFoundValue(kinds[n], probe::arg(args, n * 3 + 2));
    }
    return recordform::BuildWhereCondition(filters[0], filters[1], filters[2], [&](int n) {
        return recordform::WhereLiteral(kinds[n - 1], values[n - 1], ado::SqlTarget::Sqlite);
    });
}
