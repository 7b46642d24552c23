#include "grid/MainDropDownGrids.h"

namespace modMain {

namespace {
DropDownGridArray* gMainDropDowns = nullptr;
}

void SetMainDropDownGrids(DropDownGridArray* grids) { gMainDropDowns = grids; }

DropDownGridArray* MainDropDownGrids() { return gMainDropDowns; }

} // namespace modMain
