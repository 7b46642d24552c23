#pragma once
// The bulk mailer's library-wide state (one set per loaded library, written by every
// CEMail object and read by the one window) and the two column readers through which the
// window and the send run read every value.

#include <QString>

namespace ado {
class Field;
class Recordset;
} // namespace ado

namespace modEMail {

struct LibrarySettings {
    bool IsRunning = false; // true once an object is made; false when the window unloads
    QString strConn;
    QString User; // with Password, used only when Secure
    QString Password;
    bool Secure = false;
    QString ParamOne; // the mailing-list number
    QString CompanyName;
    QString ParamTwo;
    QString DisplayName;
};

LibrarySettings& Settings();

// The column's value as text; the default for a missing recordset (nullptr), the end of
// the rows, Null or "". An unknown column throws vb::Error to the caller.
QString ReadStringValue(const ado::Recordset* rs, const QString& column, const QString& defaultValue);
// The column's value as a 32-bit whole number; the default also for 0. An unknown column
// or a value that does not convert throws vb::Error to the caller.
qint32 ReadLongValue(const ado::Recordset* rs, const QString& column, qint32 defaultValue);
// The same rules on a field handle got once for a walk over many rows (no look-up by
// name per row); its recordset must stand on a row.
QString ReadStringValue(const ado::Field& field, const QString& defaultValue);
qint32 ReadLongValue(const ado::Field& field, qint32 defaultValue);

// The title of the library's boxes.
inline QString Title() { return QStringLiteral("qzEMail"); }
// A box with an OK button only and no icon, titled "qzEMail".
void ShowMessage(const QString& text);

} // namespace modEMail
