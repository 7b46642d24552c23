/*
 * Chooses the control elements a field receives and numbers them for tabbing. PutControlOnPage()
 * reads the kind's counter as element index n, has elementsOf() list what to load and in which tab
 * order, loads through the ControlLoader, and then gives out tab positions and advances the
 * counter. Grids bypass the counters and take their index from the page. A vb::Error from the
 * loader ends as text in the result instead of leaving the function.
 */
#include "recordform/layout/ControlCreation.h"

#include "core/FieldKinds.h"

using namespace modMain;

namespace recordform {

// The argument holds the last position given out, not the next free one: starting from 0, the
// first control gets 1.
qint32 NextTabIndex(qint32& nTabIndex) { return ++nTabIndex; }

// Kinds that share an array here must share a counter in counterOf(), or two fields would be
// handed the same element.
QString MainArrayOfKind(qint32 nKind) {
    switch (nKind) {
        case kindAlpha:
        case kindFormattedAlpha:
        case kindPassword: return QStringLiteral("fldStr");
        case kindNumeric:
        case kindCurrency: return QStringLiteral("fldNumeric");
        case kindDate: return QStringLiteral("fpDate");
        case kindMemo:
        case kindHtml: return QStringLiteral("txMemo");
        case kindBoolean: return QStringLiteral("fldCheckBox");
        case kindOle: return QStringLiteral("fldOLE");
        case kindTime:
        case kindDateTime: return QStringLiteral("fldTime");
        case kindColor: return QStringLiteral("fldColor");
        case kindImage: return QStringLiteral("fldImage");
        case kindImageLink: return QStringLiteral("fldImageView");
        case kindFileName: return QStringLiteral("fldBrowse");
        case kindPrompt: return QStringLiteral("lblField");
        case kindBlob: return QStringLiteral("fldImageBrowse");
        case kindGrid: return QStringLiteral("gridEditSingle");
        default: return QString();
    }
}

namespace {

struct Element {
    QString array;
    qint32 index;
    bool load; // loaded here (n > 0, or always for the picture's last three links)
};

qint32* counterOf(ControlCounters& c, qint32 nKind) {
    switch (nKind) {
        case kindAlpha:
        case kindFormattedAlpha:
        case kindPassword: return &c.nFldStrCount;
        case kindNumeric:
        case kindCurrency: return &c.nFldNumericCount;
        case kindDate: return &c.nFpDateCount;
        case kindMemo:
        case kindHtml: return &c.nTxMemoCount;
        case kindBoolean: return &c.nFldCheckBoxCount;
        case kindOle: return &c.nFldOleCount;
        case kindTime:
        case kindDateTime: return &c.nFldTimeCount;
        case kindColor: return &c.nFldColorCount;
        case kindImage: return &c.nFldImageCount;
        // These two kinds have different main arrays but both use fldImageBrowse, hence one
        // counter. A link placed first and a blob second take fldImageBrowse 0 and 1.
        case kindImageLink:
        case kindBlob: return &c.nFldImageBrowseCount;
        case kindFileName: return &c.nFldBrowseCount;
        case kindPrompt: return &c.nLblFieldCount;
        // Grids also land here, but PutControlOnPage() deals with them before asking for a
        // counter.
        default: return nullptr;
    }
}

// Elements in load order, and the tab order when it differs.
void elementsOf(qint32 nKind, qint32 n, bool bHasPickList, QList<Element>& loads, QList<ControlRef>& tabs) {
    // Element 0 is the design element and exists already, so loading it would raise error 360.
    const bool more = n > 0;
    auto add = [&](const char* array, qint32 index, bool load) {
        loads.append({QString::fromLatin1(array), index, load});
    };
    switch (nKind) {
        case kindAlpha:
        case kindFormattedAlpha:
        case kindPassword:
            // The button precedes the text box in tab order and shares its index. A field without
            // a pick list leaves that button index unused.
            if (bHasPickList)
                add("fldStrButton", n, more);
            add("fldStr", n, more);
            break;
        case kindMemo:
        case kindHtml:
            add("txMemo", n, more);
            add("txMemoButtonBar", n, more);
            break;
        case kindOle:
            add("fldOLE", n, more);
            add("cmdImportOLE", n, more);
            break;
        case kindImage:
            add("fldImage", n, more);
            // Four links belong to each picture: n = 2 takes 8 to 11. For n = 0 the first link is
            // the design element, while 1 to 3 still have to be loaded.
            add("fldImageOpt", 4 * n, more);
            for (qint32 i = 1; i <= 3; ++i)
                add("fldImageOpt", 4 * n + i, true);
            break;
        case kindImageLink:
            add("fldImageBrowse", n, more);
            add("fldImageView", n, more);
            // Tabbing runs opposite to loading here, view before picker; the return skips the
            // copying of the load order below.
            tabs = {{QStringLiteral("fldImageView"), n}, {QStringLiteral("fldImageBrowse"), n}};
            return;
        default: add(MainArrayOfKind(nKind).toLatin1().constData(), n, more);
    }
    for (const Element& e : loads)
        tabs.append({e.array, e.index});
}

} // namespace

PlacedControls PutControlOnPage(ControlCounters& counters, ControlLoader& loader, qint32 nKind, qint32 nPage,
                                bool bHasPickList, qint32& nIndex, qint32& nTabIndex) {
    PlacedControls out;
    // Names the step under way for the error message; the grid branch replaces it as it proceeds.
    QString context = QStringLiteral("unable to put control on form");
    try {
        if (nKind == kindGrid) {
            // Page 1 uses the design elements and loads nothing; page 3 uses element 2 of the grid
            // and its companions.
            const qint32 g = nPage - 1;
            counters.nGridEditIndex = counters.nGridToolIndex = nIndex = g;
            if (g > 0) {
                context = QStringLiteral("unable to load grid onto page ") + QString::number(nPage);
                loader.Load(QStringLiteral("gridEditSingle"), g);
            }
            // Set before the companions load, so a failure among them still leaves the grid named
            // in the result.
            out.ctl = {QStringLiteral("gridEditSingle"), g};
            static const char* const companions[] = {"Combo1", "cboFind", "cboOperator", "txtSearch", "tlbMain"};
            if (g > 0) {
                context = QStringLiteral("unable to load toobar controls");
                for (const char* a : companions)
                    loader.Load(QString::fromLatin1(a), g);
            }
            // With nTabIndex at 10, the grid gets 11 and its five companions 12 to 16.
            out.tabs.append({out.ctl, NextTabIndex(nTabIndex)});
            for (const char* a : companions)
                out.tabs.append({{QString::fromLatin1(a), g}, NextTabIndex(nTabIndex)});
            return out;
        }
        qint32* counter = counterOf(counters, nKind);
        if (!counter)
            return out;
        const qint32 n = *counter;
        nIndex = n;
        QList<Element> loads;
        QList<ControlRef> tabs;
        elementsOf(nKind, n, bHasPickList, loads, tabs);
        // Loading comes before tab positions and counter, so an error here leaves both as they
        // were and out.ctl null.
        for (const Element& e : loads)
            if (e.load)
                loader.Load(e.array, e.index);
        out.ctl = {MainArrayOfKind(nKind), n};
        for (const ControlRef& r : tabs)
            out.tabs.append({r, NextTabIndex(nTabIndex)});
        ++*counter;
    } catch (const vb::Error& e) {
        // This error number gets a message of its own, without page or context.
        if (e.number() == 31027)
            out.strError = QStringLiteral("Some objects can not be started automatically.\r"
                                          "Please start the Parent application before editing this record.\r") +
                e.description();
        else
            out.strError = QStringLiteral("Error adding control on page ") + QString::number(nPage) +
                QLatin1Char('\r') + context + QLatin1Char('\r') + e.description();
    }
    return out;
}

} // namespace recordform
