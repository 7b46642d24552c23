// The start page: the branding record's tabs, each tab's page document with its live
// objects (text boxes, report viewers, link buttons) and the buttons' links.
#include "mainwindow/StartPagePane.h"

#include "mainwindow/frmMain.h"

#include "commands/Links.h"
#include "core/BrandingInfo.h"
#include "core/ColourHelpers.h"
#include "core/FileHelpers.h"
#include "core/SessionState.h"
#include "reports/ReportViewer.h"
#include "mainwindow/Quietly.h"
#include "branding/editor/StartPageObjects.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"
#include "platform/widgets/richtext/PageObjects.h"
#include "platform/widgets/richtext/RichTextEdit.h"

#include <QApplication>
#include <QLabel>
#include <QTabBar>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

using mainwindow::quietly;

namespace {

// Fields count from 0. A field past the end gives an empty string, so callers treat a missing
// field and an empty one alike.
QString tagField(const QString& tag, int n) {
    const QStringList fields = tag.split(QLatin1Char('^'));
    return n >= 0 && n < fields.size() ? fields.at(n) : QString();
}

bool isNumber(const QString& text) { return !text.trimmed().isEmpty() && vb::IsNumeric(text); }

} // namespace

namespace mainwindow {

// Reads the button's tag into either a filter on a catalog or a link text. Field 8 picks the case:
// "1" with catalog "12" in field 10 and row "7" in field 9 gives "EDIT,12,7". When the fields
// needed are missing or not numeric, the action stays empty, which htFilter_Click takes as nothing
// to do.
StartPageLinkAction StartPageLink(const QString& tag) {
    StartPageLinkAction a;
    const QString type = tagField(tag, 8);
    // A tag without a numeric type is handled as type 3, the external link.
    const int t = isNumber(type) ? int(vb::CLng(type)) : 3;
    const QString catalog = tagField(tag, 10);
    switch (t) {
        case 0:
            if (isNumber(catalog))
                a.link = QStringLiteral("ADD,") + QString::number(vb::CLng(catalog));
            break;
        case 1:
            if (isNumber(catalog)) {
                // Only the catalog is required; a row that is not a number becomes 0, as in
                // "EDIT,12,0".
                const QString row = tagField(tag, 9);
                a.link = QStringLiteral("EDIT,%1,%2").arg(vb::CLng(catalog)).arg(isNumber(row) ? vb::CLng(row) : 0);
            }
            break;
        case 2:
            if (isNumber(catalog)) {
                a.filter = true;
                a.catalog = vb::CLng(catalog);
                a.field = tagField(tag, 11);
                a.op = tagField(tag, 12);
                a.value = tagField(tag, 13);
            }
            break;
        case 3: {
            const QString external = tagField(tag, 14);
            // Text without a comma is not taken as a link, so the action stays empty.
            if (external.contains(QLatin1Char(',')))
                a.link = external;
            break;
        }
        default: break;
    }
    return a;
}

StartPagePane::StartPagePane(frmMain& window, CatalogSwitcher& catalogs)
    : QObject(&window), m_window(window), m_catalogs(catalogs) {
    m_tabMain = new QTabWidget(&window);
    m_page = new RichTextEdit;
    m_page->setReadOnly(true);
    // The first tab holds the page in a holder of its own, as every later tab does: the
    // page moves to the tab clicked, and a tab whose widget left would be dropped.
    auto* firstTab = new QWidget;
    auto* firstBox = new QVBoxLayout(firstTab);
    firstBox->setContentsMargins(0, 0, 0, 0);
    firstBox->addWidget(m_page);
    m_tabMain->addTab(firstTab, QString());
    m_tabMain->tabBar()->hide();
    // A tab change is taken back while a report is still read; else the tab's page loads.
    connect(m_tabMain, &QTabWidget::currentChanged, this, [this](int index) {
        bool cancel = false;
        tabMain_BeforeClick(&cancel);
        if (cancel) {
            // Going back to the old tab would emit currentChanged again and run this handler a
            // second time; the blocker prevents that.
            const QSignalBlocker quiet(m_tabMain);
            m_tabMain->setCurrentIndex(m_startTab);
            return;
        }
        // Stored only once the change is accepted, so a refused change has the last accepted tab
        // to return to.
        m_startTab = index;
        // Until LoadStartPageTabs has begun its first run, a tab change is recorded but loads no
        // page.
        if (Session().gbStartTabsDone)
            MainLoadStartUpPage();
    });
    m_tabMain->installEventFilter(this);
}

StartPagePane::~StartPagePane() = default;

// Also while the window first shows. The tab control lays out its page area after this
// filter has seen the event, so the page is fitted once that is done.
bool StartPagePane::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_tabMain && event->type() == QEvent::Resize)
        QMetaObject::invokeMethod(
            this,
            [this] {
                // The page is fitted first because the viewers take their size from its viewport.
                fitPage();
                coverPageWithViewers();
            },
            Qt::QueuedConnection);
    return QObject::eventFilter(watched, event);
}

