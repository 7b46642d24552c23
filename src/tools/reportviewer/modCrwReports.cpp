/*
 * Passes the CurAppPath of the run's settings to a temporary CChgDirToApp on each call.
 */
#include "tools/reportviewer/modCrwReports.h"

#include "core/CChgDirToApp.h"
#include "tools/reportviewer/ReportSettings.h"

namespace reportviewer::modCrwReports {

void ChgDirToAppPath() { CChgDirToApp().ChgDirTo(Settings().CurAppPath); }

} // namespace reportviewer::modCrwReports
