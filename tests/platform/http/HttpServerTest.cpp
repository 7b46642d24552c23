// The web host's HTTP server: requests served side by side, kept-alive connections, and
// clients that send slowly, too much or nothing, beside a normal client.
#include "platform/http/HttpServer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using namespace std::chrono_literals;

// A server on a free loopback port, serving on a thread of its own until the end of the test.
struct Running {
    explicit Running(http::Server::Handler handler, http::Options options = {})
        : server(std::move(handler), options) {
        port = server.listen("127.0.0.1", 0);
        thread = std::thread([this] { server.run(); });
    }
    ~Running() {
        server.stop();
        thread.join();
    }
    http::Server server;
    int port = -1;
    std::thread thread;
};

http::Response echo(const http::Request& r) {
    http::Response out;
    out.contentType = "text/plain";
    out.body = r.method + " " + r.target + " " + r.body;
    return out;
}

int connectTo(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    timeval limit{20, 0}; // a hang guard, not a measure
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    return fd;
}

void sendText(int fd, const std::string& text) { ASSERT_EQ(::send(fd, text.data(), text.size(), MSG_NOSIGNAL), ssize_t(text.size())); }

// One whole answer (headers and the body of its Content-Length); "" when the connection
// closed first. Bytes of the answers after it are kept for the next call on that connection.
std::string answer(int fd) {
    static std::mutex lock; // clients on many threads
    static std::map<int, std::string> following;
    std::string got;
    {
        const std::lock_guard<std::mutex> guard(lock);
        got = std::exchange(following[fd], std::string());
    }
    char chunk[4096];
    for (;;) {
        const std::size_t end = got.find("\r\n\r\n");
        if (end != std::string::npos) {
            const std::size_t at = got.find("Content-Length: ");
            const std::size_t length = at == std::string::npos ? 0 : std::stoul(got.substr(at + 16));
            if (got.size() >= end + 4 + length) {
                const std::lock_guard<std::mutex> guard(lock);
                following[fd] = got.substr(end + 4 + length);
                return got.substr(0, end + 4 + length);
            }
        }
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0)
            return got;
        got.append(chunk, std::size_t(n));
    }
}

std::string get(int port, const std::string& target) {
    const int fd = connectTo(port);
    sendText(fd, "GET " + target + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    const std::string a = answer(fd);
    ::close(fd);
    return a;
}

// The server's close is seen at once: the evictions happened before the normal answer.
bool closedByServer(int fd) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 0) <= 0)
        return false;
    // An end read, or a reset: a connection closed before its bytes were read ends so.
    char c;
    const ssize_t n = ::recv(fd, &c, 1, MSG_PEEK | MSG_DONTWAIT);
    return n == 0 || (n < 0 && errno == ECONNRESET);
}

