#pragma once
// What the find dialog needs of the schedule control that opened it. The control is a
// QObject that lists Q_INTERFACES(ScheduleFindOwner); the dialog keeps it by QPointer, so a
// control that goes away while a search runs ends that search instead of being used.

#include "controls/schedule/CScheduleCol.h"

#include <QtPlugin>
#include <memory>

class ScheduleFindOwner {
public:
    virtual ~ScheduleFindOwner() = default;
    // The control's appointments; read anew before each appointment a search examines.
    virtual std::shared_ptr<CScheduleCol> ScheduleItems() = 0;
    // Raises the control's Edit event for the appointment with that Id.
    virtual void GoEdit(int lngId) = 0;
};

#define ScheduleFindOwner_iid "org.quillark.ScheduleFindOwner"
Q_DECLARE_INTERFACE(ScheduleFindOwner, ScheduleFindOwner_iid)
