#pragma once
// A compact box of a catalog's first items for a page of the generated web site, created
// by name as "qzWeb.clsMiniTable": a banner, one row per item with its title, picture link
// and item link, as many rows as the catalog shows per page. Settings, record source and
// links are those of clsParse; nothing is shown or thrown, a failure comes back as
// "ShowMiniTable: " and its description.

#include "web/WebMarkup.h"

#include <QObject>
#include <QString>
#include <QVariant>

namespace web {

class clsMiniTable : public QObject {
    Q_OBJECT
public:
    // The box's lines (the text begins with CR LF); "" when the catalog shows no record.
    Q_INVOKABLE QString ShowMiniTable(QVariant& objCurConn, int lngCatId, int lngPageId, const QString& strSearchPhrase,
                                      int lngPickCatId, const QString& strMyFont, const QString& strSOFTIMAGES,
                                      const QString& strASP_PAGES);

private:
    markup::HtmlBuffer m_html;
};

} // namespace web