TEST(HttpServer, KeepsAConnectionAliveAndAnswersRequestsSentBackToBack) {
    Running s(echo);
    ASSERT_GT(s.port, 0);
    const int fd = connectTo(s.port);
    sendText(fd, "GET /a HTTP/1.1\r\nHost: x\r\n\r\n");
    const std::string first = answer(fd);
    EXPECT_NE(first.find("HTTP/1.1 200 OK"), std::string::npos) << first;
    EXPECT_NE(first.find("Connection: keep-alive"), std::string::npos) << first;
    EXPECT_NE(first.find("GET /a "), std::string::npos) << first;
    // Two more on the same connection, the second sent before the first is answered.
    sendText(fd, "POST /b HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\n\r\nhelloGET /c HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    const std::string second = answer(fd);
    EXPECT_NE(second.find("POST /b hello"), std::string::npos) << second;
    const std::string third = answer(fd);
    EXPECT_NE(third.find("GET /c "), std::string::npos) << third;
    EXPECT_NE(third.find("Connection: close"), std::string::npos) << third;
    ::close(fd);
}

TEST(HttpServer, ServesRequestsSideBySide) {
    // Each request waits until four are being served at once: one at a time would never get there.
    std::mutex m;
    std::condition_variable cv;
    int inside = 0;
    bool allIn = false;
    http::Options o;
    o.workers = 4;
    Running s(
        [&](const http::Request& r) {
            std::unique_lock<std::mutex> lock(m);
            if (++inside == 4)
                allIn = true;
            cv.notify_all();
            const bool met = cv.wait_for(lock, 20s, [&] { return allIn; });
            http::Response out = echo(r);
            out.body = met ? "together" : "alone";
            return out;
        },
        o);
    std::vector<std::string> answers(4);
    std::vector<std::thread> clients;
    for (int i = 0; i < 4; ++i)
        clients.emplace_back([&, i] { answers[std::size_t(i)] = get(s.port, "/" + std::to_string(i)); });
    for (std::thread& t : clients)
        t.join();
    for (const std::string& a : answers)
        EXPECT_NE(a.find("together"), std::string::npos) << a;
}

TEST(HttpServer, HeavyRequestsWaitingOnTheirWorkersHoldUpNoOther) {
    // Two heavy requests stuck on the one heavy worker; an ordinary one is answered meanwhile.
    std::atomic<bool> release{false};
    std::atomic<int> entered{0};
    http::Options o;
    o.workers = 1;
    o.heavyWorkers = 1;
    o.heavy = [](const http::Request& r) { return r.target == "/heavy"; };
    Running s(
        [&](const http::Request& r) {
            if (r.target == "/heavy")
                ++entered;
            while (r.target == "/heavy" && !release)
                std::this_thread::sleep_for(1ms);
            return echo(r);
        },
        o);
    std::vector<std::string> heavy(2);
    std::vector<std::thread> clients;
    for (int i = 0; i < 2; ++i)
        clients.emplace_back([&, i] { heavy[std::size_t(i)] = get(s.port, "/heavy"); });
    while (entered == 0)
        std::this_thread::sleep_for(1ms);
    const std::string normal = get(s.port, "/normal");
    EXPECT_NE(normal.find("GET /normal "), std::string::npos) << normal;
    EXPECT_FALSE(release) << "answered while the heavy ones still wait";
    release = true;
    for (std::thread& t : clients)
        t.join();
    for (const std::string& a : heavy)
        EXPECT_NE(a.find("GET /heavy "), std::string::npos) << a;
}

TEST(HttpServer, IdleHalfSentConnectionsHoldUpNoNormalClient) {
    http::Options o;
    o.workers = 2;
    o.pendingPerAddress = 16;
    Running s(echo, o);
    // A hundred connections from this address, each with half a request, then left idle.
    std::vector<int> idle;
    for (int i = 0; i < 100; ++i) {
        const int fd = connectTo(s.port);
        ASSERT_GE(fd, 0);
        sendText(fd, "GET /slow HTTP/1.1\r\nHost: x\r\nX-Wait: ");
        idle.push_back(fd);
    }
    const std::string normal = get(s.port, "/normal");
    EXPECT_NE(normal.find("GET /normal "), std::string::npos) << normal;
    // Past the address's limit the oldest went; the newest are still open and waiting.
    for (std::size_t i = 0; i < idle.size(); ++i) {
        if (i < 80)
            EXPECT_TRUE(closedByServer(idle[i])) << i;
        else if (i >= 90)
            EXPECT_FALSE(closedByServer(idle[i])) << i;
    }
    for (const int fd : idle)
        ::close(fd);
}

TEST(HttpServer, RefusesWhatItCannotTakeWithAPageThatSaysWhy) {
    http::Options o;
    o.readTimeout = 300ms;
    o.maxBodyBytes = 1000;
    o.maxTargetBytes = 200;
    o.maxHeaderBytes = 2000;
    Running s(echo, o);
    const struct {
        std::string request;
        const char* status;
        const char* says;
    } cases[] = {
        // The body sent all the same: the refusal still reaches the client.
        {"POST / HTTP/1.1\r\nContent-Length: 50000\r\n\r\n" + std::string(50000, 'x'), "413",
         "body of this request is larger"},
        {"GET /" + std::string(300, 'a') + " HTTP/1.1\r\n\r\n", "414", "address of this request is longer"},
        {"GET / HTTP/1.1\r\nX: " + std::string(3000, 'a') + "\r\n\r\n", "431", "headers of this request are larger"},
        {"POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n", "411", "of a stated length"},
        {"NONSENSE\r\n\r\n", "400", "could not be read"},
        {"GET / HTTP/1.1\r\nContent-Length: x\r\n\r\n", "400", "length of the request"},
        // Half a request, then nothing: refused when its time is up.
        {"GET / HTTP/1.1\r\nHost: x\r\n", "408", "did not arrive in time"},
    };
    for (const auto& c : cases) {
        const int fd = connectTo(s.port);
        sendText(fd, c.request);
        const std::string a = answer(fd);
        EXPECT_EQ(a.rfind(std::string("HTTP/1.1 ") + c.status, 0), 0u) << c.status << ": " << a;
        EXPECT_NE(a.find(c.says), std::string::npos) << a;
        EXPECT_NE(a.find("Connection: close"), std::string::npos) << a;
        ::close(fd);
    }
    EXPECT_NE(get(s.port, "/after").find("GET /after "), std::string::npos) << "the server still serves";
}

TEST(HttpServer, StopFinishesTheRequestBeingServed) {
    std::atomic<bool> entered{false};
    std::atomic<bool> release{false};
    auto s = std::make_unique<Running>([&](const http::Request& r) {
        entered = true;
        while (!release)
            std::this_thread::sleep_for(1ms);
        return echo(r);
    });
    std::string got;
    std::thread client([&] { got = get(s->port, "/long"); });
    while (!entered)
        std::this_thread::sleep_for(1ms);
    s->server.stop();
    release = true;
    client.join();
    EXPECT_NE(got.find("GET /long "), std::string::npos) << got;
    s.reset();
}

} // namespace
