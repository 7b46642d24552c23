#pragma once
// Places the find dialog's controls by twips, the unit their places are given in.

#include "platform/win/Twips.h"

#include <QWidget>

namespace FindTwips {

inline int px(double twips) { return win::TwipsToPixels(twips); }
inline int tw(int pixels) { return win::PixelsToTwips(pixels); }

// A place that cannot be taken (a negative size) is skipped; the next one still is.
inline void place(QWidget* w, double left, double top, double width, double height) {
    if (!w || width < 0 || height < 0)
        return;
    w->setGeometry(px(left), px(top), px(width), px(height));
}

} // namespace FindTwips
