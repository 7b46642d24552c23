/*
 * Holds the wizard window's step logic as functions of their arguments, without touching a
 * control. A caller asks navigate for the outcome of a button, then passes the chosen step to
 * enterStep, which alone changes the state. navLayout only computes positions, and StepText and
 * IsSystemTable are plain lookups.
 */
#include "tools/wizard/WizardSteps.h"

#include <QStringList>

namespace qzWizardDB {

NavOutcome navigate(const NavState& state, NavButton button, bool importChecked, bool connectionEmpty, bool treeEmpty) {
    NavOutcome out;
    if (button == NavButton::Back && backEnabled(state.step)) {
        // Without import, step 1 is skipped both ways: Back from 2 gives 2 - 2 = 0, as Next from 0
        // gives 0 + 2 = 2.
        const int distance = state.step == 2 && !importChecked ? 2 : 1;
        out.lockImport = state.step == 1 && importChecked;
        out.newStep = state.step - distance;
    } else if (button == NavButton::Next && nextEnabled(state.step)) {
        int distance = 1;
        if (state.step == 0) {
            if (!importChecked) {
                distance = 2;
            } else if (connectionEmpty) {
                // newStep is still -1 here, so the window stays on step 0 while the flag tells
                // why.
                out.needConnection = true;
                return out;
            }
        }
        out.newStep = state.step + distance;
        // Only an empty tree asks to be built, so going back to step 0 and forward again keeps a
        // filled one.
        out.buildTree = out.newStep == 1 && importChecked && treeEmpty;
    }
    return out;
}

void enterStep(NavState& state, int step) {
    if (step == 1)
        state.finishReady = false;
    else if (step == 2)
        state.finishReady = true;
    state.step = step;
}

NavPlacement navLayout(int innerWidth, int innerHeight, int buttonWidth, int stripHeight, bool minimised) {
    NavPlacement p;
    // The positions stay 0 here, so a caller must test changed before it uses them.
    if (innerHeight == 0 || minimised)
        return p;
    p.changed = true;
    int margin = 550, gap = 300;
    const int w = buttonWidth;
    // The sum is the left edge of Cancel, the leftmost button. With buttons 1215 wide it is
    // innerWidth - 6310, so 6311 shows the strip and 6310 hides it; hidden, margin and gap drop to
    // 0 and Cancel lands at 6310 - 4860 = 1450.
    p.stripVisible = innerWidth - margin - 4 * w - 3 * gap > 0;
    if (!p.stripVisible)
        margin = gap = 0;
    p.finish = innerWidth - margin - w;
    p.next = innerWidth - margin - 2 * w - gap;
    p.back = innerWidth - margin - 3 * w - 2 * gap;
    p.cancel = innerWidth - margin - 4 * w - 3 * gap;
    p.top = innerHeight - stripHeight + 30;
    return p;
}

QString StepText(int step) {
    QStringList lines;
    switch (step) {
        case 0:
            lines = {QStringLiteral("This wizard will allow you to accomplish two tasks."),
                     QStringLiteral("You may import external tables and/or build an application menu."),
                     QString(),
                     QStringLiteral("If you do not want to import any tables then clear"),
                     QStringLiteral("the import check box and press Next>."),
                     QString(),
                     QStringLiteral("If you want to import external tables then press the [...] button"),
                     QStringLiteral("below.  This will invoke the universal data link window (provided "),
                     QStringLiteral("with your MDAC) to allow you to build a Connection String (to the external "
                                    "data source)."),
                     QString(),
                     QStringLiteral("Important: Importing tables will be most successful if importing using the MS "
                                    "Jet OLE DB data provider.  If you are importing from/to a different data "
                                    "provider please read the limitations by pressing the [Information...] button.")};
            break;
        case 1:
            lines = {QStringLiteral("Step 2 - Select Tables To Import"),
                     QString(),
                     QStringLiteral("Please select the tables you would like to"),
                     QStringLiteral("import into this database."),
                     QString(),
                     QStringLiteral("Double click the folder icon to close or open the list.")};
            break;
        case 2:
            lines = {QStringLiteral("Final Step - Build A Menu For Your Application"), QString(),
                     QStringLiteral("To build an application menu, press the right mouse button when over the icons "
                                    "or icon bar to the left.")};
            break;
        default: break;
    }
    // An empty QString in the list becomes a blank line, and an unknown step gives an empty text.
    return lines.join(QLatin1Char('\r'));
}

// "qzGroupRights" matches by its beginning, "QZGROUP" does not because case counts.
bool IsSystemTable(const QString& name) {
    for (const QLatin1String prefix :
         {QLatin1String("qzZSystem"), QLatin1String("qzUserConfig"), QLatin1String("qzGroup")})
        if (name.size() >= prefix.size() && name.startsWith(prefix, Qt::CaseSensitive))
            return true;
    return false;
}

} // namespace qzWizardDB
