#pragma once
// The user of a benchmark: a message of the program would wait for a click, so it is
// printed and counted, and the run fails.

#include "platform/ui/Dialogs.h"

#include <cstdio>

namespace bench {

class PrintingAnswerer : public ui::Answerer {
public:
    QVariant answer(const ui::DialogCall& call) override {
        std::fprintf(stderr, "message: %s\n", qPrintable(call.text));
        ++messages;
        return int(ui::vbOK);
    }
    int messages = 0;
};

} // namespace bench
