// Probe verbs of the application wizard: its field readers, provider kinds, step rules,
// shell launcher, and the data link writer.
#include "Probe.h"
#include "ProbeDialogs.h"

#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "tools/wizard/CShellExecute.h"
#include "tools/wizard/WizardSteps.h"
#include "tools/wizard/modWizardDB.h"

namespace {

// The first row of `statement` on a new connection, kept open while the reader runs.
template <typename F> QVariant onFirstRow(const QStringList& args, F&& read) {
    probe::PrintingAnswerer boxes;
    ado::Connection conn;
    conn.Open(probe::arg(args, 0));
    ado::Recordset rs = conn.Execute(probe::arg(args, 1));
    const QVariant value = read(rs);
    return QVariantList{boxes.lines, value};
}

QString trueFalse(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }

QStringList launchResult(qzWizardDB::CShellExecute& shell, int result, const QStringList& boxes) {
    return QStringList(boxes) << QString::number(result) << trueFalse(shell.StillExecuting());
}

} // namespace

// modWizardDB.GetProviderKind <connection string>: 0 other, 1 Jet, 2 SQL Server, 3 ODBC.
QZ_PROBE("modWizardDB.GetProviderKind") { return modWizardDB::GetProviderKind(probe::arg(args, 0)); }

// modWizardDB.FieldText <connection string> <statement> <field> <default>: the reader on the first row.
QZ_PROBE("modWizardDB.FieldText") {
    return onFirstRow(args, [&](const ado::Recordset& rs) {
        return modWizardDB::FieldText(rs, probe::arg(args, 2), probe::arg(args, 3));
    });
}

// modWizardDB.FieldLong <connection string> <statement> <field> <default>
QZ_PROBE("modWizardDB.FieldLong") {
    return onFirstRow(args, [&](const ado::Recordset& rs) {
        return modWizardDB::FieldLong(rs, probe::arg(args, 2), qint32(probe::number(probe::arg(args, 3))));
    });
}

// modWizardDB.FieldBool <connection string> <statement> <field>
QZ_PROBE("modWizardDB.FieldBool") {
    return onFirstRow(args, [&](const ado::Recordset& rs) { return modWizardDB::FieldBool(rs, probe::arg(args, 2)); });
}

// frmWizard.IsSystemTable <name>: True or False.
QZ_PROBE("frmWizard.IsSystemTable") { return qzWizardDB::IsSystemTable(probe::arg(args, 0)); }

// frmWizard.NavLayout <inner width> <inner height> <button width> <strip height> (twips).
QZ_PROBE("frmWizard.NavLayout") {
    const qzWizardDB::NavPlacement p =
        qzWizardDB::navLayout(int(probe::number(probe::arg(args, 0))), int(probe::number(probe::arg(args, 1))),
                              int(probe::number(probe::arg(args, 2))), int(probe::number(probe::arg(args, 3))));
    if (!p.changed)
        return QStringLiteral("unchanged");
    return QStringList{QStringLiteral("picNav ") + trueFalse(p.stripVisible),
                       QStringLiteral("Cancel %1").arg(p.cancel),
                       QStringLiteral("Back %1").arg(p.back),
                       QStringLiteral("Next %1").arg(p.next),
                       QStringLiteral("Finish %1").arg(p.finish),
                       QStringLiteral("top %1").arg(p.top)};
}

// frmWizard.StepText <step>: the step's label, one line per line.
QZ_PROBE("frmWizard.StepText") {
    return qzWizardDB::StepText(int(probe::number(probe::arg(args, 0)))).split(QLatin1Char('\r'));
}

// frmWizard.Navigate <import True|False> <connection text> <Back|Next>...: per press the step
// and whether Finish is enabled, after the box the press showed. No tree is built.
QZ_PROBE("frmWizard.Navigate") {
    const bool import = probe::arg(args, 0).compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
    const bool connectionEmpty = probe::arg(args, 1).isEmpty();
    qzWizardDB::NavState state;
    QStringList out;
    for (const QString& press : args.mid(2)) {
        const auto button = press.compare(QLatin1String("Back"), Qt::CaseInsensitive) == 0
            ? qzWizardDB::NavButton::Back
            : qzWizardDB::NavButton::Next;
        const qzWizardDB::NavOutcome o = qzWizardDB::navigate(state, button, import, connectionEmpty, true);
        if (o.needConnection)
            out << QStringLiteral("MsgBox: Please specify a connect string before continuing.");
        if (o.newStep >= 0)
            qzWizardDB::enterStep(state, o.newStep);
        out << QStringLiteral("%1 %2").arg(state.step).arg(trueFalse(state.finishReady));
    }
    return out;
}

// CShellExecute.LaunchDocument <document> <start folder>: the result, then StillExecuting.
QZ_PROBE("CShellExecute.LaunchDocument") {
    probe::PrintingAnswerer boxes;
    qzWizardDB::CShellExecute shell;
    const int result = shell.LaunchDocument(QVariant(), probe::arg(args, 0), args.value(1));
    return launchResult(shell, result, boxes.lines);
}

// CShellExecute.LaunchProgram <program> [<parameters>]: the result, then StillExecuting.
QZ_PROBE("CShellExecute.LaunchProgram") {
    probe::PrintingAnswerer boxes;
    qzWizardDB::CShellExecute shell;
    const int result = shell.LaunchProgram(QVariant(), probe::arg(args, 0), args.value(1));
    return launchResult(shell, result, boxes.lines);
}

// ado.WriteDataLink <file> <connection string>: writes the data link file.
QZ_PROBE("ado.WriteDataLink") {
    ado::WriteDataLink(probe::arg(args, 0), probe::arg(args, 1));
    return QStringList();
}