void StartPagePane::fitPage() { modMain::FitToTabClientArea(m_page, m_tabMain, 60); }

// ---------------------------------------------------------------- tabs and pages

void StartPagePane::LoadStartPageTabs() {
    // MainLoadStartUpPage sets this flag when a page can't be loaded; it is cleared here so that
    // the message below speaks of this call alone.
    SessionState& s = Session();
    m_startLoadError = false;
    if (m_window.isSystemUser())
        return;
    const BrandingInfo* branding = s.goBranding.get();
    // White stands in when there is no branding record. The step is quiet so that a colour that
    // fails does not stop the tabs from being built.
    quietly([&] { m_page->setBackColor(win::OleColor(branding ? branding->lngPackageBgColor3() : 0xFFFFFF)); });
    if (!s.gbStartTabsDone) {
        // Set before the work, not after it: a first load that fails is not repeated by later
        // calls, which take the short path at the end.
        s.gbStartTabsDone = true;
        quietly([&] {
            // The flag is already set, so a currentChanged sent while the tabs are built would
            // load a page from the handler. With the signals blocked, the page is loaded once,
            // below.
            const QSignalBlocker quiet(m_tabMain);
            if (branding)
                branding->InitTabControl(*m_tabMain);
            else
                EmptyBrandingInfo().InitTabControl(*m_tabMain);
            m_tabMain->tabBar()->show();
        });
        // The order of the tests matters: GetTab(0) is asked only when there is a record with at
        // least one tab. Empty bytes in the first tab count as no start page, and the page is just
        // cleared.
        const bool empty = !branding || branding->TabsUBound() < 0 || branding->GetTab(0).isEmpty();
        if (empty) {
            placePageOnCurrentTab();
            quietly([&] { modMain::ClearTextControl(m_page); });
        } else {
            MainLoadStartUpPage();
        }
        if (m_startLoadError)
            ui::MsgBox(QStringLiteral("Unable to load the start page."), ui::vbCritical, QString());
        return;
    }
    // Later showings keep the page as it was; one tab or none shows no tab row.
    quietly([&] {
        const bool several = m_tabMain->count() >= 2;
        if (!several && m_tabMain->count() == 1)
            m_tabMain->setTabText(0, QString());
        m_tabMain->tabBar()->setVisible(several);
    });
}

// There is one page control for all tabs, and it moves into the holder of the current one. Adding
// it to the new layout takes it out of the old holder, which stays behind as that tab's widget.
// Nothing happens when the page is already in place or there is no current tab.
void StartPagePane::placePageOnCurrentTab() {
    QWidget* tab = m_tabMain->currentWidget();
    if (!tab || tab == m_page || m_page->parentWidget() == tab)
        return;
    // Tabs other than the first may come without a layout, so one is made the first time the page
    // moves in.
    if (!tab->layout()) {
        auto* box = new QVBoxLayout(tab);
        box->setContentsMargins(0, 0, 0, 0);
    }
    tab->layout()->addWidget(m_page);
}

// Reloads the current tab's page: hide, clear the old objects, move the page, load, fit, show.
// Each step is quiet on its own, so a vb::Error in the load still lets the page be shown again.
void StartPagePane::MainLoadStartUpPage() {
    quietly([&] { m_page->hide(); });
    quietly([&] {
        // The old objects go before the new page loads, since the load gives out object IDs and
        // list positions from the start again.
        ClearStartPageObjects();
        modMain::ClearTextControl(m_page);
    });
    quietly([&] {
        placePageOnCurrentTab();
        const int n = m_tabMain->currentIndex();
        const BrandingInfo* branding = Session().goBranding.get();
        const QByteArray bytes = branding && n >= 0 ? branding->GetTab(n) : QByteArray();
        if (!m_pageObjects)
            m_pageObjects = std::make_unique<richtext::PageObjectLayout>(m_page);
        // A tab without bytes is not an error and leaves the page cleared. The flag is set only
        // when there were bytes and load returned false.
        if (!bytes.isEmpty() && !m_pageObjects->load(bytes, *this))
            m_startLoadError = true;
    });
    quietly([&] {
        // While the window is hidden the fit is left to the resize event that eventFilter answers.
        if (m_window.isVisible())
            modMain::FitToTabClientArea(m_page, m_tabMain, 60);
    });
    quietly([&] { m_page->show(); });
    // Lets pending layout work finish so that the viewport has its final size when the viewers are
    // fitted to it. Other queued events run here too, so don't rely on state read before this
    // call.
    QApplication::processEvents();
    coverPageWithViewers();
}

