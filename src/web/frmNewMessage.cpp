/*
 * Copies a prepared mail into editable widgets and, on Send, writes the edits back to the same
 * object before sending it. The constructor reads the SmtpMail once, so later changes to it do not
 * show in the window. From, Bcc and the attachments are display only; To, subject and body are
 * what sendClicked stores.
 */
#include "web/frmNewMessage.h"

#include "platform/ui/Dialogs.h"
#include "web/SmtpMail.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace web {

// The mail is held by reference, so it must outlive the dialog.
frmNewMessage::frmNewMessage(SmtpMail& mail, QWidget* parent)
    : QDialog(parent ? parent : ui::defaultParent()), m_mail(mail) {
    setObjectName(QStringLiteral("frmNewMessage"));
    setWindowTitle(QStringLiteral("New Message"));
    resize(560, 440);

    auto* form = new QFormLayout;
    auto* from = new QLabel(mail.FromAddr, this);
    form->addRow(QStringLiteral("From:"), from);
    txtTo = new QLineEdit(mail.toRecipients().join(QStringLiteral("; ")), this);
    form->addRow(QStringLiteral("To:"), txtTo);
    txtBcc = new QLineEdit(mail.bccRecipients().join(QStringLiteral("; ")), this);
    // Read-only because sendClicked does not write this line back; the mail keeps its own Bcc
    // list.
    txtBcc->setReadOnly(true);
    txtBcc->setToolTip(QStringLiteral("Blind copies: not shown to the other recipients."));
    form->addRow(QStringLiteral("Bcc:"), txtBcc);
    txtSubject = new QLineEdit(mail.Subject, this);
    form->addRow(QStringLiteral("Subject:"), txtSubject);
    lstAttachments = new QListWidget(this);
    lstAttachments->addItems(mail.attachmentNames());
    lstAttachments->setMaximumHeight(60);
    lstAttachments->setEnabled(lstAttachments->count() > 0);
    form->addRow(QStringLiteral("Attached:"), lstAttachments);

    txtBody = new QPlainTextEdit(mail.BodyText, this);

    auto* buttons = new QDialogButtonBox(this);
    cmdSend = buttons->addButton(QStringLiteral("&Send"), QDialogButtonBox::AcceptRole);
    cmdCancel = buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
    cmdSend->setDefault(true);
    // The button box's accepted signal is left unconnected, so a click closes the window only
    // through accept() in sendClicked.
    connect(cmdSend, &QPushButton::clicked, this, &frmNewMessage::sendClicked);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(txtBody, 1);
    layout->addWidget(buttons);
}

// Blank pieces are dropped: "ann; , bob;" gives "ann" and "bob", and an empty line gives an empty
// list.
QStringList frmNewMessage::splitAddresses(const QString& line) {
    static const QRegularExpression sep(QStringLiteral("[,;]"));
    QStringList out;
    for (const QString& a : line.split(sep))
        if (!a.trimmed().isEmpty())
            out << a.trimmed();
    return out;
}

void frmNewMessage::sendClicked() {
    const QStringList to = splitAddresses(txtTo->text());
    // An empty To line is allowed as long as the mail has blind copies.
    if (to.isEmpty() && m_mail.bccRecipients().isEmpty()) {
        ui::MsgBox(QStringLiteral("Please enter a recipient."), ui::vbInformation, windowTitle());
        txtTo->setFocus();
        return;
    }
    m_mail.setToRecipients(to);
    m_mail.Subject = txtSubject->text();
    m_mail.BodyText = txtBody->toPlainText();
    // The mail goes from here: when it does not, the window stays with what was typed.
    cmdSend->setEnabled(false);
    // Zero means sent; any other value keeps the dialog open, with the reason taken from
    // LastError().
    const int failed = m_mail.Send();
    cmdSend->setEnabled(true);
    if (failed) {
        ui::MsgBox(QStringLiteral("Send Error\r") + m_mail.LastError(), ui::vbExclamation, windowTitle());
        return;
    }
    // Reached only after a successful Send, so an Accepted result tells the caller the mail went.
    accept();
}

} // namespace web

#include "moc_frmNewMessage.cpp"
