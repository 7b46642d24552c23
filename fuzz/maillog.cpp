// The mail protocol log: blocks of protocol lines, incoming and outgoing, with log-on
// data and known secrets masked. The first byte of each line (after the separating
// newline) says its direction: '<' from the server, anything else from the client.

#include "FuzzSupport.h"

#include "platform/mail/MailLog.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::init();
    mail::MailLog log;
    log.open(QStringLiteral("elog-fuzz.txt"));
    log.addSecret(QStringLiteral("s3cret"));
    log.addSecret(QStringLiteral("reader@example.org"));
    for (const QByteArray& block : fuzz::bytes(data, size).split('\n')) {
        if (block.isEmpty())
            continue;
        const bool incoming = block.startsWith('<');
        log.write(incoming, block.mid(1) + "\r\n");
        if (!incoming)
            log.maskOutgoing(block.mid(1));
    }
    log.close();
    return 0;
}
