#pragma once
// The setup bootstrap, carried in every setup as "setup.exe". The self-extractor starts it
// in the folder it unpacked the setup into, the installation folder. It shows the licence,
// unpacks the Quillark RunTime there when the setup carries it, unpacks the database files
// (_qzdb.exe, kept in the distribution sub-folder for repairs) and hands over to the
// installation helper _qzLoad.
// Started with a folder (the uninstall entry's repair command), or with "UNINSTALL:" and
// the folder (its uninstall command), it first puts back the RunTime files the helper
// itself needs, then hands that installation to the helper to be repaired or removed. A
// database already in the folder stays unless the user says otherwise, and is never gone
// without a copy.
// The texts come from the setup's "_lang.ini", written by Kitwright.

#include <QString>

namespace setupboot {

// The whole run of the program at `self` with the command-line text `argument`; its exit
// status: 0 when the installation, repair or uninstall is done; 1 when anything stopped
// it, said in one box with why; sfx::kRunUndone (3) when an installation stopped before the
// helper installed anything: what this run unpacked is gone again, and the self-extractor
// that started it takes away what it unpacked.
int RunSetup(const QString& self, const QString& argument);

} // namespace setupboot
