/*
 * Fills a tab widget from the branding's list of start pages. InitTabControl first strips the
 * widget down to one tab, then walks the page indexes, skips deleted ones and stores each kept
 * index as tab data, because tab position and page index differ once a page is deleted.
 */
#include "core/BrandingInfo.h"

#include "core/CLang.h"
#include "core/StdFont.h"

#include <QTabBar>
#include <QTabWidget>

namespace {

QWidget* newPage() {
    auto* page = new QWidget;
    // This mark tells our own pages from the host's when the strip is rebuilt.
    page->setProperty("qzStartTab", true);
    return page;
}

} // namespace

void BrandingInfo::InitTabControl(QTabWidget& tabs) const {
    tabs.setUpdatesEnabled(false);
    while (tabs.count() > 1) {
        QWidget* page = tabs.widget(tabs.count() - 1);
        tabs.removeTab(tabs.count() - 1);
        // A page of ours goes; a widget the host put there stays with the host.
        if (page && page->property("qzStartTab").toBool())
            page->deleteLater();
    }
    if (tabs.count() == 0)
        tabs.addTab(newPage(), QString());
    int n = 0;
    for (int i = 0; i <= TabsUBound(); ++i) {
        if (IsTabDeleted(i))
            continue;
        ++n;
        // The first kept page reuses the tab that stayed. With page 0 deleted, page 1 lands on tab
        // 0 and is counted as "Page 1".
        const int at = n == 1 ? 0 : tabs.addTab(newPage(), QString());
        const QString title = GetTabPageTitle(i);
        tabs.setTabText(at, title.isEmpty() ? QStringLiteral("Page %1").arg(n) : title);
        tabs.tabBar()->setTabData(at, i);
    }
    // One page needs no header: one pixel (15 twips) of it is left.
    if (tabs.count() > 1) {
        tabs.tabBar()->setMinimumHeight(0);
        tabs.tabBar()->setMaximumHeight(QWIDGETSIZE_MAX);
    } else {
        tabs.tabBar()->setFixedHeight(1);
    }
    const std::shared_ptr<StdFont> caption = modMain::Lang().CaptionFont();
    if (caption && caption->Charset != 0)
        tabs.setProperty("FontCharset", caption->Charset);
    tabs.setUpdatesEnabled(true);
}
