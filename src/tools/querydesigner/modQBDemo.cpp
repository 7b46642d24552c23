#include "tools/querydesigner/modQBDemo.h"

#include "core/ConnectionFiles.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/Error.h"
#include "tools/querydesigner/CRunSQL.h"
#include "tools/querydesigner/frmSQL.h"

namespace modQBDemo {

namespace {
bool g_busy = false;
}

int GetProviderKind(const QString& connectionString) { return modMain::GetProviderKind(connectionString); }

void SetStatusText(const QString& text, bool busy) {
    try {
        if (busy) {
            const bool on = !text.isEmpty() && text != QLatin1String("Ready");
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

} // namespace modQBDemo
