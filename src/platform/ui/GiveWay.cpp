#include "platform/ui/GiveWay.h"

#include <QAbstractEventDispatcher>
#include <utility>

namespace ui {

namespace {
int g_awaited = 0;
bool g_stepInTurn = false;
} // namespace

StepAwaited::StepAwaited() { ++g_awaited; }
StepAwaited::~StepAwaited() { --g_awaited; }

void StepTookTurn() {
    if (g_stepInTurn)
        return;
    g_stepInTurn = true;
    // The turn ends when the loop next waits: a step seen by no block does not hold the
    // next one back (every grid's rows reset marks a step, with or without a schedule).
    if (auto* dispatcher = QAbstractEventDispatcher::instance())
        QObject::connect(
            dispatcher, &QAbstractEventDispatcher::aboutToBlock, dispatcher, [] { g_stepInTurn = false; },
            Qt::SingleShotConnection);
}

bool StepInTurn() { return g_stepInTurn; }

bool BlockGivesWay() { return std::exchange(g_stepInTurn, false) || g_awaited > 0; }

} // namespace ui
