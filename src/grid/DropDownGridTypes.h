#pragma once
// The types the grid headers that set up, fill and refresh drop-down grids name, declared once.

class cCodeEnv;
class DropDownGridArray;
namespace ado {
class Recordset;
}
namespace catalog {
class RecordForm;
}
namespace widgets {
class GridControl;
}
