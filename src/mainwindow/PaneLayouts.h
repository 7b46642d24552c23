#pragma once
// Where the controls of the main window's title and schedule panes go for a pane size.
// Pure geometry in twips: the window applies the placements in order. A placement with a
// negative size would fail on the control, so it is left out and the others still apply.

#include <QString>
#include <initializer_list>
#include <utility>
#include <vector>

class QWidget;

namespace mainwindow {

struct PanePlacement {
    QString control;
    int left = 0, top = 0, width = 0, height = 0;
    bool moveOnly = false; // the control keeps its size
    bool keepHeight = false; // left, top and width only
};

struct TitlePaneSizes {
    int width = 0, height = 0;
    int homeWidth = 0;
    int p = 0; // 32 screen pixels
    int titleWidth = 0, titleHeight = 0;
    int tabRowHeight = 0;
    int scrTabsWidth = 0; // the container's width before the layout
};

// btnHome, scrTabs, tabFilters, lblfront, imgCat.
std::vector<PanePlacement> TitlePanePlacements(const TitlePaneSizes& s);

struct SchedulePaneSizes {
    int width = 0, height = 0;
    int toolbarHeight = 0, captionHeight = 0;
    int pickerWidth = 0;
};

// SchedMain, tlbSched, datSelect, lblSched.
std::vector<PanePlacement> SchedulePanePlacements(const SchedulePaneSizes& s);

// Places a control as a placement asks, in pixels; a control that is missing is passed over.
void ApplyPlacement(QWidget* w, const PanePlacement& p);
// Each placement, in order, applied to the control its name stands for in `controls`.
void ApplyPlacements(const std::vector<PanePlacement>& placements,
                     std::initializer_list<std::pair<QString, QWidget*>> controls);

} // namespace mainwindow
