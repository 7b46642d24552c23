/*
 * Carries the output choices between the session and a single report run. A remembered request is
 * filled from the session and written back after the user's choice; an override starts from
 * defaults and leaves the session alone.
 */
#include "reports/ReportRequest.h"

#include "core/SessionState.h"

namespace reports {

ReportRequest ReportRequest::Remembered() {
    const SessionState& s = Session();
    ReportRequest request;
    request.strReportFormat = s.gstrDefaultRepFormat;
    // A stored number that names no type becomes None here.
    request.typView = OutputTypeFromNumber(s.glngLastOutputType);
    request.blnEmailOn = s.gbLastEmailOn;
    request.strEmailFrom = s.gvLastEmailData;
    return request;
}

ReportRequest ReportRequest::Override(const QString& strReportFormat, ReportOutputType typView) {
    ReportRequest request;
    request.strReportFormat = strReportFormat;
    request.blnOverride = true;
    request.typView = typView;
    return request;
}

// The report format is not written back, only the output type and the mail choice.
void ReportRequest::Remember() const {
    if (blnOverride)
        return;
    SessionState& s = Session();
    s.glngLastOutputType = OutputTypeNumber(typView);
    s.gbLastEmailOn = blnEmailOn;
    // A run without mail keeps the sender of the last one.
    if (blnEmailOn)
        s.gvLastEmailData = strEmailFrom;
}

// PDF falls under the default, so the document itself exports nothing for it.
widgets::PageDocument::ExportFormat ReportRequest::exportFormat() const {
    switch (typView) {
        case ReportOutputType::Word: return widgets::PageDocument::ExportRtf;
        case ReportOutputType::Html: return widgets::PageDocument::ExportHtml;
        default: return widgets::PageDocument::ExportNone;
    }
}

} // namespace reports
