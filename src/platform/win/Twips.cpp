/*
 * Scales by dpi over 1440 or its inverse, rounding halves away from zero.
 */
#include "platform/win/Twips.h"

#include <cmath>

namespace win {

int TwipsToPixels(double twips, double dpi) { return int(std::lround(twips * dpi / TwipsPerInch)); }

int PixelsToTwips(double pixels, double dpi) { return int(std::lround(pixels * TwipsPerInch / dpi)); }

QRect TwipsToPixels(const QRect& twips, double dpi) {
    // Left 8 and width 8 twips give 1 and 1 pixels, a right edge of 2, though 16 twips alone give
    // 1.
    return QRect(TwipsToPixels(twips.x(), dpi), TwipsToPixels(twips.y(), dpi), TwipsToPixels(twips.width(), dpi),
                 TwipsToPixels(twips.height(), dpi));
}

QRect PixelsToTwips(const QRect& pixels, double dpi) {
    return QRect(PixelsToTwips(pixels.x(), dpi), PixelsToTwips(pixels.y(), dpi), PixelsToTwips(pixels.width(), dpi),
                 PixelsToTwips(pixels.height(), dpi));
}

} // namespace win
