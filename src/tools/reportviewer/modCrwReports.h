#pragma once
// The report viewer's return to the application folder when its window unloads.

namespace reportviewer::modCrwReports {

// Makes CurAppPath the current folder; reports nothing.
void ChgDirToAppPath();

} // namespace reportviewer::modCrwReports
