#pragma once
// Small helpers shared by the colour control tests.

#include "controls/colour/OleColor.h"

#include <QDir>
#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>

namespace colourtest {

// The pixel at (x, y) shows the OLE colour (system colours resolved as the controls do).
inline ::testing::AssertionResult PixelIs(const QImage& image, int x, int y, int ole) {
    const QRgb got = image.pixel(x, y) & 0xFFFFFF, want = TnColorCombo::oleToColor(ole).rgb() & 0xFFFFFF;
    if (got == want)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << x << "," << y << ") is #" << std::hex << got << ", expected #"
                                         << want;
}

// Writes a rendering under screenshots/ in the test's working folder for a person to look at.
inline void SaveScreenshot(const QImage& image, const QString& name) {
    QDir().mkpath(QStringLiteral("screenshots"));
    image.save(QStringLiteral("screenshots/") + name + QStringLiteral(".png"));
}

} // namespace colourtest
