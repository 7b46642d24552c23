#include "reports/PreviewSettings.h"

#include "reports/CPreviewManual.h"
#include "reports/ReportOutputType.h"
#include "core/SessionState.h"
#include "platform/ui/Dialogs.h"

#include <exception>

namespace modMain {

using namespace reports;

void ValidateDefaultPreviewSettings(const CPreviewManual& pm, const QString& strReportFormat, int& typView,
                                    bool& blnEmailOn, QString& strEmailValue) {
    if (strReportFormat.isEmpty())
        return;
    try {
        if ((typView == OutputGrid && pm.blnHideGridViewer) || (typView == OutputRegular && pm.blnHideDefaultViewer) ||
            (typView == OutputPdf && pm.blnHidePdfViewer) || (typView == OutputWord && pm.blnHideWordViewer) ||
            (typView == OutputHtml && pm.blnHideHtmlViewer))
            typView = OutputNone;
        if ((typView == OutputWord || typView == OutputPdf) && pm.blnHideEmail) {
            blnEmailOn = false;
            strEmailValue.clear();
        }
    } catch (const std::exception& e) {
        ui::MsgBox(QStringLiteral("Error validating default preview settings.\r") + QString::fromUtf8(e.what()),
                   ui::vbOKOnly, Session().gstrAppTitle);
    }
}

void ValidatePreviewSettings(const CPreviewManual& pm, int& typView, bool& blnEmailOn, QString& strEmailValue) {
    if (typView != OutputNone)
        return;
    try {
        // Later entries win: the last one offered is the most preferred.
        const std::pair<int, bool> order[] = {{OutputHtml, pm.blnHideHtmlViewer},
                                              {OutputWord, pm.blnHideWordViewer},
                                              {OutputPdf, pm.blnHidePdfViewer},
                                              {OutputGrid, pm.blnHideGridViewer},
                                              {OutputRegular, pm.blnHideDefaultViewer}};
        for (const auto& [type, hidden] : order)
            if (!hidden)
                typView = type;
        if (typView == OutputWord || typView == OutputPdf) {
            blnEmailOn = !pm.blnHideEmail;
            strEmailValue = pm.blnHideEmail ? QString() : pm.strEmailTo;
        }
    } catch (const std::exception& e) {
        ui::MsgBox(QStringLiteral("Error validating preview settings.\r") + QString::fromUtf8(e.what()), ui::vbOKOnly,
                   Session().gstrAppTitle);
    }
}

} // namespace modMain
