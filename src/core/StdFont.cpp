#include "core/StdFont.h"

QFont StdFont::toQFont() const {
    QFont f(Name);
    if (Size > 0)
        f.setPointSizeF(Size);
    // Qt weights run 100 to 900 as the Windows ones do.
    f.setWeight(static_cast<QFont::Weight>(qBound(100, Bold && Weight < 700 ? 700 : Weight, 900)));
    f.setItalic(Italic);
    f.setUnderline(Underline);
    f.setStrikeOut(Strikethrough);
    return f;
}
