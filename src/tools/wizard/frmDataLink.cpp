/*
 * Turns the dialog's fields into a connection string and back. The constructor builds the widgets,
 * reads the string stored at m_path and has loadFrom spread it over the fields. connectionString
 * goes the other way, starting from the provider chosen at that moment, and both the connection
 * test and the save take their string from it. They differ in one point: the test passes the typed
 * password along in any case, the save only when the box is ticked. A vb::Error from reading,
 * connecting or writing is caught here and does not reach the event loop.
 */
#include "tools/wizard/frmDataLink.h"

#include "platform/ado/Connection.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/Error.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace qzWizardDB {
namespace {

const QString kTitle = QStringLiteral("Data Link Properties");

// A value as a connection string carries it: quoted (inner quotes doubled) when it could
// otherwise end early or add a key of its own.
QString quoted(const QString& value) {
    // Blanks at either end call for quotes too, as trimming would lose them from a bare value. For
    // example a;b"c becomes "a;b""c", while plain text, the empty string included, comes back
    // unchanged.
    if (!value.contains(QLatin1Char(';')) && !value.contains(QLatin1Char('"')) && !value.contains(QLatin1Char('\'')) &&
        value.trimmed() == value)
        return value;
    return QLatin1Char('"') + QString(value).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// The key goes in as it is, so callers pass plain literals; only the value is quoted.
QString pair(const QString& key, const QString& value) { return key + QLatin1Char('=') + quoted(value); }

// Picks out the pieces of a connection string that the dialog keeps in controls of their own. Only
// the text before the first '=' counts, trimmed and in upper case, so " uid =me" matches as UID.
bool isLoginKey(const QString& piece) {
    const QString key = piece.section(QLatin1Char('='), 0, 0).trimmed().toUpper();
    return key == QLatin1String("PROVIDER") || key == QLatin1String("USER ID") || key == QLatin1String("UID") ||
        key == QLatin1String("PASSWORD") || key == QLatin1String("PWD") ||
        key == QLatin1String("PERSIST SECURITY INFO");
}

} // namespace

frmDataLink::frmDataLink(const QString& path, QWidget* parent) : QDialog(parent), m_path(path) {
    setObjectName(QStringLiteral("frmDataLink"));
    // The dialog must be created with new, and a pointer to it must not be used once it has
    // closed.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(kTitle);
    setModal(false);

    cboProvider = new QComboBox(this);
    // The entries stand in the order of the Page enum, and the pages are added to the stack below
    // in that order too. An index passes between box, stack and enum unconverted, so a new
    // provider needs the same place in all three.
    cboProvider->addItems({QStringLiteral("SQLite database file"), QStringLiteral("PostgreSQL server"),
                           QStringLiteral("ODBC data source")});
    pages = new QStackedWidget(this);

    auto* sqlite = new QWidget(pages);
    auto* sqliteForm = new QFormLayout(sqlite);
    txtFile = new QLineEdit(sqlite);
    cmdBrowse = new QPushButton(QStringLiteral("..."), sqlite);
    cmdBrowse->setFixedWidth(30);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(txtFile);
    fileRow->addWidget(cmdBrowse);
    // A row of two controls gets no buddy of its own: without one the label shows its '&'.
    auto* lblFile = new QLabel(QStringLiteral("&Database file:"), sqlite);
    lblFile->setBuddy(txtFile);
    sqliteForm->addRow(lblFile, fileRow);
    pages->addWidget(sqlite);

    auto* pg = new QWidget(pages);
    auto* pgForm = new QFormLayout(pg);
    txtServer = new QLineEdit(pg);
    txtPort = new QLineEdit(pg);
    txtPort->setPlaceholderText(QStringLiteral("5432"));
    txtPort->setValidator(new QIntValidator(1, 65535, txtPort)); // a port is a number
    txtDatabase = new QLineEdit(pg);
    pgForm->addRow(QStringLiteral("&Server name:"), txtServer);
    pgForm->addRow(QStringLiteral("P&ort:"), txtPort);
    pgForm->addRow(QStringLiteral("&Database:"), txtDatabase);
    pages->addWidget(pg);

    auto* odbc = new QWidget(pages);
    auto* odbcForm = new QFormLayout(odbc);
    // Both radio buttons have the same parent, which makes them exclusive: checking one clears the
    // other.
    optDsn = new QRadioButton(QStringLiteral("Use data source &name:"), odbc);
    txtDsn = new QLineEdit(odbc);
    optDriver = new QRadioButton(QStringLiteral("Use connection &string:"), odbc);
    txtDriver = new QLineEdit(odbc);
    txtDriver->setPlaceholderText(QStringLiteral("Driver=SQLite3;Database=/path/file.db"));
    optDsn->setChecked(true);
    odbcForm->addRow(optDsn, txtDsn);
    odbcForm->addRow(optDriver, txtDriver);
    pages->addWidget(odbc);

    // A child of the dialog and not of a page, so the server and ODBC pages share one set of login
    // fields.
    m_login = new QGroupBox(QStringLiteral("Log on to the server"), this);
    auto* loginForm = new QFormLayout(m_login);
    txtUser = new QLineEdit(m_login);
    txtPassword = new QLineEdit(m_login);
    txtPassword->setEchoMode(QLineEdit::Password);
    chkSavePassword = new QCheckBox(QStringLiteral("Allow &saving password"), m_login);
    loginForm->addRow(QStringLiteral("&User name:"), txtUser);
    loginForm->addRow(QStringLiteral("&Password:"), txtPassword);
    loginForm->addRow(QString(), chkSavePassword);

    cmdTest = new QPushButton(QStringLiteral("&Test Connection"), this);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdOK->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdTest);
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);

    auto* top = new QFormLayout;
    top->addRow(QStringLiteral("P&rovider:"), cboProvider);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(pages);
    layout->addWidget(m_login);
    layout->addStretch();
    layout->addLayout(buttons);
    resize(440, 330);

    connect(cboProvider, &QComboBox::currentIndexChanged, this, [this] { providerChanged(); });
    connect(cmdBrowse, &QPushButton::clicked, this, [this] { browse(); });
    connect(cmdTest, &QPushButton::clicked, this, [this] { testConnection(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { save(); });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::close);

    try {
        loadFrom(ado::ReadDataLink(path));
    } catch (const vb::Error&) {
        // A file without a string yet: the fields start empty.
    }
    // Setting the box to the index it already has emits no signal. With an SQLite string, or none,
    // it stays at the first entry, and without this call the login group would remain visible.
    providerChanged();
}

