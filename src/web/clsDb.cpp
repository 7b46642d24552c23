/*
 * Opens ADO connections for server pages, handing errors back as text, and sorts caught exceptions
 * into failures of the database itself and everything else.
 */
#include "web/clsDb.h"

#include "platform/ado/Backend.h"
#include "platform/vb/Error.h"

namespace web {

bool DatabaseFailed(const std::exception& e) {
    // Decided by type and number, not by message: an exception that is no vb::Error gives false,
    // whatever its text says.
    const auto* error = dynamic_cast<const vb::Error*>(&e);
    if (!error)
        return false;
    switch (error->number()) {
        case ado::detail::ErrConnectionLost:
        case ado::detail::ErrConnectionLostUnsure:
        case ado::detail::ErrOpen:
        case ado::detail::ErrWaitStopped:
        case ado::detail::ErrStillWaiting: return true;
        default: return false;
    }
}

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
