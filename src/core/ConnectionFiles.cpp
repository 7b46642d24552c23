/*
 * Chooses the connection string for the session and opens the database with it.
 * ChooseConnectionString takes the string from the command line, the secured file or the trusted
 * file, in that order, adds passwords and stores the result in the session. It also sets gbSecure,
 * gbAppRole and gstrDbPassword, which OpenDatabaseConnection reads to pick the way of logging on
 * and to mask secrets, so it must run first. Files are read through one routine that refuses
 * unusable content with a message and returns an empty string. A failed open is likewise shown to
 * the user and not thrown.
 */
#include "core/ConnectionFiles.h"

#include "core/CChgDirToApp.h"
#include "core/CEncr.h"
#include "core/CommandLine.h"
#include "core/FileHelpers.h"
#include "core/PackageInfo.h"
#include "core/SessionState.h"
#include "core/StartUp.h"
#include "platform/ado/Connection.h"
#include "platform/crypt/Cipher.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/Error.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace modMain {

namespace {

// A connection string is short; anything far larger is not one, and reading it whole
// would only hold up the log-on.
constexpr qint64 kMaxConnectionFile = 64 * 1024;

// A text of one character or none counts as plain, so it is never handed to DecryptText but judged
// by incompleteReason.
bool isPlain(const QString& text) {
    return text.size() <= 1 || text.contains(QLatin1String("PROVIDER="), Qt::CaseInsensitive);
}

void refuseConnectionFile(const QString& path, const QString& why) {
    ui::MsgBox(QStringLiteral("The connection file ") + QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()) +
                   QStringLiteral(" cannot be used:\r") + why,
               ui::vbCritical, ProgramName());
}

// Why an enciphered connection file gave no text.
QString undecipheredReason(const QString& text) {
    if (!cipher::looksEnciphered(text)) {
        if (cipher::startsEnciphered(text))
            return QStringLiteral("it begins as an enciphered connection string but is damaged: it holds "
                                  "characters that no enciphered text holds (a line break, a blank or a sign).");
        return QStringLiteral("it holds neither a connection string (\"Provider=...\") nor an enciphered one.");
    }
    const QString key = QDir::toNativeSeparators(cipher::keyFile());
    // A missing key file is named as the cause only for text without the qzp1 prefix; text with it
    // gets the general reason below.
    if (!text.startsWith(QLatin1String("qzp1")) && !QFileInfo::exists(cipher::keyFile()))
        return QStringLiteral("it is enciphered, and this installation's key file ") + key +
            QStringLiteral(" is missing.");
    return QStringLiteral("it does not decipher with this installation's key file ") + key +
        QStringLiteral(": it was enciphered on another installation, or it is damaged.");
}

// Why a connection string read from a file cannot open what its writer meant, "" when it
// may: a file cut short loses the end of the string, often the database it names.
QString incompleteReason(const QString& text) {
    // The role marker stands directly before the string, as in ROLEProvider=..., and has to go
    // before the provider can be read.
    const QString conn = text.left(4).compare(QLatin1String("ROLE"), Qt::CaseInsensitive) == 0 ? text.mid(4) : text;
    try {
        switch (ado::ProviderKindOf(conn)) {
            case ado::ProviderJet:
                if (ado::ConnectionStringValue(conn, QStringLiteral("Data Source")).trimmed().isEmpty())
                    return QStringLiteral("it names no database file (\"Data Source=...\"); it may have been cut "
                                          "short.");
                return QString();
            case ado::ProviderOther:
                // Called only for the error it raises on a malformed string; the catch below then
                // gives a more exact reason than an unknown provider.
                ado::ConnectionStringValue(conn, QStringLiteral("Provider")); // raises for a broken string
                return QStringLiteral("it names no provider this program knows (\"Provider=...\"); it may have "
                                      "been cut short.");
            default: return QString();
        }
    } catch (const vb::Error& e) {
        return QStringLiteral("it holds no whole connection string (") + e.description() +
            QStringLiteral("); it may have been cut short.");
    }
}

// A connection file's text, deciphered when it is not plain; "" after a message naming
// the file when it is empty, too large, unreadable or does not decipher.
QString readConnectionFile(const QString& path) {
    // The size is checked before reading, so an oversized file is never loaded; exactly 65536
    // bytes is still accepted.
    const qint64 size = QFileInfo(path).size();
    if (size > kMaxConnectionFile) {
        refuseConnectionFile(path, QStringLiteral("it holds %1 bytes; a connection file holds at most %2.")
                                       .arg(size)
                                       .arg(kMaxConnectionFile));
        return QString();
    }
    QString text;
    try {
        text = ReadTextFileLines(path);
    } catch (const vb::Error& e) {
        refuseConnectionFile(path, QStringLiteral("it cannot be read (") + e.description() + QStringLiteral(")."));
        return QString();
    }
    if (text.trimmed().isEmpty()) {
        refuseConnectionFile(path, QStringLiteral("it is empty."));
        return QString();
    }
    if (isPlain(text)) {
        // An enciphered text cut short does not decipher; a plain one must be checked.
        if (const QString why = incompleteReason(text); !why.isEmpty()) {
            refuseConnectionFile(path, why);
            return QString();
        }
        return text;
    }
    const QString plain = DecryptText(text);
    if (plain.isEmpty())
        refuseConnectionFile(path, undecipheredReason(text));
    return plain;
}

