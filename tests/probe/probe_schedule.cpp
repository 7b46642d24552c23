// Verbs for the schedule control's date helpers.
#include "Probe.h"

#include "controls/schedule/Globals.h"

QZ_PROBE("GetDaysInMonth") {
    return Globals::GetDaysInMonth(static_cast<int>(probe::number(probe::arg(args, 0))),
                                   static_cast<int>(probe::number(probe::arg(args, 1))));
}

QZ_PROBE("DateMatch") {
    return Globals::DateMatch(probe::dateArg(probe::arg(args, 0)), probe::dateArg(probe::arg(args, 1)),
                              static_cast<int>(probe::number(probe::arg(args, 2))));
}

QZ_PROBE("GetTime") { return Globals::GetTime(probe::dateArg(probe::arg(args, 0))); }

QZ_PROBE("GetDate") { return Globals::GetDate(probe::dateArg(probe::arg(args, 0))); }
