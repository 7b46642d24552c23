#pragma once
// Settling the proposed output type from the loaded report format.

namespace reports {
class CPreviewManual;
struct ReportRequest;
}

namespace modMain {

// Clears a remembered output type that the format hides (and the e-mail choice of a PDF
// or Word type when the format hides e-mail). Does nothing when the request names no format.
void ValidateDefaultPreviewSettings(const reports::CPreviewManual& objPreviewManual, reports::ReportRequest& request);
// With no output type set: the first type the format offers in the order Regular, Grid,
// PDF, Word, HTML; PDF and Word then mail to the format's address unless e-mail is hidden.
void ValidatePreviewSettings(const reports::CPreviewManual& objPreviewManual, reports::ReportRequest& request);

} // namespace modMain
