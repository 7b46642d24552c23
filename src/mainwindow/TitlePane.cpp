// The title strip: made here with its home button, caption scroller and catalog icon, laid
// out for its size, and following the catalog switch.
#include "mainwindow/TitlePane.h"

#include "mainwindow/frmMain.h"

#include "core/Icons.h"
#include "core/PictureBox.h"
#include "mainwindow/PaneLayouts.h"
#include "platform/widgets/panes/PaneHost.h"
#include "platform/widgets/tabs/TabStrip.h"
#include "platform/win/OleColor.h"
#include "platform/win/Twips.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTreeWidgetItem>

namespace mainwindow {

namespace {

int twips(int pixels) { return win::PixelsToTwips(pixels); }

} // namespace

TitlePane::TitlePane(frmMain& window, CatalogSwitcher& catalogs)
    : QObject(&window), m_window(window), m_catalogs(catalogs) {
    m_title = new QWidget(&window);
    m_title->setObjectName(QStringLiteral("picTitle"));
    m_title->setAutoFillBackground(true);
    {
        QPalette p = m_title->palette();
        p.setColor(QPalette::Window, win::OleToColor(win::vbButtonShadow));
        m_title->setPalette(p);
    }
    m_title->installEventFilter(this);
    m_imgCat = new QLabel(m_title);
    m_imgCat->resize(win::TwipsToPixels(480), win::TwipsToPixels(480));
    m_scrTabs = new QScrollArea(m_title);
    m_scrTabs->setFrameShape(QFrame::NoFrame);
    m_scrTabs->setWidgetResizable(false);
    m_scrTabs->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrTabs->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Nothing in it to type into: a click on a filter tab would hand it the keys of the grid.
    m_scrTabs->setFocusPolicy(Qt::NoFocus);
    // The scroller shows the strip's own colour behind tabs and caption.
    m_scrTabs->setPalette(m_title->palette());
    m_scrTabs->viewport()->setPalette(m_title->palette());
    m_scrTabs->viewport()->setAutoFillBackground(true);
    auto* scrInner = new QWidget;
    m_scrTabs->setWidget(scrInner);
    scrInner->setAutoFillBackground(false);
    m_lblFront = new QLabel(scrInner);
    QFont captionFont(QStringLiteral("MS Sans Serif"));
    captionFont.setPointSize(18);
    m_lblFront->setFont(captionFont);
    m_lblFront->setAlignment(Qt::AlignRight | Qt::AlignTop);
    m_btnHome = new QPushButton(m_title);
    m_btnHome->setIcon(clsIcons::Picture(1, 16));
    m_btnHome->setFlat(true);
    m_btnHome->resize(m_btnHome->sizeHint());
    m_btnHome->hide();
    m_picIcon = new PictureBox(&window);
    m_picIcon->hide();

    // The caption of the catalog to come is set while hidden; it shows, laid out anew, as
    // the last part of the window to follow the switch.
    connect(&catalogs, &CatalogSwitcher::aboutToChange, this, &TitlePane::captionAboutToChange);
    connect(&catalogs, &CatalogSwitcher::shown, this, &TitlePane::follow);
    connect(&catalogs, &CatalogSwitcher::failed, m_lblFront, &QWidget::show);
}

TitlePane::~TitlePane() = default;

QWidget* TitlePane::tabsHolder() const { return m_scrTabs->widget(); }

bool TitlePane::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_title && event->type() == QEvent::Resize)
        LayoutTitlePane();
    return QObject::eventFilter(watched, event);
}

void TitlePane::captionAboutToChange(long /*oldId*/, long newId) {
    if (const auto* e = m_catalogs.entry(newId); e && e->node) {
        m_lblFront->hide();
        m_lblFront->setText(e->node->text(0));
    }
}

void TitlePane::follow(long /*id*/) {
    LayoutTitlePane();
    m_lblFront->show();
}

void TitlePane::setCatalogImage(const QPixmap& image) { m_imgCat->setPixmap(image); }

void TitlePane::showProgramIcon() { modMain::ShowProgramIcon(m_picIcon, m_imgCat); }

QPixmap TitlePane::programIcon() {
    vb::Collection<QPixmap> icon;
    if (!modMain::AddProgramIcon(m_picIcon, icon, QStringLiteral("MAINICON"), &m_window))
        return {};
    return icon.Item(1);
}

void TitlePane::LayoutTitlePane() {
    if (m_window.isMinimized() || (m_window.isVisible() && m_window.centralWidget()->height() == 0))
        return;
    // The strip is as high as its caption and button need.
    const int stripHeight = qMax(m_lblFront->sizeHint().height(), m_btnHome->sizeHint().height()) + 4;
    if (m_title->minimumHeight() != stripHeight) {
        m_title->setMinimumHeight(stripHeight);
        widgets::PaneHost* panes = m_window.SSSplitter();
        if (panes->hasPane(QStringLiteral("Title")))
            panes->setHeightTwips(QStringLiteral("Title"), twips(stripHeight));
    }
    TitlePaneSizes s;
    s.width = twips(m_title->width());
    s.height = twips(m_title->height());
    s.homeWidth = twips(m_btnHome->width());
    s.p = twips(32);
    const QFontMetrics fm(m_lblFront->font());
    s.titleWidth = twips(fm.horizontalAdvance(m_lblFront->text()));
    s.titleHeight = twips(fm.height());
    widgets::TabStrip* tabFilters = m_window.tabFilters();
    s.tabRowHeight = tabFilters->tabRowHeightTwips();
    s.scrTabsWidth = twips(m_scrTabs->width());
    ApplyPlacements(TitlePanePlacements(s), {{QStringLiteral("btnHome"), m_btnHome},
                                             {QStringLiteral("scrTabs"), m_scrTabs},
                                             {QStringLiteral("tabFilters"), tabFilters},
                                             {QStringLiteral("lblfront"), m_lblFront},
                                             {QStringLiteral("imgCat"), m_imgCat}});
    // The container's content reaches below its visible bottom, where the tab row ends.
    if (QWidget* inner = m_scrTabs->widget())
        inner->resize(qMax(m_scrTabs->width(), m_lblFront->geometry().right() + 1),
                      qMax(m_scrTabs->height(), tabFilters->geometry().bottom() + 1));
}

} // namespace mainwindow

#include "moc_TitlePane.cpp"
