// The record form's tab pages: the controls of one page shown or hidden together, the tab
// strip's change of page, the page shown again after the build, Apply and a step to
// another record, and the selected tab scripts read as "@SELECTEDTAB".
#include "recordform/form/frmSingle.h"

#include "catalog/EventHooks.h"
#include "core/ColourHelpers.h"
#include "core/FieldKinds.h"
#include "platform/ui/Dialogs.h"
#include "platform/widgets/tabs/TabStrip.h"
#include "platform/widgets/toolbar/ButtonStrip.h"
#include "recordform/editors/ObjectField.h"

#include <QScrollArea>

using namespace modMain;

namespace recordform {

void frmSingle::ConnectTabStrip() {
    connect(m_tabStrip, &widgets::TabStrip::beforeChange, this, [this](int, bool*) { TabStrip_BeforeClick(); });
    connect(m_tabStrip, &widgets::TabStrip::click, this, [this] { TabStrip_Click(); });
}

// The strip still names the tab being left.
void frmSingle::TabStrip_BeforeClick() {
    const ui::WaitCursor wait;
    try {
        ShowTabPage(false, m_tabStrip->selected());
    } catch (const std::exception&) {
        // Only hides the page being left; the page chosen is shown after it all the same.
    }
}

void frmSingle::TabStrip_Click() {
    const ui::WaitCursor wait;
    try {
        SelectTabPage(m_tabStrip->selected());
    } catch (const std::exception&) {
        // A screen change only: the record and its fields are untouched.
    }
}

void frmSingle::ShowTabPage(bool bShow, int nPage) {
    FormControls& f = *m_controls;
    // The page changes in one repaint.
    m_picBox->setUpdatesEnabled(false);
    try {
        for (qint32 i = 0; i < f.nFieldInfoCount; ++i) {
            const EditFieldInfo& fi = f.aFieldInfo[size_t(i)];
            if (fi.nPage != nPage)
                continue;
            FormControl* c = f.ControlOf(i);
            if (!c)
                continue;
            if (bShow && !fi.bShowWithPage) {
                // A sub-grid's find bar shows only while its find button is pressed.
                widgets::ButtonStrip* strip = tlbMain(fi.nControlIndex);
                c->setVisible(strip && strip->value(QStringLiteral("FINDBUTTON")) == 1);
                continue;
            }
            if (!bShow && fi.nKind == kindOle)
                LeaveObjectField(c);
            c->setVisible(bShow);
        }
    } catch (const std::exception& e) {
        m_picBox->setUpdatesEnabled(true);
        ui::MsgBox(QStringLiteral("Tab Error.\r") + QString::fromUtf8(e.what()), ui::vbOKOnly, windowTitle());
        return;
    }
    m_picBox->setUpdatesEnabled(true);
}

// An object whose copy was opened since the last notice: the user is asked once to close
// it, and the page is left all the same.
void frmSingle::LeaveObjectField(FormControl* c) {
    try {
        auto* ole = c->as<ObjectField>();
        if (!ole || ole->openings() <= m_oleNoticed.value(ole))
            return;
        m_oleNoticed[ole] = ole->openings();
        ui::MsgBox(QStringLiteral("Please close ") + ole->FileName() + QStringLiteral(" before changing tabs."),
                   ui::vbInformation, windowTitle());
    } catch (const std::exception&) {
        // Only a notice; the object's own window keeps its changes.
    }
}

void frmSingle::SelectTabPage(int nTab) {
    // Another tab asked for by program goes through the strip: its change leaves the
    // shown page first and comes back here.
    if (m_bHasTabStrip && nTab != m_tabStrip->selected() && nTab >= 1 && nTab <= m_tabStrip->count()) {
        m_tabStrip->setSelected(nTab);
        return;
    }
    const ui::WaitCursor wait;
    const QPointer<frmSingle> self(this);
    // The page's script runs before its sub-grid loads and before it shows.
    try {
        raiseEvent(EventHooks::On_SelectTab, QString::number(nTab));
    } catch (const std::exception&) {
        // The page's script failed; the page and its sub-grid are shown regardless.
    }
    if (self)
        ShowPage(nTab);
}

// Loads or re-reads the page's sub-grid, then shows the page.
void frmSingle::ShowPage(int nPage) {
    try {
        LoadEditGrids(nPage - 1);
    } catch (const std::exception&) {
        // The sub-grid keeps its rows as they were; LoadEditGrids reports its own errors.
    }
    try {
        ShowTabPage(true, nPage);
        if (nPage >= 1 && nPage < kGridSlots && gridSlot(nPage - 1).bGridLoaded)
            ArrangeSubGridFind(nPage - 1);
        ArrangePageSubGrid();
        modMain::ShowFreeResources();
    } catch (const std::exception&) {
        // Arranging the page only: the record and the grid's rows are untouched.
    }
}

// Without tabs page 1 shows and no tab event fires; its sub-grid loads all the same.
void frmSingle::ShowCurrentTabPage() {
    if (m_bHasTabStrip)
        SelectTabPage(m_tabStrip->selected());
    else
        ShowPage(1);
}

QString frmSingle::GetSelectedTab() {
    if (!m_bHasTabStrip)
        return QStringLiteral("0");
    const int n = m_tabStrip->selected();
    return n >= 1 ? QString::number(n) : QString();
}

} // namespace recordform
