#pragma once
// A mail server on loopback that answers every connection with the bytes of the current
// input and then ends its side, so that the client reads fuzzed replies over a real socket
// exactly as from a server, and never waits for more.

#include <QByteArray>

namespace fuzz {

class ReplyServer {
public:
    // Starts listening on 127.0.0.1 (once per process); the port it listens on.
    static int port();
    // The bytes each following connection receives.
    static void setReplies(const QByteArray& replies);
};

} // namespace fuzz
