// The record form's keys: every key pressed in the form is heard here before the focused
// control, which still gets it. On a page with a loaded sub-grid the keys drive that grid
// and the catalog's scripts hear them; elsewhere only F5 means something.
#include "recordform/form/frmSingle.h"

#include "catalog/EventHooks.h"
#include "catalog/ScriptEnvironment.h"
#include "catalog/cCodeEnv.h"
#include "core/CLang.h"
#include "grid/PickLists.h"
#include "grid/frmGroupBy.h"
#include "grid/frmSummary.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/Error.h"
#include "platform/widgets/grid/GridControl.h"
#include "platform/widgets/inputs/FieldInput.h"
#include "platform/widgets/tabs/TabStrip.h"
#include "platform/win/Keys.h"
#include "recordform/form/KeyCommands.h"

#include <QApplication>

#include <functional>
#include <QKeyEvent>
#include <QPointer>

namespace recordform {

namespace {

// Sees the form's key presses before any of its controls does and never eats them.
class KeyPreview : public QObject {
public:
    explicit KeyPreview(frmSingle* form) : QObject(form), m_form(form) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        // A key let go anywhere ends the press: the next one is a new key, whatever its address.
        if (e->type() == QEvent::KeyRelease) {
            m_last = nullptr;
            return false;
        }
        if (e->type() != QEvent::KeyPress || !o->isWidgetType())
            return false;
        auto* w = static_cast<QWidget*>(o);
        if (w->window() != m_form)
            return false;
        const auto* k = static_cast<const QKeyEvent*>(e);
        // The same press comes back when a control leaves it to its parents, and when a form
        // opened by the key installs its own filter ahead of this one: the form hears it once.
        if (e == m_last && k->timestamp() == m_lastTime && k->key() == m_lastKey && k->modifiers() == m_lastModifiers &&
            m_lastReceiver && (w == m_lastReceiver || w->isAncestorOf(m_lastReceiver)))
            return false;
        m_last = e;
        m_lastTime = k->timestamp();
        m_lastKey = k->key();
        m_lastModifiers = k->modifiers();
        m_lastReceiver = w;
        if (const int code = win::VirtualKey(*k); code != 0)
            m_form->Form_KeyDown(code, win::ShiftState(k->modifiers()));
        return false;
    }

private:
    frmSingle* m_form;
    const QEvent* m_last = nullptr;
    quint64 m_lastTime = 0;
    int m_lastKey = 0;
    Qt::KeyboardModifiers m_lastModifiers;
    QPointer<QWidget> m_lastReceiver;
};

// Escape that no control of the form took (a cell being edited, an open list) comes back
// to the form itself: `escape` leaves the record.
class EscapeCloses : public QObject {
public:
    EscapeCloses(QWidget* form, std::function<void()> escape)
        : QObject(form), m_form(form), m_escape(std::move(escape)) {
        form->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o != m_form || e->type() != QEvent::KeyPress)
            return false;
        const auto* k = static_cast<const QKeyEvent*>(e);
        if (k->key() != Qt::Key_Escape || k->modifiers() != Qt::NoModifier)
            return false;
        m_escape();
        return true;
    }

private:
    QWidget* m_form;
    std::function<void()> m_escape;
};

} // namespace

void frmSingle::InstallKeyPreview() {
    new KeyPreview(this);
    // As the close box leaves it, changes asked about; but a date or number the field could
    // not take would only be refused again: Escape then cancels, as the Cancel button does.
    new EscapeCloses(this, [this] {
        for (qint32 k = 0; k < m_controls->nFieldInfoCount; ++k) {
            const FormControl* c = m_controls->ControlOf(k);
            const auto* input = c ? qobject_cast<const widgets::FieldInput*>(c->widget()) : nullptr;
            if (input && !input->refusedText().isEmpty()) {
                CancelRecord();
                return;
            }
        }
        close();
    });
}

