#pragma once
// Work done a block a turn while the user goes on (the schedule drawing its rows) gives way
// to a step the user waits for (a filter's rows taken in and shown): a block in the step's
// turn adds its time to the step's, and the window stands still for both.
//   ui::StepAwaited awaited;          // the step is worked out aside: no block meanwhile
//   ui::StepTookTurn();               // the step ran in this turn
//   if (ui::BlockGivesWay()) return;  // a block's turn: wait for the next

namespace ui {

// While one lives, blocks wait: the step's result is taken in on a turn of its own.
class StepAwaited {
public:
    StepAwaited();
    ~StepAwaited();
    StepAwaited(const StepAwaited&) = delete;
    StepAwaited& operator=(const StepAwaited&) = delete;
};

// A step ran in this turn: the next block waits for a later turn.
void StepTookTurn();
// A step ran in this turn and no block has given way to it yet.
bool StepInTurn();
// At the start of a block: true when it waits for a later turn (a step is awaited, or ran
// in this turn; the block gives way to the latter once).
bool BlockGivesWay();

} // namespace ui
