// The record's print preview, opened from the caption panel, Ctrl+W and a sub-grid's
// PRINTPREVIEW button: one VIEW link, which the link executor hands back to ViewSubHandler.
#include "recordform/form/frmSingle.h"

#include "commands/Links.h"
#include "recordform/form/TitlePanel.h"

namespace recordform {

modMain::LinkContext frmSingle::FormLinkContext(qint32 lngDefIndex)
{
    modMain::LinkContext ctx;
    ctx.hWnd = this;
    ctx.strDisplayName = m_imgCaption ? m_imgCaption->caption() : QString();
    ctx.rsCur = GetCurrentRecordset();
    ctx.frmCur = this;
    ctx.frmCallingScreen = m_frmCallingScreen;
    ctx.strFormInstance = m_strFormInstance;
    ctx.bFromForm = true;
    ctx.nBeginTime = m_nBeginTime;
    ctx.oEnv = m_env.get();
    ctx.frmParentShow = this;
    ctx.lngDefIndex = lngDefIndex;
    return ctx;
}

void frmSingle::ShowCaptionView(int nTabIndex)
{
    try {
        QStringList LinkArgs{QString(), QStringLiteral("VIEW"), QString()};
        modMain::ExecuteLink(LinkArgs, FormLinkContext(nTabIndex));
    } catch (const std::exception&) {
    }
}

} // namespace recordform
