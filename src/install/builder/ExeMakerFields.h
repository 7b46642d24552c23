#pragma once
// The text boxes of the installer builder's tabs: label, input limit, the settings
// field each is saved into; the screen-text defaults of the six text tabs and the
// values of a first start.

#include "install/builder/SetupDat.h"

#include <QList>
#include <QString>

namespace kitwright {

enum class Tab { Setup, SupportInfo, Welcome, License, Final, Reboot, Repair, Uninstall };
constexpr int kTabCount = 8;
QString tabCaption(Tab tab);

struct BoxSpec {
    const char* name;
    const char* label;
    Tab tab;
    setupdat::Field field;
    int limit; // most characters the box takes
    int lines = 1; // rows shown; longer help texts get two or three
    const char* picker = nullptr; // the "..." button beside it
    bool isCaption() const {
        return field.offset >= setupdat::caption(0).offset && field.offset < setupdat::text(0).offset;
    }
};

// Every text box, tab by tab, in the order shown.
const QList<BoxSpec>& boxSpecs();

struct DefaultText {
    const char* box;
    const char* text;
};
// The defaults of one of the six text tabs, in the order they are set; none for Setup
// and Support Info.
QList<DefaultText> screenDefaults(Tab tab);

// The values of the Setup tab and the prompt when there is no settings file.
QList<DefaultText> firstStartValues();
// Boxes emptied at a first start.
QStringList firstStartEmptied();

} // namespace kitwright
