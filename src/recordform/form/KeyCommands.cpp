/*
 * Turns one key press into an answer for the caller to carry out: the commands to run, whether the
 * grid's layout changed and whether scripts are to hear the key. AnswerKey works from its
 * arguments alone, keeps no state and runs nothing itself. KeyCommandName gives a command's name
 * as text.
 */
#include "recordform/form/KeyCommands.h"

namespace recordform {

namespace {

constexpr int kF5 = 116;
constexpr int kCtrl = 2;

} // namespace

KeyAnswer AnswerKey(int keyCode, int shift, bool bGridLoaded, bool bFormBuilt) {
    KeyAnswer a;
    if (!bGridLoaded) {
        // A page without a loaded sub-grid: only F5 means something, and scripts hear nothing.
        if (keyCode == kF5 && bFormBuilt)
            a.commands.push_back(KeyCommand::LoadRecord_RefreshOverlay);
        return a;
    }
    if (keyCode == kF5)
        a.commands.push_back(KeyCommand::RequeryMini);
    // The whole shift value is compared, so Ctrl+Shift (3) picks no letter, while F5 above
    // requeries whatever shift holds.
    if (shift == kCtrl) {
        struct Letter {
            char key;
            KeyCommand command;
            bool layout;
        };
        static constexpr Letter letters[] = {
            {'E', KeyCommand::ExpandGroups, true},   {'R', KeyCommand::CollapseGroups, true},
            {'T', KeyCommand::SortGrid, true},       {'G', KeyCommand::GroupGrid, true},
            {'Y', KeyCommand::ShowSummary, true},    {'N', KeyCommand::NewSubRecord, false},
            {'O', KeyCommand::OpenSubRecord, false}, {'W', KeyCommand::ShowCaptionView, false},
            {'P', KeyCommand::PrintSubGrid, false},
        };
        // The keys differ, so at most one entry matches. Ctrl+E (69, 2) gives ExpandGroups with
        // bLayoutChanged true; Ctrl+N gives NewSubRecord and leaves it false.
        for (const Letter& l : letters)
            if (keyCode == l.key) {
                a.commands.push_back(l.command);
                a.bLayoutChanged = l.layout;
            }
    }
    a.bRaiseKeyDown = true;
    return a;
}

QString KeyCommandName(KeyCommand command) {
    switch (command) {
        case KeyCommand::RequeryMini: return QStringLiteral("RequeryMini");
        case KeyCommand::ExpandGroups: return QStringLiteral("ExpandGroups");
        case KeyCommand::CollapseGroups: return QStringLiteral("CollapseGroups");
        case KeyCommand::SortGrid: return QStringLiteral("SortGrid");
        case KeyCommand::GroupGrid: return QStringLiteral("GroupGrid");
        case KeyCommand::ShowSummary: return QStringLiteral("ShowSummary");
        case KeyCommand::NewSubRecord: return QStringLiteral("NewSubRecord");
        case KeyCommand::OpenSubRecord: return QStringLiteral("OpenSubRecord");
        case KeyCommand::ShowCaptionView: return QStringLiteral("ShowCaptionView");
        case KeyCommand::PrintSubGrid: return QStringLiteral("PrintSubGrid");
        case KeyCommand::LoadRecord_RefreshOverlay: return QStringLiteral("LoadRecord_RefreshOverlay");
    }
    // Reached only by a value outside the enumerators. A new command needs its own case above, or
    // its name comes back empty.
    return QString();
}

} // namespace recordform
