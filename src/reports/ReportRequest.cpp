#include "reports/ReportRequest.h"

#include "core/SessionState.h"

namespace reports {

ReportRequest ReportRequest::Remembered() {
    const SessionState& s = Session();
    ReportRequest request;
    request.strReportFormat = s.gstrDefaultRepFormat;
    request.typView = s.glngLastOutputType;
    request.blnEmailOn = s.gbLastEmailOn;
    request.strEmailFrom = s.gvLastEmailData;
    return request;
}

ReportRequest ReportRequest::Override(const QString& strReportFormat, int typView) {
    ReportRequest request;
    request.strReportFormat = strReportFormat;
    request.blnOverride = true;
    request.typView = typView;
    return request;
}

void ReportRequest::Remember() const {
    if (blnOverride)
        return;
    SessionState& s = Session();
    s.glngLastOutputType = typView;
    s.gbLastEmailOn = blnEmailOn;
    // A run without mail keeps the sender of the last one.
    if (blnEmailOn)
        s.gvLastEmailData = strEmailFrom;
}

widgets::PageDocument::ExportFormat ReportRequest::exportFormat() const {
    switch (typView) {
        case OutputWord: return widgets::PageDocument::ExportRtf;
        case OutputHtml: return widgets::PageDocument::ExportHtml;
        default: return widgets::PageDocument::ExportNone;
    }
}

} // namespace reports
