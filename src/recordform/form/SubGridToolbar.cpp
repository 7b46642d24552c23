// The toolbar over each sub-grid of the record form: new and edit, print, summary, sort,
// the group-by box and the find bar with its find text.
#include "recordform/form/frmSingle.h"

#include "catalog/cCodeEnv.h"
#include "core/SessionState.h"
#include "grid/FilterBuilding.h"
#include "grid/FindValue.h"
#include "grid/PickLists.h"
#include "grid/ViewToolbars.h"
#include "grid/frmGroupBy.h"
#include "platform/ui/Dialogs.h"
#include "platform/widgets/grid/GridControl.h"
#include "platform/widgets/toolbar/ButtonStrip.h"
#include "platform/win/Twips.h"
#include "recordform/layout/FormControls.h"
#include "recordform/form/TitlePanel.h"
#include "reports/GridPrinting.h"

#include <QComboBox>
#include <QEvent>
#include <QLayout>
#include <QLineEdit>

#include <functional>

namespace recordform {

namespace {

// Tells the form when a sub-grid moved or changed size, so that its toolbar goes along.
class GridFollower : public QObject {
public:
    // The grid is the parent, so Qt deletes the follower along with it. That is why the caller can
    // create one with new and keep no pointer.
    GridFollower(QWidget* grid, std::function<void()> follow) : QObject(grid), m_follow(std::move(follow)) {
        grid->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Move || e->type() == QEvent::Resize)
            m_follow();
        // False lets the event go on to the grid, which still has to handle its own move or
        // resize.
        return false;
    }

private:
    std::function<void()> m_follow;
};

} // namespace

// SetUpSubGrid calls this once for each grid, behind its qzSubGrid property check. A second call
// would add another follower and connect the signals twice, so that one click would run its
// command twice.
void frmSingle::ConnectSubGridToolbar(qint32 nIndex) {
    widgets::ButtonStrip* strip = tlbMain(nIndex);
    QLineEdit* find = txtSearch(nIndex);
    if (!strip || !find)
        return;
    if (widgets::GridControl* grid = gridEditSingle(nIndex))
        new GridFollower(grid, [this, nIndex] { PlaceSubGridToolbar(nIndex); });
    RegisterSubGridCommands(nIndex);
    connect(strip, &widgets::ButtonStrip::buttonClick, this,
            [this, nIndex](const QString& key) { tlbMain_ButtonClick(nIndex, key); });
    // The chooser's key belongs to the text it was picked for.
    connect(find, &QLineEdit::textChanged, this, [find] { modMain::SetFindBoxTag(*find, QString()); });
    connect(find, &QLineEdit::returnPressed, this, [this, nIndex] { FindInSubGrid(nIndex); });
}

// Every sub-grid registers the same command ids in one registry. The index written as text keeps
// them apart: "SORT" in context "2" works on grid 2 only, and tlbMain_ButtonClick sets that
// context before it runs a key.
void frmSingle::RegisterSubGridCommands(int nIndex) {
    const QString context = QString::number(nIndex);
    auto add = [this, &context](const char* key, std::function<void()> run) {
        widgets::CommandRegistry::Command c;
        c.id = QLatin1String(key);
        c.context = context;
        c.handler = [run = std::move(run)](const QString&) { run(); };
        m_subGridCommands.add(std::move(c));
    };
    // What a command works on is looked up when it runs: the grid and its slot go and come.
    auto grid = [this, nIndex] { return gridEditSingle(nIndex); };
    // Returned by reference, so that a flag set through it lands in the form's own slot and not in
    // a copy.
    auto slot = [this, nIndex]() -> GridSlot& { return m_gridSlots.at(size_t(nIndex)); };
    auto strip = [this, nIndex] { return tlbMain(nIndex); };
    add("NEW", [this, nIndex] { NewSubRecord(nIndex); });
    add("EDIT", [this, nIndex] { OpenSubRecord(nIndex); });
    add("PRINT", [this, nIndex] { PrintSubGrid(nIndex); });
    add("PRINTPREVIEW", [this, nIndex] { ShowCaptionView(nIndex); });
    add("SORT", [this, grid, slot] {
        if (grid()->isVisible()) {
            // SaveSingleView is handed this flag when the view is switched or the form closes. It
            // is set before the sort form runs, so it stays set whatever happens there.
            slot().bGridLayoutChanged = true;
            frmSort(this).SortGrid(*grid());
        }
    });
    add("SCHED", [grid, slot] {
        if (grid()->isVisible())
            slot().bGridLayoutChanged = true;
    });
    add("SHOWGROUPBYBOX", [grid, slot, strip] {
        slot().bGridLayoutChanged = true;
        grid()->options().groupByBoxVisible = strip()->value(QStringLiteral("SHOWGROUPBYBOX")) == 1;
        grid()->applyOptions();
    });
    add("SUMMARY", [this, nIndex] { ShowSubGridSummary(nIndex); });
    add("FINDBUTTON", [this, nIndex, grid, slot, strip] {
        QLineEdit* find = txtSearch(nIndex);
        // With the button up, the find is taken back before the bar is rearranged. The tag is
        // reset explicitly because clearing an already empty text sends no textChanged.
        if (strip()->value(QStringLiteral("FINDBUTTON")) == 0) {
            find->clear();
            modMain::SetFindBoxTag(*find, QString());
            modMain::FilterSingleGrid(*grid(), *cboFind(nIndex), *cboOperator(nIndex), *find, *slot().oGridEnv,
                                      false);
        }
        ArrangeSubGridFind(nIndex);
    });
    add("FINDNEXT", [this, nIndex] { FindInSubGrid(nIndex); });
}

