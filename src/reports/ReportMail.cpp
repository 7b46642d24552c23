// Mailing a report file from the account the user picks in "Email Settings".
#include "reports/frmPrintPreview2.h"

#include "core/SessionState.h"
#include "platform/ui/Dialogs.h"
#include "reports/CPreviewManual.h"
#include "reports/ReportOutput.h"
#include "reports/ReportRequest.h"
#include "reports/frmEmailFrom.h"

namespace reports {

void frmPrintPreview2::mailFile(ado::Connection& objCon, ReportRequest& request, const QString& file,
                                const CPreviewManual& pm) {
    web::SmtpHandle smtp;
    if (!modMain::EmailLogon(request.strEmailFrom, smtp, objCon) || !smtp)
        return;
    if (!pm.strEmailTo.isEmpty())
        smtp->AddRecipient(QString(), pm.strEmailTo, web::SmtpMail::RecipientBcc);
    if (!request.strEmailTo.isEmpty())
        smtp->AddRecipient(QString(), request.strEmailTo, web::SmtpMail::RecipientTo);
    if (!SuppressAttachment(request.strSuppressAttachment))
        smtp->AddAttachment(file, 0);
    smtp->Subject = request.strSubject;

    const MailBodySource body = MailBodyFor(request.strBody, Session().gstrAppPath);
    if (body.fromFile && body.html) {
        smtp->BodyFormat = web::SmtpMail::BodyHtml;
        smtp->ImportBodyTextEx(body.path, 6);
    } else if (body.fromFile) {
        smtp->BodyFormat = web::SmtpMail::BodyPlain;
        smtp->ImportBodyText(body.path);
    } else {
        smtp->BodyFormat = web::SmtpMail::BodyPlain;
        smtp->BodyText = request.strBody;
    }

    // An HTML body goes at once; a plain one from the "New Message" window, which keeps
    // what was typed while a send fails.
    int answer = web::SmtpMail::SendChosen;
    bool sent = true;
    if (!(body.fromFile && body.html)) {
        answer = smtp->DoSendDlg(0, QStringLiteral("New Message"), 32);
    } else if (smtp->Send() != 0) {
        sent = false;
        ui::MsgBox(QStringLiteral("Send Error\r") + smtp->LastError(), ui::vbExclamation);
    }
    if (answer == web::SmtpMail::SendChosen) {
        // A mail that went says so: nothing else shows that it left.
        if (sent)
            ui::MsgBox(MailSentText(smtp->toRecipients()), ui::vbInformation);
        const QString logoff = modMain::EmailLogoff(smtp);
        if (!logoff.isEmpty())
            ui::MsgBox(logoff, ui::vbInformation);
    } else if (answer == 126) {
        ui::MsgBox(QStringLiteral("Send Error\remdialog.dll not found."), ui::vbExclamation);
    } else if (answer == 127) {
        ui::MsgBox(QStringLiteral("Send Error\remdialog.dll may be corrupt."), ui::vbExclamation);
    } else if (answer > 63) {
        ui::MsgBox(QStringLiteral("Send Error #") + QString::number(answer), ui::vbExclamation);
    }
    smtp.reset();
}

} // namespace reports
