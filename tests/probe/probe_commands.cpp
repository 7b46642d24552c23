// Probe verbs of the link commands: parsing link texts, joining a condition into a record
// source, and what a link would do. Message boxes print first as "MsgBox: <text>".
#include "Probe.h"
#include "ProbeDialogs.h"

#include "catalog/SqlText.h"
#include "commands/Links.h"
#include "commands/RecordFormLaunch.h"
#include "core/SessionState.h"
#include "platform/ui/Dialogs.h"

// modMain.ParseLink <link text>: one line per position, "<position>=<text>".
QZ_PROBE("modMain.ParseLink") {
    QStringList linkArgs;
    modMain::ParseLink(args.value(0), linkArgs);
    QStringList out;
    for (qsizetype i = 0; i < linkArgs.size(); ++i)
        out << QStringLiteral("%1=%2").arg(i).arg(linkArgs[i]);
    return out;
}

// links.LinkedRecordSql <record source> <condition>: the statement before expansion.
QZ_PROBE("links.LinkedRecordSql") { return modMain::LinkedRecordSql(probe::arg(args, 0), args.value(1)); }
// links.WithoutOrderBy <record source>: the statement its rows are counted by.
QZ_PROBE("links.WithoutOrderBy") { return modMain::WithoutOrderBy(probe::arg(args, 0)); }

// links.Execute <link text>: the link with no form and no catalog, launching nothing:
// "Launch: <mode> <what would open>" and one "Arg: <argument>" line per argument.
QZ_PROBE("links.Execute") {
    probe::PrintingAnswerer boxes;
    QStringList launches;
    modMain::SetLinkLauncher([&](const modMain::LinkLaunch& l) {
        launches << QStringLiteral("Launch: %1 %2").arg(l.mode, l.target);
        for (const QString& a : l.arguments)
            launches << QStringLiteral("Arg: ") + a;
    });
    if (Session().gstrAppTitle.isEmpty())
        Session().gstrAppTitle = ui::applicationTitle();
    QStringList linkArgs;
    modMain::ParseLink(args.value(0), linkArgs);
    modMain::LinkContext ctx;
    ctx.strDisplayName = Session().gstrAppTitle;
    modMain::ExecuteLink(linkArgs, ctx);
    modMain::SetLinkLauncher(nullptr);
    return boxes.lines + launches;
}
