/*
 * Sends each loopback connection the byte array last set, then ends the sending side. One detached
 * thread accepts clients and gives each its own thread. The array is shared under a mutex, so set
 * it before the client connects.
 */
#include "ReplyServer.h"

#include <QMutex>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace fuzz {
namespace {

QMutex g_mutex;
QByteArray g_replies;

void serve(int client) {
    QByteArray replies;
    {
        // Copying under the lock keeps a slow client from blocking setReplies.
        QMutexLocker lock(&g_mutex);
        replies = g_replies;
    }
    for (qsizetype sent = 0; sent < replies.size();) {
        // A send may take only part of the bytes; MSG_NOSIGNAL makes a closed peer an error
        // instead of a fatal SIGPIPE.
        const ssize_t n = ::send(client, replies.constData() + sent, size_t(replies.size() - sent), MSG_NOSIGNAL);
        if (n <= 0)
            break;
        sent += n;
    }
    ::shutdown(client, SHUT_WR);
    // Read what the client still says until it closes, a second at most.
    char buffer[4096];
    pollfd p{client, POLLIN, 0};
    // Closing with unread input could reset the connection and lose replies.
    while (::poll(&p, 1, 1000) > 0 && ::recv(client, buffer, sizeof buffer, 0) > 0) {}
    ::close(client);
}

int listenOnce() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    // Port 0 lets the kernel choose; getsockname fetches its choice.
    if (s < 0 || ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(s, 16) != 0 ||
        ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) != 0)
        std::abort();
    std::thread([s] {
        for (;;) {
            const int client = ::accept(s, nullptr, nullptr);
            if (client >= 0)
                std::thread(serve, client).detach();
        }
    }).detach();
    return ntohs(a.sin_port);
}

} // namespace

int ReplyServer::port() {
    static const int p = listenOnce();
    return p;
}

void ReplyServer::setReplies(const QByteArray& replies) {
    QMutexLocker lock(&g_mutex);
    g_replies = replies;
}

} // namespace fuzz
