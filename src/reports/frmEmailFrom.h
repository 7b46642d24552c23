#pragma once
// "Email Settings": the account a report is mailed from. One of the stored senders of
// qzZSystemWebAccounts, or a new sender typed in (and stored); then the SMTP log-on
// through clsEMail. The open session is handed back; a failed log-on keeps the dialog.

#include "platform/ado/Connection.h"
#include "web/SmtpMail.h"

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace reports {

// One row of qzZSystemWebAccounts as the dialog reads it.
struct MailAccount {
    QString address, account, password, popServer;
    int popPort = 0;
    QString smtpServer;
    int smtpPort = 0;
    QString domain;
};

class frmEmailFrom : public QDialog {
    Q_OBJECT
public:
    explicit frmEmailFrom(QWidget* parent = nullptr);

    // Modal. True when an SMTP session is open: strPreviewEmailFrom then holds the sender
    // chosen and objSMTP the session with its sender address set; else both are unchanged.
    void ShowForm(QString& strPreviewEmailFrom, web::SmtpHandle& objSMTP, ado::Connection& objCon, bool& blnOk);

    // The steps before the dialog shows (captions, sender list, option).
    void Prepare(const QString& strPreviewEmailFrom, ado::Connection& objCon);
    void cmdOk_Click();
    bool ok() const { return m_blnOk; }
    QString chosenAddress() const { return m_strPreviewEmailFrom; }
    web::SmtpHandle session() const { return m_objSMTP; }

    // Reads the row with this id (texts empty, ports 0 when there is none).
    static MailAccount ReadAccount(ado::Connection& con, int lngAccountId);

    QPushButton *cmdOk = nullptr, *cmdCancel = nullptr;
    QGroupBox* fraSettings = nullptr;
    QWidget* picMain = nullptr;
    QRadioButton *optPreset = nullptr, *optManual = nullptr;
    QComboBox* cboFrom = nullptr;
    QLabel *lblServer = nullptr, *lblEmailName = nullptr, *lblDisplayName = nullptr;
    QLineEdit *txtServer = nullptr, *txtEmailName = nullptr, *txtDisplayName = nullptr;

private:
    void FillSenderList(const QString& strSelect);
    void SaveAccount(const QString& address, const QString& account, const QString& password, const QString& popServer,
                     int popPort, const QString& smtpServer, int smtpPort, const QString& description);
    void EnableNewSender(bool blnEnabled);
    void setButtonsEnabled(bool enabled);

    ado::Connection m_objCon;
    QString m_strPreviewEmailFrom;
    bool m_blnOk = false;
    web::SmtpHandle m_objSMTP;
};

} // namespace reports

namespace modMain {

// Asks for the sender and logs on; true with the session in objSMTP.
bool EmailLogon(QString& strPreviewEmailFrom, web::SmtpHandle& objSMTP, ado::Connection& objCon);
// Ends the session: "" on success (objSMTP then empty), else the error text.
QString EmailLogoff(web::SmtpHandle& objSMTP);

} // namespace modMain