bool hasIntegratedSecurity(const QString& connectionString) {
    // The leading semicolon is part of the pattern, so the pair is found only after another one;
    // blanks around the equals sign and letter case do not matter.
    static const QRegularExpression marker(QStringLiteral(";\\s*Integrated Security\\s*=\\s*SSPI"),
                                           QRegularExpression::CaseInsensitiveOption);
    return marker.match(connectionString).hasMatch();
}

// The reason of a failed open, never showing a secret that was passed in.
QString safeDescription(QString text, const QStringList& secrets) {
    // Secrets of one character or none are passed over: replacing an empty string would put
    // asterisks between all characters, and a one-letter password would blank out that letter
    // throughout the message.
    for (const QString& secret : secrets)
        if (secret.size() > 1)
            text.replace(secret, QStringLiteral("***"));
    return text;
}

} // namespace

int GetProviderKind(const QString& connectionString) {
    const auto names = [&](const char* what) {
        return connectionString.contains(QLatin1String(what), Qt::CaseInsensitive);
    };
    // The tests run in sequence and the last match wins, so a string naming both SQLOLEDB and
    // MSDASQL gives 3. The result is 0 when none of the names occurs.
    int kind = 0;
    if (names(".JET."))
        kind = 1;
    if (names("SQLOLEDB"))
        kind = 2;
    if (names("MSDASQL"))
        kind = 3;
    return kind;
}

namespace {
// The string with "key" = the value in double quotes (inner ones doubled) appended.
QString appendQuotedPair(const QString& connectionString, const QString& key, const QString& value) {
    // Doubling keeps a quote in the value from ending it early: the value a"b is appended as
    // key="a""b"; with a semicolon in front unless the string already ends in one.
    QString quoted = value;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    // No second ";" after one that ends the string: the empty pair would hide the key.
    const bool ended = connectionString.trimmed().endsWith(QLatin1Char(';'));
    return connectionString + (ended ? QString() : QStringLiteral(";")) + key + QStringLiteral("=\"") + quoted +
        QStringLiteral("\";");
}
} // namespace

QString AppendDatabasePassword(const QString& connectionString, const QString& password) {
    return appendQuotedPair(connectionString, QStringLiteral("Jet OLEDB:Database Password"), password);
}

QString AppendServerPassword(const QString& connectionString, const QString& password) {
    const ado::ProviderKind kind = ado::ProviderKindOf(connectionString);
    if (password.isEmpty() || (kind != ado::ProviderSqlServer && kind != ado::ProviderOdbc))
        return connectionString;
    return appendQuotedPair(connectionString, QStringLiteral("Password"), password);
}

QString ChooseConnectionString() {
    SessionState& s = Session();
    CChgDirToApp().ChgDirTo(s.gstrAppPath);
    // Reset first, since only a secured file starting with ROLE sets it and an earlier choice may
    // have left it true.
    s.gbAppRole = false;
    QString conn;
    if (!s.gstrStartConn.isEmpty()) {
        conn = s.gstrStartConn;
        s.gbSecure = false;
    } else if (FileExists(s.gstrSecuredFile)) {
        s.gbSecure = true;
        // Once the secured file exists there is no falling back to the trusted one: if it is
        // refused, the text is empty and the choice goes on with that.
        conn = readConnectionFile(s.gstrSecuredFile);
        if (conn.size() > 4 && conn.left(4).compare(QLatin1String("ROLE"), Qt::CaseInsensitive) == 0) {
            conn.remove(0, 4);
            s.gbAppRole = true;
        }
    } else {
        s.gbSecure = false;
        if (FileExists(s.gstrTrustedFile)) {
            conn = readConnectionFile(s.gstrTrustedFile);
        } else {
            ui::MsgBox(QStringLiteral("Can not find ") + s.gstrTrustedFile + QStringLiteral(" or ") +
                           s.gstrSecuredFile + QStringLiteral(".\rCurrent Directory Is ") +
                           QDir::toNativeSeparators(s.gstrAppPath),
                       ui::vbOKOnly, ProgramName());
        }
    }
    // A server user's password never stands on the command line (every user of the machine
    // could read it there): it comes from the environment, as for the sibling programs.
    if (!s.gbSecure)
        conn = AppendServerPassword(conn, qEnvironmentVariable("QZ_DB_PASSWORD"));
    // Cleared so that a password from an earlier choice does not stay in the session when no
    // package password applies now.
    s.gstrDbPassword.clear();
    if (s.goPackage && s.goPackage->IsLoaded() && !s.goPackage->strPackagePass().isEmpty()) {
        // The deciphered password is also kept in the session, where OpenDatabaseConnection finds
        // it to mask it in error texts.
        s.gstrDbPassword = CEncr().DecryptString(s.goPackage->strPackagePass());
        conn = AppendDatabasePassword(conn, s.gstrDbPassword);
    }
    s.gstrConn = conn;
    return conn;
}

