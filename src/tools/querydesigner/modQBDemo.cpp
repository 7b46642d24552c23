/*
 * Keeps the wait pointer and the status text in step, and turns the Select Top dialog into a TOP
 * text. g_busy remembers whether a wait is open, so that BeginWait and EndWait stay paired.
 * PromptSelectTop runs the dialog modally, or through the driver if one is set.
 */
#include "tools/querydesigner/modQBDemo.h"

#include "core/ConnectionFiles.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"
#include "tools/querydesigner/CRunSQL.h"
#include "tools/querydesigner/frmSQL.h"
#include "tools/querydesigner/frmSelectTop.h"

#include <QCheckBox>
#include <QLineEdit>

namespace modQBDemo {

namespace {
bool g_busy = false;
std::function<void(frmSelectTop&)> g_selectTopDriver;

} // namespace

int GetProviderKind(const QString& connectionString) { return modMain::GetProviderKind(connectionString); }

void SetStatusText(const QString& text, bool busy) {
    try {
        if (busy) {
            const bool on = !text.isEmpty() && text != QLatin1String("Ready");
            // Acts only on a change: two working texts in a row begin one wait, and a single
            // "Ready" ends it.
            if (on && !g_busy)
                ui::BeginWait();
            else if (!on && g_busy)
                ui::EndWait();
            g_busy = on;
        }
        if (frmSQL* w = Library().primary)
            w->setStatus(text.isEmpty() ? QStringLiteral("Ready") : text);
    } catch (const vb::Error& e) {
        ui::MsgBox(e.description(), ui::vbCritical, QStringLiteral("Query Designer"));
    }
}

bool StatusBusy() { return g_busy; }

QString PromptSelectTop(const QString& current) {
    frmSelectTop dialog(Library().primary);
    // Val stops at the "%", so "10%" fills the box with 10 and the check box takes the sign.
    if (!current.trimmed().isEmpty())
        dialog.txtValue->setText(vb::CStr(vb::Val(current)));
    dialog.chkPercent->setChecked(current.endsWith(QLatin1Char('%')));
    if (g_selectTopDriver) {
        dialog.show();
        g_selectTopDriver(dialog);
        dialog.hide();
    } else {
        dialog.exec();
    }
    // A driver that neither accepts nor cancels also gives `current` back.
    if (dialog.Tag == QLatin1String("CANCEL") || dialog.result() != QDialog::Accepted)
        return current;
    QString result = vb::CStr(vb::Val(dialog.txtValue->text()));
    if (dialog.chkPercent->isChecked())
        result += QLatin1Char('%');
    return result;
}

void setSelectTopDriver(std::function<void(frmSelectTop&)> driver) { g_selectTopDriver = std::move(driver); }

} // namespace modQBDemo
