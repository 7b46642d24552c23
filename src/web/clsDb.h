#pragma once
// The connection helper of the generated web site's server pages, created by name as
// "qzWeb.clsDb".

#include "platform/ado/Connection.h"

#include <QMetaType>
#include <QObject>
#include <QString>
#include <QVariant>

#include <exception>

namespace web {

// True when the database itself failed (its link, a new connection, a wait that ran out)
// rather than refusing the statement asked of it: what was read is not all there is.
bool DatabaseFailed(const std::exception& e);

class clsDb : public QObject {
    Q_OBJECT
public:
    // Opens strConnect, waiting at most 10 seconds. "" on success, the connection then in
    // objCurConn (an ado::Connection, the caller's to close); otherwise the provider's
    // message, objCurConn left as it was.
    Q_INVOKABLE QString OpenDbConnection(QVariant& objCurConn, const QString& strConnect);
};

} // namespace web

Q_DECLARE_METATYPE(ado::Connection)
