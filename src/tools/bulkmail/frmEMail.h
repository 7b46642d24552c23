#pragma once
// "Bulk Mailer": the bulk mailer's one window. It opens its own connection with the
// library-wide settings, lists the letters of the mailing list (the newest chosen), the
// sender accounts, and the list's subscribers split into those the chosen letter has
// reached ("Sent") and those it has not ("Remaining"); "&Send" mails the letter to every
// remaining subscriber, one message at a time, recording each delivery.
//
// A run yields to the event loop between messages only; "&Cancel" stops it there. The
// window is never torn down under a run: closing it asks, and it closes once the run is over.

#include "platform/ado/Connection.h"

#include <QString>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class RichTextEdit;

namespace widgets {
class PanelStatusBar;
class TabStrip;
}

class frmEMail : public QWidget {
    Q_OBJECT
public:
    // The window of this library, made when first asked for; Loaded() does not make one.
    static frmEMail* Instance();
    static frmEMail* Loaded();
    // Restores a minimised window and gives it the focus; nothing without a window.
    static void Activate();

    // Opens the connection, fills the window and shows it (not modal). After a failure,
    // which it shows, the window unloads and IsRunning is false. During a run it only
    // brings the window forward, so nothing is replaced under the run.
    void ShowForm();

    // The handlers, public so that tests act as the user does.
    void cboLetter_Click();
    void TabStrip1_Click();
    void cmdSend_Click();
    void cmdCancel_Click();

    bool isSending() const { return m_sending; }
    QString letterHtml() const { return mstrLetterHtml; }
    QString letterPlain() const { return mstrLetterPlain; }

    QLabel *lblLetter = nullptr, *lblFrom = nullptr, *lblSubject = nullptr;
    QComboBox *cboLetter = nullptr, *cboFrom = nullptr;
    QLineEdit* txtSubject = nullptr;
    QPushButton *cmdSend = nullptr, *cmdCancel = nullptr;
    widgets::TabStrip* TabStrip1 = nullptr;
    QWidget* picPage[2] = {nullptr, nullptr};
    QLabel *lblSent = nullptr, *lblRemaining = nullptr;
    QListWidget *lvwSent = nullptr, *lvwRemaining = nullptr;
    RichTextEdit* txText = nullptr;
    widgets::PanelStatusBar* StatusBar1 = nullptr;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    frmEMail();

    void LoadTabs();
    void LoadLetters();
    void LoadFromList();
    void LoadRecipients(qint32 lngLetterId);
    void GetLetter(qint32 lngLetterId, QString& strLetter);
    void Form_Resize();
    void Form_Unload();
    // Unloads and deletes the window.
    void Unload();

    // The send run's readers and writers (frmEMailSend.cpp).
    struct AccountInfo {
        QString strEmailName, strAccountName, strPassword, strSmtpServer, strDomainName;
        qint32 lngSmtpPort = 0;
    };
    AccountInfo GetAccountInfo(qint32 lngAccountId);
    void GetSendToInfo(qint32 lngNameId, QString& strSendTo, QString& strSendToFullName);
    void UpdateDateSent(qint32 lngLetterId);
    void AddSentRow(qint32 lngNameId, qint32 lngLetterId);
    // Letter, account and Send locked while a run is in progress.
    void setRunning(bool running);
    // Asked on the close box or a second press during a run: true when the user wants the
    // window closed once the current message is done.
    bool AskStopAndClose();

    ado::Connection mconCur;
    QString mstrLetterHtml;
    QString mstrLetterPlain;
    bool mblnStop = false;
    int mlngSendLeft = 0; // twips
    bool m_sending = false;
    bool m_closeAfterRun = false;
};
