#pragma once
// The wizard window's rules that need no window: which step a navigation button leads to,
// where the navigation buttons sit, the step texts and which tables are the system's own.

#include <QString>

namespace qzWizardDB {

// The step on show and whether Finish is enabled: set on step 2, cleared on step 1, kept
// on step 0.
struct NavState {
    int step = 0;
    bool finishReady = false;
};

enum class NavButton { Cancel = 0, Back = 1, Next = 2, Finish = 3 };

struct NavOutcome {
    int newStep = -1; // the step to show; -1 to stay
    bool needConnection = false; // Next on step 0 with the import box checked and no connection text
    bool lockImport = false; // Back from step 1 with the import box checked: the choice is fixed
    bool buildTree = false; // step 1 shown with the import box checked and an empty tree
};

// Back or Next on the current step; a disabled button (Back on 0, Next on 2) does nothing.
NavOutcome navigate(const NavState& state, NavButton button, bool importChecked, bool connectionEmpty, bool treeEmpty);
// Records the new step in the state, with its effect on Finish.
void enterStep(NavState& state, int step);
inline bool backEnabled(int step) { return step != 0; }
inline bool nextEnabled(int step) { return step != 2; }

// The navigation buttons on the strip, in twips, from the right: 550 margin, 300 gaps; when
// they do not fit, the strip is hidden and they sit edge to edge at the right border.
struct NavPlacement {
    bool changed = false; // false: an inner height of 0 or a minimised window leaves all as it is
    bool stripVisible = true;
    int cancel = 0, back = 0, next = 0, finish = 0;
    int top = 0;
};
NavPlacement navLayout(int innerWidth, int innerHeight, int buttonWidth, int stripHeight, bool minimised = false);

// The label of a step (0 to 2), lines separated by one carriage return.
QString StepText(int step);

// True for the names that begin, in this case, "qzZSystem", "qzUserConfig" or "qzGroup".
bool IsSystemTable(const QString& name);

} // namespace qzWizardDB