void frmSingle::tlbMain_ButtonClick(int nIndex, const QString& key) {
    const GridSlot& slot = m_gridSlots.at(size_t(nIndex));
    // The command handlers use grid, strip and environment without testing them, so this check
    // must come before the run. A slot has no environment until LoadEditGrids has fetched it, and
    // clicks before then do nothing.
    if (!gridEditSingle(nIndex) || !tlbMain(nIndex) || !slot.oGridEnv)
        return;
    try {
        m_subGridCommands.setContext(QString::number(nIndex));
        m_subGridCommands.run(key);
    } catch (const std::exception& e) {
        ui::MsgBox(QStringLiteral("Toobar Error.\r") + QString::fromUtf8(e.what()), ui::vbCritical, windowTitle());
    }
}

// The find controls follow FINDBUTTON. The find text lives in its input frame: the frame
// takes the place over FINDVALUE and the visibility the bar gives the text.
void frmSingle::ArrangeSubGridFind(int nIndex) {
    widgets::ButtonStrip* strip = tlbMain(nIndex);
    QLineEdit* find = txtSearch(nIndex);
    FormControl* frame = m_controls->arrays().control(QStringLiteral("txtSearch"), nIndex);
    if (!strip || !find || !frame || !cboFind(nIndex) || !cboOperator(nIndex) || !Combo1(nIndex))
        return;
    // The strip is as wide as its grid, or wider when its buttons need it.
    auto fit = [this, strip, nIndex] {
        const widgets::GridControl* grid = gridEditSingle(nIndex);
        // A grid 400 wide under a strip that needs 520 gives 520; a grid 800 wide gives 800.
        const int width = qMax(grid ? grid->width() : 0, strip->sizeHint().width());
        if (strip->width() != width)
            strip->resize(width, strip->height());
    };
    // Set before the first fit, since the strip's needed width depends on its buttons. The second
    // fit measures again after ShowSingleFindBar, so that ArrangeSingleToolbar works with the
    // current width.
    strip->setButtonVisible(QStringLiteral("FINDNEXT"), strip->value(QStringLiteral("FINDBUTTON")) == 1);
    fit();
    modMain::ShowSingleFindBar(*strip, *cboFind(nIndex), *cboOperator(nIndex), *find, *Combo1(nIndex));
    fit();
    modMain::ArrangeSingleToolbar(*cboFind(nIndex), *cboOperator(nIndex), *find, *strip, *Combo1(nIndex));
    QWidget* box = frame->widget();
    // Read before the text is shown again below, or the answer would always be true. isHidden
    // tells the text's own state, even while a parent such as the tab page is not showing.
    const bool shown = !find->isHidden();
    const QRect r = strip->rectTwips(QStringLiteral("FINDVALUE"));
    if (!r.isEmpty() && box->parentWidget()) {
        // The placeholder's corner goes through screen coordinates because the frame is placed in
        // its own parent, which need not be the strip.
        const QPoint at = box->parentWidget()->mapFromGlobal(strip->mapToGlobal(win::TwipsToPixels(r).topLeft()));
        box->setGeometry(QRect(at, QSize(win::TwipsToPixels(r.width()), box->sizeHint().height())));
    }
    // Inside the frame the text stays visible; from here on the frame alone shows or hides it.
    find->setVisible(true);
    if (box->layout())
        box->layout()->activate();
    box->setVisible(shown);
    box->raise();
}

void frmSingle::PlaceSubGridToolbar(int nIndex) {
    widgets::GridControl* grid = gridEditSingle(nIndex);
    widgets::ButtonStrip* strip = tlbMain(nIndex);
    if (!grid || !strip)
        return;
    const int height = strip->height() > 0 ? strip->height() : strip->sizeHint().height();
    // The strip stands directly above the grid: with the grid at y 100 and a height of 24 it goes
    // to y 76. With the grid at y 10 it stops at 0 and overlaps the grid's top.
    const QRect place(grid->x(), qMax(0, grid->y() - height), qMax(grid->width(), strip->sizeHint().width()), height);
    // Nothing moved, so the find controls need no new arrangement either.
    if (strip->geometry() == place)
        return;
    strip->setGeometry(place);
    // The find bar's controls sit over the strip's placeholders: they move with it.
    if (gridSlot(nIndex).bGridLoaded)
        ArrangeSubGridFind(nIndex);
}

void frmSingle::FindInSubGrid(int nIndex) {
    try {
        const GridSlot& slot = m_gridSlots.at(size_t(nIndex));
        widgets::GridControl* grid = gridEditSingle(nIndex);
        QLineEdit* find = txtSearch(nIndex);
        if (!grid || !find || !slot.oGridEnv)
            return;
        modMain::SetFindBoxTag(*find, QString());
        // Only this explicit search, from Return or FINDNEXT, passes true; the calls that clear
        // the find or reapply it after a reload pass false.
        modMain::FilterSingleGrid(*grid, *cboFind(nIndex), *cboOperator(nIndex), *find, *slot.oGridEnv, true);
    } catch (const std::exception&) {
        // FilterSingleGrid reports its own failures; the grid keeps the rows it shows.
    }
}

void frmSingle::PrintSubGrid(int nIndex) {
    try {
        if (widgets::GridControl* grid = gridEditSingle(nIndex))
            modMain::PrintGrid(grid, Session().gstrCompanyName, m_imgCaption ? m_imgCaption->caption() : QString(),
                               true);
    } catch (const std::exception& e) {
        // Caught here, a print failure gets its own message and does not reach the handler in
        // tlbMain_ButtonClick.
        ui::MsgBox(QString::fromUtf8(e.what()), ui::vbExclamation, windowTitle());
    }
}

} // namespace recordform