void frmSingle::Form_KeyDown(int KeyCode, int Shift) {
    try {
        // The strip has a selected tab also while it is hidden: a form without tabs is page 1.
        const int nIndex = (m_bHasTabStrip ? m_tabStrip->selected() : 1) - 1;
        if (nIndex < 0 || nIndex >= kGridSlots)
            throw vb::Error::subscriptOutOfRange();
        GridSlot& slot = m_gridSlots[size_t(nIndex)];
        const KeyAnswer answer = AnswerKey(KeyCode, Shift, slot.bGridLoaded && slot.nGridCatalog > 0, m_bFormBuilt);
        widgets::GridControl* grid = gridEditSingle(nIndex);
        if (answer.bLayoutChanged)
            slot.bGridLayoutChanged = true;
        for (const KeyCommand command : answer.commands) {
            switch (command) {
                case KeyCommand::LoadRecord_RefreshOverlay: LoadRecord_RefreshOverlay(); break;
                case KeyCommand::RequeryMini: RequeryMini(nIndex); break;
                case KeyCommand::ExpandGroups:
                case KeyCommand::CollapseGroups:
                    // The setting goes with the stored view; the groups follow it now.
                    if (grid) {
                        const bool expand = command == KeyCommand::ExpandGroups;
                        grid->options().defaultGroupExpansion = expand ? 0 : 1;
                        if (expand)
                            grid->expandAll();
                        else
                            grid->collapseAll();
                    }
                    break;
                case KeyCommand::SortGrid:
                    if (grid)
                        frmSort(this).SortGrid(*grid);
                    break;
                case KeyCommand::GroupGrid:
                    if (grid)
                        frmGroupBy(this).GroupGrid(*grid);
                    break;
                case KeyCommand::ShowSummary: ShowSubGridSummary(nIndex); break;
                case KeyCommand::NewSubRecord: NewSubRecord(nIndex); break;
                case KeyCommand::OpenSubRecord: OpenSubRecord(nIndex); break;
                case KeyCommand::ShowCaptionView: ShowCaptionView(nIndex); break;
                case KeyCommand::PrintSubGrid: PrintSubGrid(nIndex); break;
            }
        }
        if (answer.bRaiseKeyDown && m_env) {
            ScriptContext ctx = scriptContext(true);
            bool bSet = false;
            QVariant vReturn;
            m_env->qzEvents(EventHooks::On_KeyDown, QString::number(KeyCode), ctx, false, bSet, vReturn);
            m_frmCallingScreen = ctx.frmCallingScreen;
        }
    } catch (const std::exception& e) {
        ui::MsgBox(QStringLiteral("Keydown error.\r") + QString::fromUtf8(e.what()), ui::vbOKOnly, windowTitle());
    }
}

// A new row of the sub-catalog in its own record form, once this record exists.
void frmSingle::NewSubRecord(int nIndex) {
    const GridSlot& slot = m_gridSlots.at(size_t(nIndex));
    if (!slot.oGridEnv || !slot.oGridEnv->bAllowAdd())
        return;
    if (m_cycle->bAddMode())
        ui::MsgBox(modMain::Lang().GetLang(173), ui::vbInformation, windowTitle());
    else
        ShowSubEditScreen(nIndex, true);
}

void frmSingle::OpenSubRecord(int nIndex) {
    const GridSlot& slot = m_gridSlots.at(size_t(nIndex));
    if (slot.oGridEnv && slot.oGridEnv->bAllowEdit())
        ShowSubEditScreen(nIndex, false);
}

// The summary dialog may change the columns: their drop-down lists are attached again.
void frmSingle::ShowSubGridSummary(int nIndex) {
    GridSlot& slot = m_gridSlots.at(size_t(nIndex));
    widgets::GridControl* grid = gridEditSingle(nIndex);
    if (!grid || !slot.oGridEnv)
        return;
    slot.bGridLayoutChanged = true;
    frmSummary(this).ShowSummary(*grid);
    std::vector<widgets::GridControl*> grids(size_t(nIndex) + 1, nullptr);
    grids[size_t(nIndex)] = grid;
    modMain::ReloadGridPickLists(nIndex, grids, *m_grSingleDropDown, m_strFormInstance, *slot.oGridEnv, m_nBeginTime,
                                 this, m_frmCallingScreen);
}

} // namespace recordform
