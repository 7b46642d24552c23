#pragma once
// Where the session's connection string comes from and how the connection opens.
// Sources, first found wins: "-D" on the command line, the secured file "qzSecured.txt"
// (opened with the user's name and password; a leading "ROLE" asks for an application
// role), the trusted file "qzTrusted.txt" (opened without them). Either file may hold
// its text enciphered. A packaged application's database password is appended.

#include <QString>

namespace ado {
class Connection;
}

namespace modMain {

// 1 when the text names ".JET.", then 2 for "SQLOLEDB", then 3 for "MSDASQL" (a later
// match wins), each without regard to case; 0 otherwise.
int GetProviderKind(const QString& connectionString);

// Chooses the connection string as the session state says (gstrStartConn, the two
// files, the package's database password; a server string not secured gets the server
// user's password from QZ_DB_PASSWORD), sets gbSecure, gbAppRole, gstrDbPassword
// and gstrConn, and returns it. Neither file present: a message naming both files and
// the application folder, and "" is returned.
QString ChooseConnectionString();

// The connection string with ";Jet OLEDB:Database Password=" and the password in
// double quotes (inner double quotes doubled) appended; the ";" is left out when the
// string already ends in one.
QString AppendDatabasePassword(const QString& connectionString, const QString& password);

// A database server's connection string (PostgreSQL or ODBC) with ";Password=" and the
// password in double quotes appended, so that it wins over one the string holds; a file's
// string, or an empty password, leaves the string as it is.
QString AppendServerPassword(const QString& connectionString, const QString& password);

// Opens `connection` by gbSecure and gbAppRole: trusted without user and password
// (30-second time-out); secured with them; with a role as that role, whose password
// the user gives (no role on a database file). A connection string carrying
// ";Integrated Security=SSPI" opens a server database as the operating-system user,
// whom the server recognises by the local socket, with no password. Failures show
// "Connection Error." with the reason; the caller reads the outcome from State().
void OpenDatabaseConnection(ado::Connection& connection, const QString& connectionString, const QString& userName,
                            const QString& password);

// The string a server connection with integrated security really opens with: no user
// or password keys, and a local host reached through the server's socket folder.
QString PeerConnectionString(const QString& connectionString);

} // namespace modMain
