// A record form closing leaves the open-forms list.
#include "mainwindow/frmMain.h"

#include "commands/RecordFormHost.h"
#include "commands/RecordFormLaunch.h"
#include "core/ColourHelpers.h"
#include "platform/vb/Error.h"

void frmMain::UnloadForm(const QString& formKey) {
    try {
        modMain::UnloadRunningForm(formKey);
        modMain::ShowFreeResources();
    } catch (const vb::Error&) {
        // A form that is already gone has nothing left to unload.
    }
}

QVariant frmMain::FindControlValue(const QString&, qint32&, bool) { return QString(); }