// Report viewers cover the whole text area, also after the page changed size.
void StartPagePane::coverPageWithViewers() {
    // Starts at 1 because entry 0 is the hidden pattern, not a viewer on the page.
    for (qsizetype i = 1; i < m_crwViewer.size(); ++i)
        quietly([&] { m_crwViewer[i]->setGeometry(QRect(QPoint(0, 0), m_page->viewport()->size())); });
}

void StartPagePane::tabMain_BeforeClick(bool* cancel) {
    // The flag is only ever raised here, so the caller must set it to false first.
    if (modMain::ReportViewersBusy(true, m_crwViewer))
        *cancel = true;
}

// ---------------------------------------------------------------- page objects

void StartPagePane::ClearStartPageObjects() {
    // Everything runs as one quiet step: a vb::Error part way leaves the remaining clean-up
    // undone.
    quietly([&] {
        m_startTextCount = m_startReportCount = m_startButtonCount = 0;
        // With the highest ID at -1, objectData and GetReportTagField turn down IDs left from the
        // previous page.
        m_objHighest = -1;
        m_objKind.clear();
        m_objIndex.clear();
        if (m_pageObjects)
            m_pageObjects->clear();
        // The lists are empty before the first page, and the code below uses entry 0 of each, so
        // the patterns must exist by now.
        ensurePagePatterns();
        // Runs from the end so that removing an entry does not shift those still to be visited,
        // and stops before the pattern at 0.
        for (qsizetype i = m_txCommentBox.size() - 1; i >= 1; --i) {
            modMain::ClearTextControl(m_txCommentBox[i]);
            delete m_txCommentBox.takeAt(i);
        }
        modMain::ResetTextControl(m_txCommentBox[0]);
        for (qsizetype i = m_crwViewer.size() - 1; i >= 1; --i) {
            // The viewer lets go of its report before it is deleted, and before the report slots
            // are cut back below.
            m_crwViewer[i]->setReportSource(nullptr);
            delete m_crwViewer.takeAt(i);
        }
        m_crwViewer[0]->setReportSource(nullptr);
        // Also creates slot 0 when the list was empty, so the next line has an entry to reset.
        m_repSlots.resize(1);
        m_repSlots[0].reset();
        for (qsizetype i = m_gra2D.size() - 1; i >= 1; --i)
            delete m_gra2D.takeAt(i);
        for (qsizetype i = m_htFilter.size() - 1; i >= 1; --i)
            delete m_htFilter.takeAt(i);
        m_txCommentBox[0]->hide();
        m_gra2D[0]->hide();
        m_crwViewer[0]->hide();
        m_htFilter[0]->hide();
    });
}

// Entry 0 of each list is a hidden control that is never shown on the page, so real objects start
// at 1 and a list position equals the running count. The four lists are filled together, which is
// why testing one of them is enough.
void StartPagePane::ensurePagePatterns() {
    if (!m_txCommentBox.isEmpty())
        return;
    m_txCommentBox << new RichTextEdit(&m_window);
    m_crwViewer << new ReportViewer(&m_window);
    m_gra2D << new QLabel(&m_window);
    m_htFilter << new LinkButton(&m_window);
    m_txCommentBox[0]->hide();
    m_crwViewer[0]->hide();
    m_gra2D[0]->hide();
    m_htFilter[0]->hide();
}

