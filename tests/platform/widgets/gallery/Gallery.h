#pragma once
// The widget gallery: every widget of the platform layer filled with a small sample, for
// the tests' screenshots and for a person to try them (qzwidgetgallery).

#include <QMainWindow>
#include <QPixmap>

class QProgressBar;

namespace widgets {
class ButtonBar;
class ButtonStrip;
class DateEdit;
class DateTimePicker;
class MaskedEdit;
class NumberEdit;
class PaneHost;
class PanelStatusBar;
class TabStrip;
class ToolbarManager;
} // namespace widgets

namespace gallery {

// A square picture of `size` pixels in `colour` with a letter on it.
QPixmap Icon(const QColor& colour, const QString& letter, int size = 16);

// The tools and bands of a main window: menu bar "TOOL_MENU" (menus File and View), the
// standard bar "TOOL_STANDARD" with its separators and the find bar "TOOL_FILTER".
void BuildMainTools(widgets::ToolbarManager& tools);

// The scheduling strip: option buttons "DAYSDOWN" and "DAYSACROSS", a placeholder
// "DATEBOX" another control covers, a hidden "PRINT" button.
void BuildScheduleStrip(widgets::ButtonStrip& strip);

// A field form of every input.
struct Inputs {
    widgets::MaskedEdit* text;
    widgets::MaskedEdit* password;
    widgets::MaskedEdit* masked;
    widgets::MaskedEdit* memo;
    widgets::NumberEdit* amount;
    widgets::NumberEdit* quantity;
    widgets::DateEdit* date;
    widgets::DateTimePicker* stamp;
    widgets::DateTimePicker* time;
};
QWidget* BuildInputs(Inputs& out);

class GalleryWindow : public QMainWindow {
public:
    GalleryWindow();
    // Lays the progress bar over its status panel and the date box over its placeholder.
    void placeOverlays();
    widgets::ToolbarManager* tools;
    widgets::PaneHost* panes;
    widgets::ButtonBar* buttonBar;
    widgets::TabStrip* filterTabs;
    widgets::ButtonStrip* scheduleStrip;
    widgets::PanelStatusBar* status;
    Inputs inputs;
    QProgressBar* progress;
    widgets::DateTimePicker* dateBox = nullptr;

protected:
    void resizeEvent(QResizeEvent* e) override;
};

} // namespace gallery
