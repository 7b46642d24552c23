// POP3 replies as the mail check reads them: greeting, capabilities and STLS over a real
// loopback connection, then the message count when a log-on got through.

#include "FuzzSupport.h"
#include "OneCertificate.h"
#include "ReplyServer.h"

#include "platform/mail/CMailPop3.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::init();
    fuzz::trustOneCertificate();
    const int port = fuzz::ReplyServer::port();
    fuzz::ReplyServer::setReplies(fuzz::bytes(data, size));
    mail::CMailPop3 pop;
    if (pop.DoPopLogin(2, QStringLiteral("127.0.0.1"), port, QStringLiteral("reader"), QStringLiteral("pw"))
            .isEmpty()) {
        pop.GetPopCount();
        pop.DoPopLogout();
    }
    return 0;
}