// Adds a control of the kind to the page's viewport and returns its list position: with only the
// pattern in the list, the first text box lands at 1 and the count goes from 0 to 1. An unknown
// kind returns 0 and a vb::Error returns -1, so callers must treat anything below 1 as no object.
int StartPagePane::GetPageObject(int kind) {
    try {
        ensurePagePatterns();
        switch (kind) {
            case 1: {
                auto* box = new RichTextEdit(m_page->viewport());
                box->setReadOnly(true);
                m_txCommentBox << box;
                modMain::ResetTextControl(box);
                return ++m_startTextCount;
            }
            case 2:
                // A report takes a picture and a viewer. Both lists grow together so that one
                // index finds either.
                m_gra2D << new QLabel(m_page->viewport());
                m_crwViewer << new ReportViewer(m_page->viewport());
                // Runs before the count goes up, hence the + 1 to name the slot of the new report.
                modMain::PrepareReportSlot(m_startReportCount + 1, m_repSlots);
                return ++m_startReportCount;
            case 3: {
                auto* button = new LinkButton(m_page->viewport());
                // Read before the button is appended, so it is the position the button will get.
                // The click handler captures this number and looks the tag up when clicked.
                const int index = int(m_htFilter.size());
                connect(button, &QPushButton::clicked, this, [this, index] { htFilter_Click(index); });
                m_htFilter << button;
                QApplication::processEvents();
                return ++m_startButtonCount;
            }
            default: return 0;
        }
    } catch (const vb::Error& e) {
        ui::MsgBox(QStringLiteral("Error getting object.\r") + e.description());
        return -1;
    }
}

// Records which kind and list position belong to an object ID; the two arrays are indexed by that
// ID. With a highest ID of 1, storing ID 4 grows them to 5 entries, and IDs 2 and 3 hold -1 until
// they are set.
void StartPagePane::SetPageObject(int kind, int index, int objectId) {
    try {
        // Caught by the handler below: a negative ID shows the message and stores nothing.
        if (objectId < 0)
            throw vb::Error::subscriptOutOfRange();
        if (objectId > m_objHighest) {
            m_objKind.resize(objectId + 1, -1);
            m_objIndex.resize(objectId + 1, -1);
            m_objHighest = objectId;
        }
        m_objKind[objectId] = kind;
        m_objIndex[objectId] = index;
    } catch (const vb::Error& e) {
        ui::MsgBox(QStringLiteral("Error setting object.\r") + e.description());
    }
}

// Creates the control for an object of the page and ties it to its ID, so that objectData can find
// it afterwards. A second call with the same ID makes another control and points the ID to that
// one. The control belongs to the page's viewport, not to the caller.
QWidget* StartPagePane::objectWindow(int id, int kind) {
    if (kind > 3 || kind < 1)
        return nullptr;
    try {
        // Has to come before GetPageObject, which would create the missing patterns and so fill
        // the list.
        if (kind == 3 && m_htFilter.isEmpty()) {
            ui::MsgBox(QStringLiteral("Please refresh page"), ui::vbInformation);
            return nullptr;
        }
        const int index = GetPageObject(kind);
        // Stored even when creation failed: an index below 1 makes objectData ignore this ID.
        SetPageObject(kind, index, id);
        if (index < 1)
            throw vb::Error::subscriptOutOfRange();
        switch (kind) {
            case 1: return m_txCommentBox.at(index);
            // For a report the picture is returned, not the viewer that objectData later lays over
            // it.
            case 2: return m_gra2D.at(index);
            default: return m_htFilter.at(index);
        }
    } catch (const vb::Error& e) {
        ui::MsgBox(QStringLiteral("Error getting window handle.\r") + e.description());
        return nullptr;
    }
}

// Applies an object's tag to the control that objectWindow made for the same ID, so it has to come
// second. IDs that are unknown or have no control are ignored.
void StartPagePane::objectData(int id, const QString& data) {
    if (id < 0 || id > m_objHighest)
        return;
    const int kind = m_objKind.at(id), index = m_objIndex.at(id);
    if (index < 1)
        return;
    switch (kind) {
        case 1:
            quietly([&] { modMain::ApplyObjectTag(1, data, m_txCommentBox.at(index)); });
            // A step of its own, so the box ends up read-only even when applying the tag failed.
            quietly([&] { m_txCommentBox.at(index)->setReadOnly(true); });
            break;
        case 2: {
            ReportViewer* viewer = m_crwViewer.value(index);
            // Comes before the load because GetReportTagField reads its field from the picture's
            // Tag property.
            quietly([&] { modMain::ApplyObjectTag(2, data, m_gra2D.at(index)); });
            quietly([&] {
                if (index < m_repSlots.size())
                    modMain::LoadReportIntoViewer(GetReportTagField(id, 2), m_window.connection(), m_repSlots[index], viewer);
            });
            quietly([&] { viewer->setGeometry(QRect(QPoint(0, 0), m_page->viewport()->size())); });
            quietly([&] { modMain::ApplyReportViewerTag(data, viewer); });
            // The viewer shares its parent with the page's other objects, so it is raised to lie
            // above them.
            quietly([&] { viewer->raise(); });
            break;
        }
        case 3:
            quietly([&] {
                LinkButton* button = m_htFilter.at(index);
                modMain::ApplyObjectTag(3, data, button);
                const QString type = tagField(data, 8);
                // An external link needs no catalog, so its button is enabled at once. Other
                // buttons need a numeric catalog in field 10 that has a node in the window: type
                // "1" with catalog "12" is enabled only if node 12 exists.
                if (isNumber(type) && vb::CLng(type) == 3)
                    button->setEnabled(true);
                else
                    button->setEnabled(isNumber(tagField(data, 10)) && m_window.CatalogNodeExists(vb::CLng(tagField(data, 10))));
            });
            break;
        default: break;
    }
}

