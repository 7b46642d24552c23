#pragma once
// Twips, the unit geometry is stored in: 1440 per inch, so 15 per pixel at 96 dpi.
// Conversions round to the nearest whole unit; a rectangle converts its left, top, width
// and height each on its own, as a form places a control.

#include <QRect>

namespace win {

constexpr int TwipsPerInch = 1440;
constexpr int TwipsPerPixel = 15; // at 96 dpi
constexpr double StandardDpi = 96.0;

int TwipsToPixels(double twips, double dpi = StandardDpi);
int PixelsToTwips(double pixels, double dpi = StandardDpi);
QRect TwipsToPixels(const QRect& twips, double dpi = StandardDpi);
QRect PixelsToTwips(const QRect& pixels, double dpi = StandardDpi);

} // namespace win
