/*
 * Works out twip rectangles for the record form without touching a widget or keeping state between
 * calls. SetControlDimensions places one field with its companions. ContentSize turns the fields'
 * extent into a form size, whose bottom and fullBottom match the parameters of
 * PlacePageContainerNoTab, while TabStripRect yields the strip that PlacePageContainerTab takes.
 * The one value carried between calls is the flag LayoutClass gets by reference.
 */
#include "recordform/form/FormGeometry.h"

#include "catalog/build/FormLayout.h"
#include "core/FieldKinds.h"
#include "platform/win/Twips.h"

#include <algorithm>
#include <cmath>

using namespace modMain;

namespace recordform {

ControlDimensions SetControlDimensions(qint32 nKind, qint32 nIndex, TwipRect d, bool bHasSubCatalog,
                                       bool bBodyWatermark, bool bHasTabStrip, const CompanionWidths& widths) {
    ControlDimensions r;
    if (bBodyWatermark && !bHasTabStrip)
        d.top += 210;
    r.out = d;
    const qint32 heightReserve = nKind == kindPrompt ? 0 : 15;
    qint32 widthReserve = 0;
    if (bHasSubCatalog && (nKind == kindAlpha || nKind == kindFormattedAlpha || nKind == kindPassword))
        widthReserve = catalog::build::kPickButtonRoom;
    else if (bHasSubCatalog && (nKind == kindImageLink || nKind == kindFileName))
        widthReserve = 375;

    TwipRect c{d.left, d.top, d.width - widthReserve, d.height - heightReserve};
    // Only a side below zero is refused: a designed height of 10 less the reserve of 15 gives -5.
    // Returning here leaves the companions unplaced.
    if (c.width < 0 || c.height < 0) {
        // A control refuses a negative size; it keeps its design size for that side.
        r.sizeRefused = true;
        r.placed.append({QString(), nIndex, c});
        return r;
    }

    auto companion = [&](const char* array, qint32 index, TwipRect rect) {
        r.placed.append({QString::fromLatin1(array), index, rect});
    };
    switch (nKind) {
        case kindAlpha:
        case kindFormattedAlpha:
            r.placed.append({QString(), nIndex, c});
            if (bHasSubCatalog)
                companion("fldStrButton", nIndex,
                          {d.left + d.width - catalog::build::kPickButtonRoom, d.top + 30, 240, 225});
            break;
        case kindOle:
            r.placed.append({QString(), nIndex, c});
            companion("cmdImportOLE", nIndex,
                      {c.left - widths.importOle - 50, c.top + 600, widths.importOle, widths.importOleHeight});
            break;
        case kindHtml: {
            companion("txMemoButtonBar", nIndex, {c.left, c.top, 7875, 360});
            TwipRect memo = c;
            memo.top += 360;
            // A memo of 375 or less keeps its height; one of 2985 becomes 2610 and ends 15 above
            // its old lower edge.
            if (memo.height - 375 > 0)
                memo.height -= 375;
            r.placed.prepend({QString(), nIndex, memo});
            break;
        }
        case kindImage:
            r.placed.append({QString(), nIndex, c});
            // Each field owns four elements of the array, so field 2 has 8 to 11, stacked 285
            // apart.
            for (qint32 i = 0; i < 4; ++i)
                companion("fldImageOpt", 4 * nIndex + i,
                          {c.left - widths.imageLink - 50, c.top + 400 + 285 * i, widths.imageLink, -1});
            break;
        case kindImageLink: {
            companion("fldImageBrowse", nIndex, {c.left, c.top, c.width, 285});
            TwipRect view = c;
            view.top += 300;
            view.height -= 300;
            r.placed.prepend({QString(), nIndex, view});
            break;
        }
        case kindGrid:
            // The grid gains 100 on the left and 300 on the right: left 1000 and width 5000 become
            // 900 and 5400. r.out changes too, so the caller sees the wider rectangle.
            r.out.left -= 100;
            r.out.width += 400;
            r.placed.append({QString(), nIndex, {r.out.left, c.top, r.out.width, c.height + 135}});
            break;
        default: r.placed.append({QString(), nIndex, c}); break;
    }
    return r;
}

BottomButtons CenterBottomButtons(qint32 scaleWidth, qint32 scaleHeight, bool deleteEnabled, qint32 statusBarHeight) {
    BottomButtons b;
    b.hiddenPanels << QStringLiteral("sp2");
    const qint32 shown = deleteEnabled ? 4 : 3;
    // Four buttons need 4670 and three need 3515; on a narrower form the status bar goes and the
    // gaps close.
    const qint32 needed = 250 + shown * ButtonWidth + (shown - 1) * 200;
    if (!deleteEnabled)
        b.hiddenPanels << QStringLiteral("sp4") << QStringLiteral("Delete");
    b.statusBarShown = scaleWidth >= needed;
    const qint32 gap = b.statusBarShown ? 200 : 0;
    const qint32 top = scaleHeight - statusBarHeight + 25;
    TwipRect* order[] = {&b.ok, &b.cancel, &b.apply, &b.del};
    for (qint32 i = 0; i < 4; ++i) {
        const qint32 right = shown - 1 - i; // shown buttons right of this one
        // Counted from the right edge: at width 6000 with four buttons, OK starts at 1330 and
        // Delete at 4795. A hidden Delete stands at -1000, wholly outside the form because it is
        // 955 wide.
        const qint32 left = i < shown ? scaleWidth - 250 - (right + 1) * ButtonWidth - gap * right : -1000;
        *order[i] = {left, top, ButtonWidth, 330};
    }
    return b;
}

TwipRect TabStripRect(TwipRect row, bool titleShown) {
    return {row.left - 25, titleShown ? row.top : 0, row.width + 275, row.height + 45};
}

PageContainer PlacePageContainerTab(TwipRect strip) {
    PageContainer p;
    p.hasTab = true;
    p.tabStrip = strip;
    p.box = {strip.left + 100, strip.top + 445, strip.width - 170, strip.height - 500};
    p.scrollHeight = p.box.height;
    p.scrollWidth = p.box.width;
    return p;
}

PageContainer PlacePageContainerNoTab(qint32 width, qint32 bottom, qint32 fullBottom, bool bodyWatermark,
                                      qint32 titleHeight) {
    PageContainer p;
    // Both boxes end at titleHeight + bottom + 300; the watermark one only starts 200 higher.
    if (bodyWatermark)
        p.box = {0, titleHeight, width, bottom + 300};
    else
        p.box = {0, titleHeight + 200, width, bottom + 100};
    p.scrollHeight = fullBottom;
    p.scrollWidth = width;
    return p;
}

QSize ScrollPageSize(QSize fields, QSize viewport, int scrollBar) {
    bool down = fields.height() > viewport.height();
    const bool across = fields.width() > viewport.width() - (down ? scrollBar : 0);
    // The bar across takes height, which can call for the bar down as well: with a 17 pixel bar,
    // fields of 410 x 290 in a 400 x 300 viewport need both, since 290 exceeds 283.
    down = down || (across && fields.height() > viewport.height() - scrollBar);
    const QSize shown(viewport.width() - (down ? scrollBar : 0), viewport.height() - (across ? scrollBar : 0));
    return fields.expandedTo(shown);
}

qint32 WholePixels(qint32 twips) {
    const qint32 tpp = win::TwipsPerPixel;
    return twips % tpp == 0 ? twips : (twips / tpp) * tpp + tpp;
}

FormSize ContentSize(qint32 rightmost, qint32 lowest, qint32 tabHeight, qint32 tabTop, qint32 titleHeight,
                     qint32 statusHeight) {
    FormSize s;
    if (tabHeight > 0) {
        s.width = rightmost + 300;
        s.height = statusHeight + tabHeight + (titleHeight > 0 ? tabTop : 0);
    } else {
        s.width = rightmost + 375;
        s.height = statusHeight + lowest + 300 + titleHeight;
    }
    s.width = WholePixels(s.width);
    s.height = WholePixels(s.height);
    s.bottom = WholePixels(lowest);
    s.fullBottom = s.bottom;
    // The excess comes off bottom while fullBottom keeps the whole extent for scrolling. At 15
    // twips a pixel, lowest 6000 without tab strip or title gives height 6675, so bottom drops to
    // 5700 and fullBottom stays 6000.
    if (s.height > 6375) {
        s.bottom -= s.height - 6375;
        s.height = 6375;
    }
    return s;
}

qint32 MinimumFormWidth(qint32 titleWidth) {
    // This comes to 4920, above the 4670 at which CenterBottomButtons still shows the status bar
    // beside four buttons.
    const qint32 buttons = 250 + 4 * ButtonWidth + 3 * 200 + 250;
    return WholePixels(std::max(buttons, titleWidth));
}

QString FontSizeText(double points) { return QString::number(std::min<qint64>(std::llround(points), 11)); }

QString PromptCaption(const QString& prompt, bool mustInput, bool adding) {
    QString text = prompt;
    if (mustInput && adding)
        text += QLatin1Char('*');
    // The star is already on, so a must-input "Name " becomes "&Name *" while adding: its blank no
    // longer ends the text. A leading blank also keeps the ampersand off.
    if (!text.contains(QLatin1Char('&')) && text == text.trimmed())
        return QLatin1Char('&') + text;
    return text;
}

// The result depends on call order, with the flag starting false for a page: text, memo, text,
// memo gives 0, 1, 3, 3. A grid grows without setting the flag.
qint32 LayoutClass(qint32 nKind, bool& tallPlaced) {
    switch (nKind) {
        case kindMemo:
        case kindOle:
        case kindHtml:
        case kindImage:
        case kindImageLink:
            if (tallPlaced)
                return 3;
            tallPlaced = true;
            return 1;
        case kindGrid: return 1;
        default: return tallPlaced ? 3 : 0;
    }
}

} // namespace recordform