// Goes from object ID to list position to the picture's tag, and gives an empty string if a step
// has no entry.
QString StartPagePane::GetReportTagField(int objectId, int n) const {
    if (objectId < 0 || objectId > m_objHighest)
        return QString();
    const int index = m_objIndex.at(objectId);
    if (index < 1 || index >= m_gra2D.size())
        return QString();
    return tagField(m_gra2D.at(index)->property("Tag").toString(), n);
}

// Unlike GetReportTagField, this takes the position in the button list, not an object ID.
QString StartPagePane::GetButtonTagField(int index, int n) const {
    if (index < 1 || index >= m_htFilter.size())
        return QString();
    return tagField(m_htFilter.at(index)->property("Tag").toString(), n);
}

void StartPagePane::htFilter_Click(int index) {
    try {
        // As with a tab change, a click is dropped while a report viewer is busy.
        if (modMain::ReportViewersBusy(true, m_crwViewer))
            return;
        // An index outside the list gives an empty tag, which yields neither filter nor link, so
        // the click does nothing.
        const mainwindow::StartPageLinkAction a = mainwindow::StartPageLink(
            index >= 1 && index < m_htFilter.size() ? m_htFilter.at(index)->property("Tag").toString() : QString());
        // A filter is done here and never reaches the link code: the preset is handed over first,
        // then the catalog is selected.
        if (a.filter) {
            m_window.SetFindPreset(true, a.field, a.op, a.value);
            m_window.SelectCatalogNode(a.catalog, false);
            return;
        }
        if (a.link.isEmpty())
            return;
        QStringList args;
        modMain::ParseLink(a.link, args);
        modMain::LinkContext ctx;
        ctx.hWnd = &m_window;
        ctx.lngTool = index;
        ctx.strDisplayName = Session().gstrAppTitle;
        ctx.strFormInstance = m_catalogs.formInstance();
        ctx.nBeginTime = m_catalogs.beginTime();
        // A borrowed pointer: the context does not own the environment.
        ctx.oEnv = m_catalogs.env().get();
        ctx.frmParentShow = &m_window;
        modMain::ExecuteLink(args, ctx);
    } catch (const vb::Error&) {
        // The link reports its own failure.
    }
}

void StartPagePane::crwViewer_Event(int /*index*/) { modMain::ChgDirToAppPath(); }

// Either pointer may be null and its part is then skipped. The viewer is placed last and raised,
// so it ends up over the picture.
void StartPagePane::gra2D_Event(int /*index*/, QWidget* picture, ReportViewer* viewer) {
    try {
        if (picture)
            modMain::MoveControlOverWindow(m_page, picture);
        if (viewer) {
            viewer->setGeometry(0, 0, m_page->width(), m_page->height());
            viewer->raise();
        }
    } catch (const std::exception&) {
        // The page object stays where it was; nothing is lost.
    }
}

// Asks the counts and not the lists, which hold their patterns even when the page has no objects.
bool StartPagePane::hasStartPageObjects() const {
    return m_startTextCount > 0 || m_startReportCount > 0 || m_startButtonCount > 0;
}

void StartPagePane::setTabMainBackColor(win::OleColor color) {
    QPalette p = m_tabMain->palette();
    p.setColor(QPalette::Window, win::OleToColor(color));
    m_tabMain->setPalette(p);
    // A child widget does not paint its palette's Window colour by itself, so without this the new
    // colour might not show.
    m_tabMain->setAutoFillBackground(true);
}

// GetPageObject returns the raised count as a list position, so counts set here must match the
// lists before another object is made.
void StartPagePane::SetStartPageCounts(int texts, int reports, int buttons) {
    m_startTextCount = texts;
    m_startReportCount = reports;
    m_startButtonCount = buttons;
}

} // namespace mainwindow
