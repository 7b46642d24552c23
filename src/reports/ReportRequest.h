#pragma once
// One report run as it travels from the window that asks for it (the main window's grid,
// the record form and its sub-grids) through the output-type chooser to the output
// driver: the report format, the output type, the mail choice and its sender, and the
// mail texts a link gives. The decisions that hang on the output type are answered here.

#include "platform/widgets/pagedoc/PageDocument.h"
#include "reports/ReportOutputType.h"

#include <QString>

namespace reports {

struct ReportRequest {
    QString strReportFormat; // the format's key; "" for none
    bool blnOverride = false; // the caller named the format: the remembered choice stays as it was
    ReportOutputType typView = ReportOutputType::None;
    bool blnEmailOn = false;
    QString strEmailFrom; // the sender's data, kept for the next mail
    bool blnGridFitWidth = true; // Grid output: "Fit Width On Page"
    // A mailed file's recipient, subject and body (a text, or a file in the application
    // folder), and a Boolean text ("" = False) that leaves the file out of the mail.
    QString strEmailTo, strSubject, strBody, strSuppressAttachment;

    // The session's default format with the choice remembered from the last report.
    static ReportRequest Remembered();
    // The format a caller names, with its own output type and no mail.
    static ReportRequest Override(const QString& strReportFormat, ReportOutputType typView);
    // Keeps a remembered request's choice for the next report; an override keeps nothing.
    void Remember() const;

    // PDF and Word go out as a mail attachment when asked to.
    bool canMail() const { return typView == ReportOutputType::Pdf || typView == ReportOutputType::Word; }
    bool mailsFile() const { return blnEmailOn && canMail(); }
    // What the page document writes when the document ends: RTF for Word, HTML pages for
    // HTML; PDF is written from the laid-out pages afterwards.
    widgets::PageDocument::ExportFormat exportFormat() const;
};

} // namespace reports
