#pragma once
// The page data of a catalog of type "M": a short server script that copies the catalog's
// title, record source, field lists and flags and pick-list definitions into the web
// visitor's session and sends the browser on to the site's grid page. Derived from the
// compiled configuration text alone; every free-text value stays in the field encoding,
// so none can bring a quote, comma or line break into the script.

#include <QString>

class CGenerateHTML {
public:
    // lngCatId the catalog, blnSystemMode true for the designer's own set, strConfig the
    // configuration text (CR LF lines of ","-separated fields). Lines joined by CR LF,
    // no final line break. Never fails: what cannot be read keeps its empty value.
    static QString MakePageData(qint32 lngCatId, bool blnSystemMode, const QString& strConfig);
};
