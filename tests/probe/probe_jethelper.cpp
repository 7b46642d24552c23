// Probe verbs of the database helper.
#include "Probe.h"
#include "ProbeDialogs.h"

#include "tools/jethelper/clsJetDb.h"
#include "tools/jethelper/clsWizDAO.h"
#include "platform/win/WholeFile.h"

// clsJetDb.CompactDatabase <path> [password]: a "MsgBox: " line per box, then True or False.
QZ_PROBE("clsJetDb.CompactDatabase") {
    probe::PrintingAnswerer boxes;
    const bool done = args.size() > 1 ? clsJetDb().CompactDatabase(probe::arg(args, 0), args[1])
                                      : clsJetDb().CompactDatabase(probe::arg(args, 0));
    return boxes.lines << QLatin1String(done ? "True" : "False");
}

// clsWizDAO.ImportSyncDAOProperties <target table> <target file> <source table> <source file>:
// a "MsgBox: " line per box.
QZ_PROBE("clsWizDAO.ImportSyncDAOProperties") {
    probe::PrintingAnswerer boxes;
    clsWizDAO().ImportSyncDAOProperties(probe::arg(args, 0), probe::arg(args, 1), probe::arg(args, 2),
                                        probe::arg(args, 3));
    return boxes.lines;
}

// Start.RemoveKilledCopies: what the program's start does first, taking away the copies of
// files killed runs were writing; the number removed.
QZ_PROBE("Start.RemoveKilledCopies") {
    return QString::number(win::RemoveKilledCopies());
}
