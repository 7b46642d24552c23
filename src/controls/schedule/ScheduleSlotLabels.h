#pragma once
// The texts of the time margin's slots for one drawing pass: the hour and minute texts, and
// the one-line label. The "am" and "pm" markers are each shown once per pass, on the
// first slot that gets them; later slots show their minutes instead.

#include <QString>

struct SlotLabel {
    QString hour;
    QString minute;
    QString combined;
    bool onTheHour = false;
};

class SlotLabeller {
public:
    SlotLabeller(int timeFormat, int displayMinutes, int timeLayout)
        : m_timeFormat(timeFormat), m_displayMinutes(displayMinutes), m_timeLayout(timeLayout) {}
    // The slot that begins `minutes` after midnight.
    SlotLabel label(int minutes);

    // One label per slot rather than hour numbers with minutes beside them.
    static bool oneLabelPerSlot(int timeLayout, int increment) { return timeLayout == 1 || increment == 60; }

private:
    int m_timeFormat;
    int m_displayMinutes;
    int m_timeLayout;
    bool m_amUsed = false;
    bool m_pmUsed = false;
};
