// What a click on the record form's action toolbar does: a designer command first, else
// the button's mode (a link, the catalog's script for the button, or a step to the
// previous or next record).

#include "recordform/form/frmSingle.h"

#include "catalog/EventHooks.h"
#include "catalog/cCodeEnv.h"
#include "commands/ExternalObjects.h"
#include "commands/Links.h"
#include "core/SessionState.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/Error.h"
#include "platform/widgets/tabs/TabStrip.h"
#include "platform/widgets/toolbar/ToolbarManager.h"
#include "recordform/form/TitlePanel.h"


namespace recordform {

namespace {

bool isLinkMode(const QString& mode) {
    static const QStringList links = {"ADD",  "EDIT",       "MAIL", "URL", "DOC", "DIR",
                                      "PROG", "PROG_BLOCK", "VIEW", "WIZ", "WIZM"};
    return links.contains(mode);
}

} // namespace

void frmSingle::ConnectToolbar() {
    RegisterDesignerCommands();
    connect(m_tlbSingle, &widgets::ToolbarManager::toolClick, this, [this](const QString& id) {
        if (widgets::Tool* t = m_tlbSingle->findTool(id))
            tlbSingle_ToolClick(t);
    });
}

// The designer's commands, by the command word of the button's link.
void frmSingle::RegisterDesignerCommands() {
    m_designerCommands.add(QStringLiteral("DEFINE DEFAULT"), [](const QString&) {});
    m_designerCommands.add(QStringLiteral("TEST"), [this](const QString&) {
        GenerateCatalogDetails();
        TestCatalog();
    });
    m_designerCommands.add(QStringLiteral("FULL BUILD"), [this](const QString&) { GenerateCatalogViews(); });
    m_designerCommands.add(QStringLiteral("QUICK BUILD"), [this](const QString&) { GenerateCatalogDetails(); });
    auto queryDesigner = [this](const QString&) {
        qint32 type = 0;
        modMain::RunQueryDesigner(Session().gcolRunning, m_env ? m_env->nCatalog() : 0,
                                  FindControlValue(QStringLiteral("qzDataSource"), type, false).toString());
    };
    m_designerCommands.add(QStringLiteral("QUERY DESIGNER"), queryDesigner);
    m_designerCommands.add(QStringLiteral("SQL"), queryDesigner);
}

void frmSingle::tlbSingle_ToolClick(widgets::Tool* tool) {
    if (!tool || tool->kind() == widgets::ToolKind::Menu)
        return;
    try {
        if (!UpdateSubGrids())
            return;
        QStringList args = tool->data();
        while (args.size() < 3)
            args << QString();
        const QString mode = args[1].toUpper();
        // A designer's command word (in any letter case) runs its command.
        if (m_designerCommands.run(args[0]))
            return;
        if (isLinkMode(mode)) {
            modMain::LinkContext ctx = FormLinkContext();
            ctx.lngTool = tool->position();
            ctx.lngDefIndex = m_bHasTabStrip ? m_tabStrip->selected() - 1 : -1;
            ctx.icoPicture = tool->icon();
            modMain::ExecuteLink(args, ctx);
        } else if (mode == QLatin1String("SCRIPT")) {
            ui::WaitCursor busy;
            RunScriptButton(tool->caption());
        } else if (mode == QLatin1String("RPRV") || mode == QLatin1String("RNXT")) {
            NavigateTool(tool, mode == QLatin1String("RPRV") ? -1 : 1);
        } else {
            ui::MsgBox(QStringLiteral("Unknown Link: ") + mode, ui::vbOKOnly, windowTitle());
        }
    } catch (const vb::Error& e) {
        ui::MsgBox(QStringLiteral("Edit Toolbar Error.\r") + e.description(), ui::vbOKOnly, windowTitle());
    }
}

void frmSingle::tlbSinglePushButton(qint32 lngBut) {
    try {
        if (m_tlbSingle)
            tlbSingle_ToolClick(m_tlbSingle->toolAt(int(lngBut)));
    } catch (const vb::Error&) {
        // A script's push of a button that does not exist: nothing to run.
    }
}

void frmSingle::RunScriptButton(const QString& strQualifier) {
    try {
        raiseEvent(EventHooks::On_ToolClick, strQualifier);
    } catch (const vb::Error&) {
        // The script host reports a failing script itself; the form goes on.
    }
}

} // namespace recordform
