#pragma once
// The record form's layout arithmetic, in twips: where a field's control and its companions
// stand, how the bottom buttons line up over the status bar, the tab strip and page
// container, and the form's content size. Pure functions; the form only applies them.

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

namespace recordform {

struct TwipRect {
    qint32 left = 0, top = 0, width = 0, height = 0;
    bool operator==(const TwipRect&) const = default;
};

struct PlacedControl {
    QString array; // empty: the field's own control
    qint32 index = 0;
    TwipRect rect;
};

struct ControlDimensions {
    TwipRect out; // the rectangle handed back to the caller
    QList<PlacedControl> placed; // the control first, then its companions, as finally placed
    bool sizeRefused = false; // a negative size after the reserve: the control keeps its width
};

// Sizes of companions that keep their design size.
struct CompanionWidths {
    qint32 importOle = 855; // cmdImportOLE, 855 x 375
    qint32 importOleHeight = 375;
    qint32 imageLink = 1575; // fldImageOpt
};

// Places the control of kind nKind (element nIndex) from its designed rectangle.
ControlDimensions SetControlDimensions(qint32 nKind, qint32 nIndex, TwipRect designed, bool bHasSubCatalog,
                                       bool bBodyWatermark, bool bHasTabStrip,
                                       const CompanionWidths& widths = CompanionWidths());

struct BottomButtons {
    TwipRect ok, cancel, apply, del;
    bool statusBarShown = true;
    QStringList hiddenPanels; // in panel order
};

constexpr qint32 StatusBarHeight = 375;
constexpr qint32 ButtonWidth = 955;

BottomButtons CenterBottomButtons(qint32 scaleWidth, qint32 scaleHeight, bool deleteEnabled,
                                  qint32 statusBarHeight = StatusBarHeight);

struct PageContainer {
    bool hasTab = false;
    TwipRect tabStrip;
    TwipRect box;
    qint32 scrollHeight = 0, scrollWidth = 0;
};

// With a tab strip: the strip from the page-1 tab row's designed rectangle.
TwipRect TabStripRect(TwipRect designedRow, bool titleShown);
PageContainer PlacePageContainerTab(TwipRect tabStrip);
PageContainer PlacePageContainerNoTab(qint32 width, qint32 bottom, qint32 fullBottom, bool bodyWatermark,
                                      qint32 titleHeight);

struct FormSize {
    qint32 width = 0, height = 0, bottom = 0, fullBottom = 0;
};

// The content size (build steps 6 to 8): tabHeight 0 for no tab strip; titleHeight 0
// without the title panel.
FormSize ContentSize(qint32 rightmost, qint32 lowest, qint32 tabHeight, qint32 tabTop = 0, qint32 titleHeight = 0,
                     qint32 statusHeight = StatusBarHeight);

// The least width of a form, in twips: its four bottom buttons side by side with their
// margins, and the title panel as wide as it needs (titleWidth, 0 without the panel).
qint32 MinimumFormWidth(qint32 titleWidth);

// The scrolling page's size, in pixels: at least the fields' extent and the container's
// viewport, less a scroll bar's width only where the other direction overflows.
QSize ScrollPageSize(QSize fields, QSize viewport, int scrollBar);

// Twips raised to the next whole pixel when not already whole.
qint32 WholePixels(qint32 twips);

// A font size as the form keeps it: rounded, at most 11 points.
QString FontSizeText(double points);

// A prompt's caption: "&" in front unless it ends in a blank or has one; "*" after a
// must-input prompt while adding.
QString PromptCaption(const QString& prompt, bool mustInput, bool adding);

// The class of a field's control (0 fixed, 1 grows, 3 moves down), updating the page's
// tall-control flag.
qint32 LayoutClass(qint32 nKind, bool& tallPlaced);

} // namespace recordform
