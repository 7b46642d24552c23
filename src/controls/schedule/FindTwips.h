#pragma once
// Twips to pixels for the find dialog (15 twips to the pixel at 96 dots per inch).
// The platform's twips helpers take this over once they are in.

#include <QWidget>
#include <cmath>

namespace FindTwips {

constexpr int PerPixel = 15;

inline int px(double twips) { return static_cast<int>(std::lround(twips / PerPixel)); }
inline int tw(int pixels) { return pixels * PerPixel; }

// Places a widget by twips; a place that cannot be taken (a negative size) is skipped.
inline void place(QWidget* w, double left, double top, double width, double height) {
    if (!w || width < 0 || height < 0)
        return;
    w->setGeometry(px(left), px(top), px(width), px(height));
}

} // namespace FindTwips
