/*
 * Lets the user choose the sender a report is mailed from and opens an SMTP session for it.
 * EmailLogon builds the dialog and calls ShowForm, which prepares it, runs it modally and copies
 * the results out only when m_blnOk is set. The OK handler gathers a MailAccount from a stored row
 * or from the typed boxes, logs on with it and, for a new sender, writes the row. Prepare sets
 * m_objCon, so it has to run before the list is filled or OK is handled. EmailLogoff ends the
 * session later.
 */
#include "reports/frmEmailFrom.h"

#include "catalog/UserPasswords.h"
#include "core/CLang.h"
#include "core/SessionState.h"
#include "core/ValueReaders.h"
#include "platform/ado/RecordsetCleanup.h"
#include "platform/mail/MailTransfer.h"
#include "platform/ui/Dialogs.h"
#include "web/clsEMail.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <exception>

namespace reports {

namespace {

// Positions here are in twips, 1440 to the inch; at 96 dots per inch a pixel is 15 of them, so a
// width of 1095 becomes 73 pixels.
constexpr int kEmailFromTwipsPerPixel = 15;
// Captions here run wider than the form was drawn for: the boxes, the frame and the
// buttons move right by this much so "Send From Email:" fits before its box.
constexpr int kWiden = 600;

// The division is whole-number, so a value that is no multiple of 15 would lose its remainder.
void place(QWidget* w, int left, int top, int width, int height) {
    w->setGeometry(left / kEmailFromTwipsPerPixel, top / kEmailFromTwipsPerPixel, width / kEmailFromTwipsPerPixel, height / kEmailFromTwipsPerPixel);
}

} // namespace

// Without a parent the dialog takes ui::defaultParent(). The OK and Cancel buttons get no captions
// here, because Prepare sets them from the interface texts.
frmEmailFrom::frmEmailFrom(QWidget* parent) : QDialog(parent ? parent : ui::defaultParent()) {
    setObjectName(QStringLiteral("frmEmailFrom"));
    setWindowTitle(QStringLiteral("Email Settings"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize((7020 + kWiden) / kEmailFromTwipsPerPixel, 3225 / kEmailFromTwipsPerPixel);
    cmdOk = new QPushButton(this);
    cmdCancel = new QPushButton(this);
    place(cmdOk, 5640 + kWiden, 360, 1095, 375);
    place(cmdCancel, 5640 + kWiden, 960, 1095, 375);
    cmdOk->setDefault(true);
    fraSettings = new QGroupBox(this);
    place(fraSettings, 240, 120, 5175 + kWiden, 2775);
    // Both option buttons have this panel as their parent, which makes Qt treat them as one
    // exclusive pair.
    picMain = new QWidget(fraSettings);
    // One pixel in from the frame on each side leaves its border visible: 5775 twips are 385
    // pixels, so the panel is 383 wide.
    picMain->setGeometry(1, 1, (5175 + kWiden) / kEmailFromTwipsPerPixel - 2, 2775 / kEmailFromTwipsPerPixel - 2);
    optPreset = new QRadioButton(QStringLiteral("Sender:"), picMain);
    place(optPreset, 240, 240, 1215, 255);
    cboFrom = new QComboBox(picMain);
    place(cboFrom, 1560 + kWiden, 240, 3255, 315);
    optManual = new QRadioButton(QStringLiteral("Create New Sender:"), picMain);
    place(optManual, 240, 720, 2655, 255);
    // The captions start at 0 and are 2055 twips wide, so their right-aligned text ends 105 twips
    // (7 pixels) before the boxes at 2160.
    const auto label = [this](const QString& text, int left, int top, int width) {
        auto* l = new QLabel(text, picMain);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        place(l, left, top, width, 255);
        return l;
    };
    lblServer = label(QStringLiteral("Mail Server:"), 0, 1110, 1455 + kWiden);
    lblEmailName = label(QStringLiteral("Send From Email:"), 0, 1470, 1455 + kWiden);
    lblDisplayName = label(QStringLiteral("Display Name:"), 0, 1830, 1455 + kWiden);
    txtServer = new QLineEdit(picMain);
    txtServer->setToolTip(QStringLiteral("Enter the name or IP number of your SMTP mail server.") +
                          QStringLiteral(" Add \":\" and the port when it is not 25 (mail.example.com:587)."));
    place(txtServer, 1560 + kWiden, 1080, 3255, 285);
    txtEmailName = new QLineEdit(picMain);
    place(txtEmailName, 1560 + kWiden, 1440, 3255, 285);
    txtDisplayName = new QLineEdit(picMain);
    place(txtDisplayName, 1560 + kWiden, 1800, 3255, 285);

    // Turning one option on turns the other off, so both signals fire; both lambdas reach the same
    // answer and the second call changes nothing.
    connect(optManual, &QRadioButton::toggled, this, [this] { EnableNewSender(optManual->isChecked()); });
    connect(optPreset, &QRadioButton::toggled, this, [this] { EnableNewSender(!optPreset->isChecked()); });
    connect(cmdOk, &QPushButton::clicked, this, &frmEmailFrom::cmdOk_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// True opens the typed fields and shuts the stored list, false the reverse, so the user can fill
// only the side that cmdOk_Click will read.
void frmEmailFrom::EnableNewSender(bool b) {
    for (QWidget* w : std::initializer_list<QWidget*>{lblServer, txtServer, lblEmailName, txtEmailName, lblDisplayName,
                                                      txtDisplayName})
        w->setEnabled(b);
    cboFrom->setEnabled(!b);
}

void frmEmailFrom::setButtonsEnabled(bool enabled) {
    cmdOk->setEnabled(enabled);
    cmdCancel->setEnabled(enabled);
}

void frmEmailFrom::Prepare(const QString& strPreviewEmailFrom, ado::Connection& objCon) {
    m_blnOk = false;
    m_objCon = objCon;
    CLang& lang = modMain::Lang();
    cmdOk->setText(lang.GetLang(40));
    cmdCancel->setText(lang.GetLang(41));
    // CaptionFont() may give no font; the buttons then keep the one they have.
    if (const auto font = lang.CaptionFont()) {
        cmdOk->setFont(font->toQFont());
        cmdCancel->setFont(font->toQFont());
    }
    m_strPreviewEmailFrom = strPreviewEmailFrom;
    // The list is filled before an option is chosen, because its count decides: with no stored
    // sender the typed fields open, otherwise the list does.
    FillSenderList(strPreviewEmailFrom);
    // Checking an option that is already checked emits nothing: set the state directly too.
    if (cboFrom->count() == 0)
        optManual->setChecked(true);
    else
        optPreset->setChecked(true);
    EnableNewSender(optManual->isChecked());
}

// blnOk is written only after exec() returns, so after an exception the caller's starting value
// stands; EmailLogon starts it at false.
void frmEmailFrom::ShowForm(QString& strPreviewEmailFrom, web::SmtpHandle& objSMTP, ado::Connection& objCon,
                            bool& blnOk) {
    try {
        Prepare(strPreviewEmailFrom, objCon);
        // Centres the dialog on its parent: the parent's centre less the dialog's own, (253, 107)
        // for 508 by 215 pixels, gives the top left corner.
        if (parentWidget())
            move(parentWidget()->geometry().center() - rect().center());
        setModal(true);
        exec();
        blnOk = m_blnOk;
        // Address and session are handed out together, so a cancelled dialog cannot leave a new
        // address beside an old session.
        if (m_blnOk) {
            strPreviewEmailFrom = m_strPreviewEmailFrom;
            objSMTP = m_objSMTP;
        }
    } catch (const std::exception& e) {
        ui::MsgBox(QStringLiteral("Error prompting for email information.\r") + QString::fromUtf8(e.what()));
    }
}

// Each item carries its row's id as data, which cmdOk_Click uses to read the account. Errors are
// reported here and not passed on.
void frmEmailFrom::FillSenderList(const QString& strSelect) {
    try {
        ado::Recordset rs;
        rs.Open(QStringLiteral("select * from qzZSystemWebAccounts order by qzEmailName"), m_objCon, ado::adOpenStatic,
                ado::adLockReadOnly);
        // Cleared only once the query has opened, so a failure to open leaves the old list in
        // place.
        cboFrom->clear();
        int select = -1;
        while (!rs.IsEOF()) {
            const QString address = modMain::ReadStringValue(&rs, QStringLiteral("qzEmailName"), QString(), true);
            const int id = modMain::ReadLongValue(&rs, QStringLiteral("qzAccountId"), 0, true);
            if (!address.isEmpty()) {
                cboFrom->addItem(address, id);
                if (address.compare(strSelect, Qt::CaseInsensitive) == 0)
                    select = cboFrom->count() - 1;
            }
            rs.MoveNext();
        }
        rs.Close();
        // Without a match the first sender is selected. An empty list keeps index -1, which
        // cmdOk_Click tests for.
        if (cboFrom->count() > 0)
            cboFrom->setCurrentIndex(select >= 0 ? select : 0);
    } catch (const std::exception& e) {
        ui::MsgBox(QStringLiteral("Error loading 'from' list.\r") + QString::fromUtf8(e.what()));
    }
}

MailAccount frmEmailFrom::ReadAccount(ado::Connection& con, int lngAccountId) {
    MailAccount a;
    try {
        ado::Recordset rs;
        rs.Open(QStringLiteral("SELECT * FROM qzZSystemWebAccounts WHERE qzAccountId=?"), con, ado::adOpenStatic,
                ado::adLockReadOnly, QVariantList{lngAccountId});
        if (!rs.IsEOF()) {
            a.address = modMain::ReadStringValue(&rs, QStringLiteral("qzEmailName"), QString(), true);
            a.account = modMain::ReadStringValue(&rs, QStringLiteral("qzAccountName"), QString(), true);
            // The password column is read through MailPassword and written through
            // StoredMailPassword in SaveAccount; the two have to be changed together.
            a.password = catalog::MailPassword(rs.Fields(QStringLiteral("qzPassword")).Value());
            a.popServer = modMain::ReadStringValue(&rs, QStringLiteral("qzPopServer"), QString(), true);
            a.popPort = modMain::ReadLongValue(&rs, QStringLiteral("qzPopPort"), 110, true);
            a.smtpServer = modMain::ReadStringValue(&rs, QStringLiteral("qzSmtpServer"), QString(), true);
            a.smtpPort = modMain::ReadLongValue(&rs, QStringLiteral("qzSmtpPort"), 25, true);
            // The domain decides the kind of log-on in cmdOk_Click: empty means a plain one,
            // anything else one with account and password.
            a.domain = modMain::ReadStringValue(&rs, QStringLiteral("qzDomainName"), QString(), false);
        }
        rs.Close();
    } catch (const std::exception& e) {
        ui::MsgBox(QStringLiteral("Error getting email information.\r") + QString::fromUtf8(e.what()));
    }
    return a;
}

// The address serves as the key: a row that has it is overwritten after a question, otherwise one
// is added. Errors are shown here and not passed on, so a failed save does not undo a log-on that
// succeeded.
void frmEmailFrom::SaveAccount(const QString& address, const QString& account, const QString& password,
                               const QString& popServer, int popPort, const QString& smtpServer, int smtpPort,
                               const QString& description) {
    // Declared outside the try so that the handler can still reach it.
    ado::Recordset rs;
    try {
        // The address is bound, never pasted into the text: an apostrophe is just a letter.
        rs.Open(QStringLiteral("SELECT * FROM qzZSystemWebAccounts WHERE qzEmailName=?"), m_objCon, ado::adOpenKeyset,
                ado::adLockOptimistic, QVariantList{address});
        if (rs.IsEOF()) {
            rs.AddNew();
        } else if (ui::MsgBox(QStringLiteral("Email Name Already Exists.\r\nOverwrite Existing Data?"),
                              ui::vbYesNo | ui::vbExclamation, windowTitle()) == ui::vbNo) {
            // Answering No leaves the stored row as it was, and the caller carries on as it does
            // after a save.
            rs.Close();
            return;
        } else {
            // The old domain would make every later log-on try authentication with the
            // blank account: a new sender logs on plainly.
            rs.Fields(QStringLiteral("qzDomainName")).setValue(QString());
        }
        rs.Fields(QStringLiteral("qzEmailName")).setValue(address);
        rs.Fields(QStringLiteral("qzAccountName")).setValue(account);
        rs.Fields(QStringLiteral("qzPassword")).setValue(catalog::StoredMailPassword(password));
        rs.Fields(QStringLiteral("qzPopServer")).setValue(popServer);
        rs.Fields(QStringLiteral("qzPopPort")).setValue(popPort);
        rs.Fields(QStringLiteral("qzSmtpServer")).setValue(smtpServer);
        rs.Fields(QStringLiteral("qzSmtpPort")).setValue(smtpPort);
        rs.Fields(QStringLiteral("qzDescription")).setValue(description);
        rs.Update();
        rs.Close();
    } catch (const std::exception& e) {
        // An error can strike between AddNew and Update with the row still being edited, and in
        // ADO a plain Close with an edit pending fails itself.
        ado::AbandonAndClose(rs);
        ui::MsgBox(QStringLiteral("Error creating email information.\r") + QString::fromUtf8(e.what()), ui::vbOKOnly,
                   windowTitle());
    }
}

// Works in two stages: gather the account, then log on with it. The first sets m_blnOk when there
// is something to try, the second takes it back when the log-on fails. Only if it is still set
// does the dialog close; otherwise the buttons come back for another attempt.
void frmEmailFrom::cmdOk_Click() {
    setButtonsEnabled(false);
    // The buttons are disabled before this call because it handles waiting events, and a second
    // click on OK would otherwise start another log-on inside this one.
    ui::DoEvents();
    MailAccount a;
    bool newSender = false;
    try {
        if (optPreset->isChecked()) {
            if (cboFrom->currentIndex() >= 0) {
                a = ReadAccount(m_objCon, cboFrom->currentData().toInt());
                m_blnOk = true;
            } else if (cboFrom->count() > 0) {
                ui::MsgBox(QStringLiteral("Please select an email name to send from."), ui::vbInformation);
            } else {
                ui::MsgBox(QStringLiteral("Please add an email name to send from."), ui::vbInformation);
            }
        } else {
            // The server may name its port: "mail.example.com:587".
            const mail::ServerAddress server = mail::SplitServer(txtServer->text(), 25);
            // Trimmed, so an entry of blanks alone counts as missing in the check below.
            a.address = txtEmailName->text().trimmed();
            a.smtpServer = server.host;
            a.popPort = 110;
            a.smtpPort = server.port;
            // Only the address and the server are required. The display name may stay empty; it is
            // saved as the row's qzDescription.
            if (!a.address.isEmpty() && !a.smtpServer.isEmpty()) {
                newSender = true;
                m_blnOk = true;
            } else {
                ui::MsgBox(QStringLiteral("Please enter required mail values."), ui::vbInformation);
            }
        }
    } catch (const std::exception& e) {
        m_blnOk = false;
        ui::MsgBox(QStringLiteral("Error getting email settings.\r") + QString::fromUtf8(e.what()), ui::vbExclamation);
    }

    if (m_blnOk) {
        // A stored server text may name its port too; the log-on and the message use it.
        const mail::ServerAddress server = mail::SplitServer(a.smtpServer, a.smtpPort);
        web::clsEMail mailer;
        web::SmtpHandle session;
        // An empty result text means success; the session comes back through the first argument.
        const QString result = a.domain.isEmpty()
            ? mailer.DoSmtpLogin(session, 30, server.host, server.port)
            : mailer.DoESmtpAuthLogin(session, 30, server.host, server.port, true, a.account, a.password, a.domain,
                                      true, QStringLiteral("elog.txt"));
        // Account name, password and POP server are stored empty, as the dialog has no boxes for
        // them. Host and port go to separate columns: "mail.example.com:587" is saved as the name
        // and 587.
        const auto saveNewSender = [&] {
            SaveAccount(a.address, QString(), QString(), QString(), a.popPort, a.smtpServer, a.smtpPort,
                        txtDisplayName->text());
        };
        // Tested before the result text, because without a session object there is nothing to hand
        // back whatever the text says.
        if (!session) {
            m_blnOk = false;
            ui::MsgBox(QStringLiteral("SMTP DLL connection problem."), ui::vbInformation,
                       QStringLiteral("Server Error"));
        } else if (!result.isEmpty()) {
            // Stays false even when the user chooses to save: the sender is stored, but the dialog
            // remains open as there is no session to return.
            m_blnOk = false;
            const QString said = result + QStringLiteral("\r\nServer: ") + server.host + QStringLiteral("\r\nPort: ") +
                QString::number(server.port);
            // A new sender that could not log on is kept only when the user says so.
            if (!newSender)
                ui::MsgBox(said, ui::vbInformation, QStringLiteral("Server Error"));
            else if (ui::MsgBox(said + QStringLiteral("\r\n\r\nSave this sender anyway?"),
                                ui::vbYesNo | ui::vbExclamation | ui::vbDefaultButton2,
                                QStringLiteral("Server Error")) == ui::vbYes) {
                saveNewSender();
                // Reloads the list so that the sender just saved can be picked there; the option
                // itself is not switched.
                FillSenderList(a.address);
            }
        } else {
            // The log-on calls are not given the sender's address, so it is put on the session
            // here.
            session->FromAddr = a.address;
            m_objSMTP = session;
            if (newSender)
                saveNewSender();
        }
    }
    if (m_blnOk) {
        m_strPreviewEmailFrom = a.address;
        accept();
    } else {
        setButtonsEnabled(true);
    }
}

} // namespace reports

namespace modMain {

bool EmailLogon(QString& strPreviewEmailFrom, web::SmtpHandle& objSMTP, ado::Connection& objCon) {
    try {
        bool blnOk = false;
        {
            // The inner block destroys the dialog before DoEvents runs, so the windows beneath can
            // repaint before the caller goes on.
            reports::frmEmailFrom form;
            form.ShowForm(strPreviewEmailFrom, objSMTP, objCon, blnOk);
        }
        ui::DoEvents();
        return blnOk;
    } catch (const std::exception& e) {
        ui::MsgBox(QStringLiteral("Email Logon Error\r") + QString::fromUtf8(e.what()), ui::vbExclamation);
        return false;
    }
}

QString EmailLogoff(web::SmtpHandle& objSMTP) {
    try {
        // A new clsEMail is enough: the one that logged on ended with cmdOk_Click, and the handle
        // alone carries the session between the two.
        return web::clsEMail().DoSmtpLogout(objSMTP);
    } catch (const std::exception& e) {
        ui::MsgBox(QStringLiteral("Email Logoff Error\r") + QString::fromUtf8(e.what()), ui::vbOKOnly,
                   Session().gstrAppTitle);
        return {};
    }
}

} // namespace modMain

#include "moc_frmEmailFrom.cpp"
