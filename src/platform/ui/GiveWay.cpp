#include "platform/ui/GiveWay.h"

#include <utility>

namespace ui {

namespace {
int g_awaited = 0;
bool g_stepInTurn = false;
} // namespace

StepAwaited::StepAwaited() { ++g_awaited; }
StepAwaited::~StepAwaited() { --g_awaited; }

void StepTookTurn() { g_stepInTurn = true; }

bool StepInTurn() { return g_stepInTurn; }

bool BlockGivesWay() { return std::exchange(g_stepInTurn, false) || g_awaited > 0; }

} // namespace ui
