/*
 * Fits a report request to what its loaded format offers. The first function resets a hidden type
 * to None, and the second fills in a type only where it finds None, so running them in that order
 * replaces a hidden choice with an offered one.
 */
#include "reports/PreviewSettings.h"

#include "reports/CPreviewManual.h"
#include "reports/ReportRequest.h"
#include "core/SessionState.h"
#include "platform/ui/Dialogs.h"

#include <exception>

namespace modMain {

using namespace reports;

void ValidateDefaultPreviewSettings(const CPreviewManual& pm, ReportRequest& request) {
    if (request.strReportFormat.isEmpty())
        return;
    try {
        if (pm.HidesOutput(request.typView))
            request.typView = ReportOutputType::None;
        if (request.canMail() && pm.blnHideEmail) {
            request.blnEmailOn = false;
            request.strEmailFrom.clear();
        }
    } catch (const std::exception& e) {
        // Changes made to the request before the exception stay.
        ui::MsgBox(QStringLiteral("Error validating default preview settings.\r") + QString::fromUtf8(e.what()),
                   ui::vbOKOnly, Session().gstrAppTitle);
    }
}

void ValidatePreviewSettings(const CPreviewManual& pm, ReportRequest& request) {
    if (request.typView != ReportOutputType::None)
        return;
    // A format that hides Regular and Grid passes through Html and Word and ends at Pdf. If all
    // five are hidden, the type stays None.
    try {
        // Later entries win: the last one offered is the most preferred.
        for (const ReportOutputType type : {ReportOutputType::Html, ReportOutputType::Word, ReportOutputType::Pdf,
                                            ReportOutputType::Grid, ReportOutputType::Regular})
            if (!pm.HidesOutput(type))
                request.typView = type;
        // The address is overwritten in both cases; one the request already carried is not kept.
        if (request.canMail()) {
            request.blnEmailOn = !pm.blnHideEmail;
            request.strEmailFrom = pm.blnHideEmail ? QString() : pm.strEmailTo;
        }
    } catch (const std::exception& e) {
        ui::MsgBox(QStringLiteral("Error validating preview settings.\r") + QString::fromUtf8(e.what()), ui::vbOKOnly,
                   Session().gstrAppTitle);
    }
}

} // namespace modMain
