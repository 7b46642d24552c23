/*
 * Turns plain pane sizes into a list of named rectangles in twips, then moves the matching widgets
 * in pixels. The two placement functions touch no widget; ApplyPlacements pairs each entry with a
 * control by name and ApplyPlacement converts and moves it. An entry whose name matches no control
 * is skipped without notice, so the names here and at the call site must stay equal.
 */
#include "mainwindow/PaneLayouts.h"

#include "platform/win/Twips.h"

#include <QWidget>

#include <algorithm>

namespace mainwindow {

std::vector<PanePlacement> TitlePanePlacements(const TitlePaneSizes& s) {
    std::vector<PanePlacement> out;
    out.push_back({QStringLiteral("btnHome"), 0, 60, 0, 0, true});
    // With a pane of 12000, a home button of 900 and p of 480, left is 960 and width is 12000 -
    // 960 - 480 - 90 = 10470.
    const int left = s.homeWidth + 60;
    const int width = s.width - left - s.p - 90;
    int containerWidth = s.scrTabsWidth;
    if (width >= 0 && s.height >= 0) {
        out.push_back({QStringLiteral("scrTabs"), left, 0, width, s.height});
        containerWidth = width;
    }
    // A long title narrows the tabs, never below 1500.
    const int tabsWidth = std::max(1500, width - s.titleWidth);
    const int h = s.tabRowHeight;
    // The strip's lower edge sits below the container's visible bottom.
    const int top = std::max(0, s.height - h) + 60;
    if (h >= 0)
        out.push_back({QStringLiteral("tabFilters"), 0, top, tabsWidth, h});
    // A width of 10470 and a title of 3000 give tabs of 7470 and a label of 3000. Once the tabs
    // are held at 1500 in a narrower container this turns negative and the label is left out.
    const int titleWidth = containerWidth - tabsWidth;
    if (titleWidth >= 0 && s.titleHeight >= 0)
        out.push_back({QStringLiteral("lblfront"), tabsWidth, 45, titleWidth, s.titleHeight});
    out.push_back({QStringLiteral("imgCat"), s.width - s.p, 60, 0, 0, true});
    return out;
}

std::vector<PanePlacement> SchedulePanePlacements(const SchedulePaneSizes& s) {
    std::vector<PanePlacement> out;
    const int bars = s.toolbarHeight + s.captionHeight;
    out.push_back({QStringLiteral("SchedMain"), 0, bars, s.width, std::max(0, s.height - bars)});
    out.push_back({QStringLiteral("tlbSched"), 0, 0, s.width, 0, false, true});
    out.push_back(
        {QStringLiteral("datSelect"), s.width - s.pickerWidth - 30, s.toolbarHeight + 30, s.pickerWidth, 300});
    out.push_back({QStringLiteral("lblSched"), 0, s.toolbarHeight, s.width, 0, false, true});
    return out;
}

void ApplyPlacement(QWidget* w, const PanePlacement& p) {
    if (!w)
        return;
    using win::TwipsToPixels;
    // moveOnly is tested first, so it wins if both flags are set.
    if (p.moveOnly) {
        w->move(TwipsToPixels(p.left), TwipsToPixels(p.top));
    } else if (p.keepHeight) {
        w->setGeometry(TwipsToPixels(p.left), TwipsToPixels(p.top), TwipsToPixels(p.width), w->height());
    } else {
        w->setGeometry(TwipsToPixels(p.left), TwipsToPixels(p.top), TwipsToPixels(p.width), TwipsToPixels(p.height));
    }
}

void ApplyPlacements(const std::vector<PanePlacement>& placements,
                     std::initializer_list<std::pair<QString, QWidget*>> controls) {
    for (const PanePlacement& p : placements)
        for (const auto& [name, control] : controls)
            if (p.control == name)
                ApplyPlacement(control, p);
}

} // namespace mainwindow
