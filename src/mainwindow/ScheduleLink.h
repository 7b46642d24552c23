#pragma once
// The schedule link's interface lives with the link itself.
#include "schedulelink/ScheduleLink.h"
