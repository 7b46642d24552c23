// Probe verbs of the start-up: modMain.SplitCommandLine (max tokens, delimiter, text:
// tokens 1..n, one per line) and modMain.GetProviderKind (connection string).
#include "Probe.h"

#include "core/CommandLine.h"
#include "core/ConnectionFiles.h"

QZ_PROBE("modMain.SplitCommandLine") {
    const QStringList tokens =
        modMain::SplitCommandLine(int(probe::number(probe::arg(args, 0))), probe::arg(args, 2), probe::arg(args, 1));
    return tokens.mid(1);
}

QZ_PROBE("modMain.GetProviderKind") { return modMain::GetProviderKind(probe::arg(args, 0)); }
