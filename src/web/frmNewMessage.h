#pragma once
// "New Message": the mail prepared on an SMTP object before it goes: the To line (typed
// addresses, separated by "," or ";"), the blind copies (marked "Bcc", not editable),
// subject, body and the attached files. Send keeps the edits and sends the mail; a mail
// that did not go is said so and the window stays with what was typed. Cancel keeps nothing.

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace web {

class SmtpMail;

class frmNewMessage : public QDialog {
    Q_OBJECT
public:
    explicit frmNewMessage(SmtpMail& mail, QWidget* parent = nullptr);

    QLineEdit* txtTo = nullptr;
    QLineEdit* txtBcc = nullptr;
    QLineEdit* txtSubject = nullptr;
    QPlainTextEdit* txtBody = nullptr;
    QListWidget* lstAttachments = nullptr;
    QPushButton* cmdSend = nullptr;
    QPushButton* cmdCancel = nullptr;

    // Splits a To line at "," and ";".
    static QStringList splitAddresses(const QString& line);

private:
    void sendClicked();

    SmtpMail& m_mail;
};

} // namespace web
