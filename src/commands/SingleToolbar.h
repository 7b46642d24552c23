#pragma once
// The small toolbar over a record form's sub-grid: sixteen keyed buttons offering, for that
// grid, the main window's standard and find commands. The record form lays its view list
// and find controls over the placeholders (CBOSTYLE, FINDFIELD, FINDOPERATOR, FINDVALUE).

#include <QList>
#include <QPixmap>
#include <QString>

namespace widgets {
class ButtonStrip;
}

namespace modMain {

// Style "3D" (any case) adds five keyless separators; any other word gives the sixteen
// buttons alone. Images are the first ten of the main window's toolbar images.
void BuildSingleToolbar(const QString& style, widgets::ButtonStrip& toolbar, const QList<QPixmap>& images);
// Removes every button; never reports.
void ClearButtons(widgets::ButtonStrip& toolbar);

} // namespace modMain