void frmDataLink::loadFrom(const QString& text) {
    const auto value = [&](const char* key) { return ado::ConnectionStringValue(text, QLatin1String(key)); };
    // An ODBC string may use UID and PWD instead; that case below tries them only when these keys
    // gave nothing.
    QString user = value("User ID"), password = value("Password");
    switch (ado::ProviderKindOf(text)) {
        case ado::ProviderJet:
            cboProvider->setCurrentIndex(PageSqlite);
            txtFile->setText(value("Data Source"));
            break;
        case ado::ProviderSqlServer: {
            cboProvider->setCurrentIndex(PagePostgres);
            const QString server = value("Data Source").isEmpty() ? value("Server") : value("Data Source");
            // The port follows the last comma or colon: "db1,5433" has its separator at 3 and
            // splits into "db1" and "5433". Without one, sep is -1 and the whole text is the
            // server name. connectionString joins the two with a comma, so "db1:5433" is written
            // back as "db1,5433".
            const qsizetype sep = std::max(server.lastIndexOf(QLatin1Char(',')), server.lastIndexOf(QLatin1Char(':')));
            txtServer->setText(sep > 0 ? server.left(sep).trimmed() : server);
            txtPort->setText(sep > 0 ? server.mid(sep + 1).trimmed() : QString());
            txtDatabase->setText(value("Initial Catalog").isEmpty() ? value("Database") : value("Initial Catalog"));
            break;
        }
        case ado::ProviderOdbc: {
            cboProvider->setCurrentIndex(PageOdbc);
            if (user.isEmpty())
                user = value("UID");
            if (password.isEmpty())
                password = value("PWD");
            if (!value("DSN").isEmpty()) {
                optDsn->setChecked(true);
                txtDsn->setText(value("DSN"));
            } else {
                // Keeps what is left once the provider and login keys are taken out, since
                // connectionString adds those again from their own controls.
                // "Provider=MSDASQL;Driver=SQLite3;UID=me" leaves "Driver=SQLite3" here and "me"
                // as the user, which is later written as User ID.
                QStringList rest;
                for (const QString& piece : text.split(QLatin1Char(';')))
                    if (!piece.trimmed().isEmpty() && !isLoginKey(piece))
                        rest << piece.trimmed();
                optDriver->setChecked(true);
                txtDriver->setText(rest.join(QLatin1Char(';')));
            }
            break;
        }
        default: break;
    }
    txtUser->setText(user);
    txtPassword->setText(password);
    // A password found in the string had been saved, so the tick starts on and the next save keeps
    // it.
    chkSavePassword->setChecked(!password.isEmpty());
}

