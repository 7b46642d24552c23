// Stepping the record form to the previous or next row of the grid it was opened from:
// the record is saved as OK saves it, the grid moves, the form loads the new row. Refused
// while other forms of the chain or catalog are open, or when the grid has gone.

#include "recordform/form/frmSingle.h"

#include "catalog/cCodeEnv.h"
#include "commands/Links.h"
#include "core/SessionState.h"
#include "core/ValueReaders.h"
#include "recordform/form/TitlePanel.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Error.h"
#include "platform/widgets/grid/GridControl.h"
#include "platform/widgets/toolbar/ToolbarManager.h"

#include <QDateTime>
#include <QToolButton>

namespace recordform {

namespace {

const QString kErr = QStringLiteral("err");

QString catalogKey(const std::shared_ptr<cCodeEnv>& env) { return env ? env->strCollectionKey() : kErr; }

// The owner's current catalog, asked by name; "err" when it cannot tell.
QString ownerCatalogKey(QObject* owner) {
    QString key;
    if (!owner ||
        !QMetaObject::invokeMethod(owner, "CurrentCatalogKey", Qt::DirectConnection, Q_RETURN_ARG(QString, key)))
        return kErr;
    return key;
}

} // namespace

bool RecordCycle::RefuseNavigation() {
    const frmSingle& self = m_form;
    int children = 0, siblings = -1;
    const QString mine = catalogKey(self.m_env);
    auto& running = Session().gcolRunning;
    for (int i = 1; i <= running.Count(); ++i) {
        auto* form = dynamic_cast<frmSingle*>(modMain::RunningRecordForm(running.Item(i).data()));
        if (!form)
            continue;
        const QString key = catalogKey(form->m_env);
        if (form->m_strFormInstance == self.m_strFormInstance) {
            if (key == mine)
                ++siblings;
            if (form->m_frmCallingScreen && modMain::FormWindow(form->m_frmCallingScreen) == &self)
                ++children;
        } else if (!form->m_frmCallingScreen && key == mine) {
            ++siblings;
        }
    }
    if (children > 0) {
        ui::MsgBox(QStringLiteral("Please close child screens before navigating."), ui::vbInformation,
                   self.windowTitle());
        return true;
    }
    if (siblings > 0) {
        ui::MsgBox(QStringLiteral("Please close sibling screens before navigating."), ui::vbInformation,
                   self.windowTitle());
        return true;
    }
    return false;
}

void RecordCycle::NavigateRecord(int nDirection) {
    frmSingle& form = m_form;
    struct Done {
        qint32& flag;
        ~Done() { flag = 0; }
    } done{m_nButtonInProgress};
    try {
        if (RefuseNavigation())
            return;
        auto* grid = qobject_cast<widgets::GridControl*>(form.m_grCallingGrid.data());
        if (!grid) {
            ui::MsgBox(QStringLiteral("Navigation is not possible since a parent grid is not available."),
                       ui::vbInformation, form.windowTitle());
            return;
        }
        if (!form.m_frmCallingScreen && ownerCatalogKey(form.m_frmParentShow) != catalogKey(form.m_env)) {
            ui::MsgBox(QStringLiteral("Navigation is not possible since the parent grid is not available."),
                       ui::vbInformation, form.windowTitle());
            return;
        }
        bool ok = false;
        const double mark = m_vBookmark.toDouble(&ok);
        auto onRow = [&] { return ok && grid->row() > 0 && grid->rowBookmark(grid->row()) == mark; };
        if (!onRow() && !(ok && grid->moveToBookmark(mark))) {
            ui::MsgBox(QStringLiteral("Navigation is not possible since the parent grid has become disconnected."),
                       ui::vbInformation, form.windowTitle());
            return;
        }
        m_nButtonInProgress = 1; // saved as OK saves, without asking
        if (!ApplyChanges() || !onRow())
            return;
        const int target = grid->row() + (nDirection <= 0 ? -1 : 1);
        if (target < 1 || target > grid->rowCount() || grid->rowIndex(target) == 0)
            return;
        grid->setRow(target);
        if (grid->row() != target)
            return;
        m_vBookmark = grid->rowBookmark(target);
        m_rsForm.setBookmark(m_vBookmark);
        if (!form.m_frmCallingScreen) {
            form.m_strFormInstance = modMain::NewGUID();
            form.m_nBeginTime = vb::DateToSerial(QDateTime::currentDateTime());
        }
        LoadRecord();
        form.ShowCurrentTabPage();
    } catch (const vb::Error&) {
        // The record was saved before the step, or the save said why not: a step the grid
        // or the rows refuse loses nothing.
    }
}

void frmSingle::EnableNavButtons(bool bEnabled) {
    m_cmdPrev->setEnabled(bEnabled);
    m_cmdNext->setEnabled(bEnabled);
}

void frmSingle::ConnectNavButtons() {
    connect(m_cmdPrev, &QToolButton::clicked, this, [this] {
        EnableNavButtons(false);
        NavigateRecord(-1);
        EnableNavButtons(true);
    });
    connect(m_cmdNext, &QToolButton::clicked, this, [this] {
        EnableNavButtons(false);
        NavigateRecord(1);
        EnableNavButtons(true);
    });
}

void frmSingle::PlaceNavButtons() {
    // At the title panel's right end, centred in its height.
    const int side = std::min(22, m_imgCaption->height() - 4);
    const int top = (m_imgCaption->height() - side) / 2;
    m_cmdNext->setGeometry(m_imgCaption->width() - side - 6, top, side, side);
    m_cmdPrev->setGeometry(m_imgCaption->width() - 2 * side - 8, top, side, side);
}

void frmSingle::NavigateTool(widgets::Tool* tool, int nDirection) {
    if (!tool->isEnabled())
        return;
    tool->setEnabled(false);
    NavigateRecord(nDirection);
    tool->setEnabled(true);
}

} // namespace recordform
