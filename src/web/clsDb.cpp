#include "web/clsDb.h"

#include <exception>

namespace web {

QString clsDb::OpenDbConnection(QVariant& objCurConn, const QString& strConnect) {
    try {
        ado::Connection c;
        c.setConnectionTimeout(10);
        c.Open(strConnect, QString(), QString());
        objCurConn = QVariant::fromValue(c);
        return {};
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
}

} // namespace web

#include "moc_clsDb.cpp"