void frmDataLink::providerChanged() {
    pages->setCurrentIndex(cboProvider->currentIndex());
    // The SQLite string carries no login, so its fields are hidden on that page.
    m_login->setVisible(cboProvider->currentIndex() != PageSqlite);
}

QString frmDataLink::connectionString(bool withPassword) const {
    QStringList parts;
    const int page = cboProvider->currentIndex();
    // Returns before the login and Persist Security Info parts, which only the other two providers
    // get. The path is not trimmed; pair quotes it if it has outer blanks.
    if (page == PageSqlite)
        return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;") +
            pair(QStringLiteral("Data Source"), txtFile->text());
    if (page == PagePostgres) {
        QString server = txtServer->text().trimmed();
        // An empty port leaves the comma out too, so the server part is "db1" and not "db1,".
        if (!txtPort->text().trimmed().isEmpty())
            server += QLatin1Char(',') + txtPort->text().trimmed();
        parts << QStringLiteral("Provider=SQLOLEDB") << pair(QStringLiteral("Data Source"), server)
              << pair(QStringLiteral("Initial Catalog"), txtDatabase->text().trimmed());
    } else {
        parts << QStringLiteral("Provider=MSDASQL");
        // The driver text is already a list of key=value pieces and goes in whole; pair would
        // quote its semicolons and make a single value of it. When it is empty nothing is added,
        // which avoids an empty piece in the joined string.
        if (optDsn->isChecked())
            parts << pair(QStringLiteral("DSN"), txtDsn->text().trimmed());
        else if (!txtDriver->text().trimmed().isEmpty())
            parts << txtDriver->text().trimmed();
    }
    if (!txtUser->text().isEmpty())
        parts << pair(QStringLiteral("User ID"), txtUser->text());
    const bool save = chkSavePassword->isChecked();
    if ((save || withPassword) && !txtPassword->text().isEmpty())
        parts << pair(QStringLiteral("Password"), txtPassword->text());
    // Follows the tick and not withPassword, so a test string can hold the password and still say
    // False.
    parts << QStringLiteral("Persist Security Info=") + QLatin1String(save ? "True" : "False");
    return parts.join(QLatin1Char(';'));
}

void frmDataLink::browse() {
    const QString file = ui::GetOpenFileName(QStringLiteral("Select Database File"),
                                             QStringLiteral("Database files (*.db *.sqlite *.mdb)|*.db;*.sqlite;*.mdb|"
                                                            "All files (*.*)|*.*"),
                                             txtFile->text());
    // An empty result means no file was chosen, and the path already typed stays.
    if (!file.isEmpty())
        txtFile->setText(file);
}

void frmDataLink::testConnection() {
    try {
        ado::Connection test;
        // Set ahead of Open, so that the limit is in force for this attempt.
        test.setConnectionTimeout(15);
        // Uses the password as typed, ticked or not, so a login can be tried without storing it.
        test.Open(connectionString(true));
        test.Close();
        ui::MsgBox(QStringLiteral("Test connection succeeded."), ui::vbInformation, kTitle);
    } catch (const vb::Error& e) {
        ui::MsgBox(QStringLiteral("Test connection failed.\r") + e.description(), ui::vbCritical, kTitle);
    }
}

void frmDataLink::save() {
    try {
        // When writing fails, the lines after it are skipped: saved is not emitted and the dialog
        // stays open with its fields, ready for another try.
        ado::WriteDataLink(m_path, connectionString(false));
        // Emitted before close, so directly connected receivers still find the dialog and its
        // fields alive.
        emit saved();
        close();
    } catch (const vb::Error& e) {
        ui::MsgBox(e.description(), ui::vbCritical, kTitle);
    }
}

} // namespace qzWizardDB

#include "moc_frmDataLink.cpp"
