// Connection files (qzTrusted.txt, plain or enciphered) as the log-on reads them, and
// the connection strings they hold as the data layer and the log-on take them apart.

#include "FuzzSupport.h"

#include "core/ConnectionFiles.h"
#include "core/SessionState.h"
#include "platform/ado/Connection.h"
#include "platform/vb/Error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::init();
    const QByteArray bytes = fuzz::bytes(data, size);
    fuzz::writeFile(QStringLiteral("qzTrusted.txt"), bytes);
    Session() = SessionState{};
    Session().gstrAppPath = fuzz::folder();
    Session().gstrSecuredFile = QStringLiteral("./qzSecured.txt");
    Session().gstrTrustedFile = QStringLiteral("./qzTrusted.txt");
    const QString conn = modMain::ChooseConnectionString();
    for (const QString& text : {conn, QString::fromUtf8(bytes)}) {
        modMain::GetProviderKind(text);
        modMain::PeerConnectionString(text);
        modMain::AppendDatabasePassword(text, QStringLiteral("p\"w"));
        // A data link named in it is read, never a database opened.
        try {
            ado::ProviderKindOf(text);
            ado::ConnectionStringValue(text, QStringLiteral("Data Source"));
            ado::ConnectionStringValue(text, QStringLiteral("Password"));
        } catch (const vb::Error&) {}
    }
    return 0;
}