// Rewrites a string for a log-on as the operating-system user: credential pairs are dropped,
// SERVER becomes Data Source, a local server name becomes the socket folder, and the other pairs
// keep their order and text.
QString PeerConnectionString(const QString& connectionString) {
    static const QStringList dropped = {QStringLiteral("USER ID"), QStringLiteral("UID"), QStringLiteral("PASSWORD"),
                                        QStringLiteral("PWD"), QStringLiteral("INTEGRATED SECURITY")};
    QStringList kept;
    for (const QString& pair : connectionString.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const qsizetype eq = pair.indexOf(QLatin1Char('='));
        const QString key = pair.left(eq).trimmed().toUpper();
        if (dropped.contains(key))
            continue;
        if (key == QLatin1String("DATA SOURCE") || key == QLatin1String("SERVER")) {
            QString server = pair.mid(eq + 1).trimmed(), port;
            const qsizetype sep = server.lastIndexOf(QRegularExpression(QStringLiteral("[,:]")));
            // The last comma or colon splits off the port together with its sign: localhost,5433
            // gives server localhost and port ,5433, and becomes Data
            // Source=/var/run/postgresql,5433 when PGHOST names no folder.
            if (sep > 0) {
                port = server.mid(sep);
                server = server.left(sep).trimmed();
            }
            static const QStringList local = {QString(), QStringLiteral("(local)"), QStringLiteral("."),
                                              QStringLiteral("localhost"), QStringLiteral("127.0.0.1")};
            if (local.contains(server.toLower())) {
                const QString pgHost = qEnvironmentVariable("PGHOST");
                // PGHOST counts only when it begins with a slash, that is, when it is a socket
                // folder; a host name there is ignored.
                server = pgHost.startsWith(QLatin1Char('/')) ? pgHost : QStringLiteral("/var/run/postgresql");
            }
            kept << QStringLiteral("Data Source=") + server + port;
            continue;
        }
        kept << pair;
    }
    return kept.join(QLatin1Char(';'));
}

void OpenDatabaseConnection(ado::Connection& connection, const QString& connectionString, const QString& userName,
                            const QString& password) {
    SessionState& s = Session();
    // The flag survives only if the string has the pair in this exact spelling and case, directly
    // after a semicolon.
    if (s.gbSSPI && !connectionString.contains(QLatin1String(";Integrated Security=SSPI")))
        s.gbSSPI = false;
    const int kind = GetProviderKind(connectionString);
    try {
        if (kind == 2 && hasIntegratedSecurity(connectionString)) {
            // The operating system has authenticated this user; the server checks the
            // same identity on its local socket.
            if (!s.gbSecure)
                connection.setConnectionTimeout(30);
            // The userName and password arguments are not used to log on here; the account name
            // goes along with an empty password.
            connection.Open(PeerConnectionString(connectionString), GetWindowsUserName(), QString());
        } else if (!s.gbSecure) {
            connection.setConnectionTimeout(30);
            connection.Open(connectionString, QString(), QString());
        } else if (s.gbAppRole) {
            // Raised inside the try, so the user sees this text in the same box as a failed open.
            if (kind == 1)
                throw vb::Error(3251,
                                QStringLiteral("An application role needs a database server; "
                                               "a database file has no roles."));
            // The role logs on itself with its password.
            connection.Open(connectionString, userName, password);
        } else {
            connection.Open(connectionString, userName, password);
        }
    } catch (const std::exception& e) {
        const auto* error = dynamic_cast<const vb::Error*>(&e);
        const QString reason = error ? error->description() : QString::fromUtf8(e.what());
        // Where the server wanted its own user's password, say where that comes from.
        const bool serverPassword = !s.gbSecure && (kind == 2 || kind == 3) &&
            reason.contains(QLatin1String("password"), Qt::CaseInsensitive);
        // The function returns normally after this box, so a caller has to look at the connection
        // itself to learn whether it opened.
        ui::MsgBox(QStringLiteral("Connection Error.\r") +
                       safeDescription(reason, {password, s.gstrDbPassword, connectionString,
                                                qEnvironmentVariable("QZ_DB_PASSWORD")}) +
                       (serverPassword ? QStringLiteral("\rThe database server's user password is read from "
                                                        "QZ_DB_PASSWORD.")
                                       : QString()),
                   ui::vbExclamation, userName);
    }
}

} // namespace modMain
