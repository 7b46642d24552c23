#pragma once
// The main window's hidden drop-down grids as other windows reach them: a record form
// takes a clone of a list the main window already holds instead of running its SQL again.
// The main window registers its array when it makes it and clears it before it goes.

class DropDownGridArray;

namespace modMain {

void SetMainDropDownGrids(DropDownGridArray* grids);
// nullptr while no main window has registered.
DropDownGridArray* MainDropDownGrids();

} // namespace modMain
