#include "core/BrandingInfo.h"

#include <QTabWidget>

void CBrandingInfo::InitTabControl(QTabWidget& tabs) const {
    while (tabs.count() > 0) {
        QWidget* page = tabs.widget(0);
        tabs.removeTab(0);
        // A page of ours goes; a widget the host put there stays with the host.
        if (page && page->property("qzStartTab").toBool())
            page->deleteLater();
    }
    const int last = TabsUBound();
    for (int n = 0; n <= qMax(0, last); ++n) {
        auto* page = new QWidget;
        page->setProperty("qzStartTab", true);
        tabs.addTab(page, last < 0 ? QString() : GetTabCaption(n));
    }
}
