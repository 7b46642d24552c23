#pragma once
// What a bench of the program's own classes starts with: an application on the offscreen
// platform, an answerer that prints and counts the program's messages (one fails the run),
// and the rounds its first argument asks for.

#include "BenchAnswerer.h"
#include "BenchTiming.h"

#include <QApplication>

namespace bench {

class OffscreenStart {
    // The platform is chosen before the application exists, and the application before
    // the rest.
    static int& offscreen(int& argc) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return argc;
    }
    QApplication app_;

public:
    OffscreenStart(int& argc, char** argv) : app_(offscreen(argc), argv), rounds(roundsFrom(argc, argv)) {
        ui::setAnswerer(&answerer);
    }

    PrintingAnswerer answerer;
    const int rounds;
};

} // namespace bench
