// Probe verbs of the embedded database's maintenance helper.
#include "Probe.h"
#include "ProbeDialogs.h"

#include "tools/jethelper/clsJetDb.h"

// clsJetDb.CompactDatabase <file> [password]: compacts the file in place; prints every box,
// then True or False.
QZ_PROBE("clsJetDb.CompactDatabase") {
    probe::PrintingAnswerer boxes;
    const bool done = clsJetDb().CompactDatabase(probe::arg(args, 0), args.value(1));
    return QStringList(boxes.lines) << (done ? QStringLiteral("True") : QStringLiteral("False"));
}
