#pragma once
// The connection helper of the generated web site's server pages, created by name as
// "qzWeb.clsDb".

#include "platform/ado/Connection.h"

#include <QMetaType>
#include <QObject>
#include <QString>
#include <QVariant>

namespace web {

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
