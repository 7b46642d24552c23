#pragma once
// Long work on the program's own thread (a running script) stays stoppable: poll() keeps
// the windows painting and reports an Escape key press. Other keyboard and mouse input
// that arrives meanwhile is dropped, so that no second piece of work starts in the middle
// of the first; dialogs the work opens itself get their input as usual.
//   ui::EscapeStop stop;
//   while (...) { ...; if (stop.poll()) break; }

#include <QElapsedTimer>

namespace ui {

class EscapeStop {
public:
    EscapeStop() { m_sinceEvents.start(); }

    // Cheap enough for every statement: events are processed every 50 ms at most.
    // True when Escape was pressed.
    bool poll();

    // From the given number of polls of one stop on, poll() reports a stop as an Escape
    // press would (0, the default: never). Runs without a user to press Escape (the fuzz
    // targets) end scripts that make no progress this way.
    static void setPollLimit(unsigned polls);

private:
    QElapsedTimer m_sinceEvents;
    unsigned m_calls = 0;
};

} // namespace ui
