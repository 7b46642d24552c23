// The web host's HTTP server: requests served side by side, kept-alive connections, clients
// that send or read slowly or never beside a normal client, refusals, and more whole
// requests at once than the site takes.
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
using namespace std::string_literals;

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

// A connection to the server; `receiveBuffer` > 0 makes the socket's own buffer that small;
// `from` is the loopback address it comes from.
int connectTo(int port, int receiveBuffer = 0, const char* from = nullptr) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (receiveBuffer > 0)
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    if (from) {
        sockaddr_in local{};
        local.sin_family = AF_INET;
        ::inet_pton(AF_INET, from, &local.sin_addr);
        if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
            ::close(fd);
            return -1;
        }
    }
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

std::mutex followingLock; // clients on many threads
std::map<int, std::string> following; // bytes read past an answer, by connection

// What was read past the last answer on the connection, taken.
std::string leftOver(int fd) {
    const std::lock_guard<std::mutex> guard(followingLock);
    return std::exchange(following[fd], std::string());
}

// One whole answer (headers and the body of its Content-Length); "" when the connection
// closed first. Bytes of the answers after it are kept for the next call on that connection.
std::string answer(int fd) {
    std::string got = leftOver(fd);
    char chunk[4096];
    for (;;) {
        const std::size_t end = got.find("\r\n\r\n");
        if (end != std::string::npos) {
            const std::size_t at = got.find("Content-Length: ");
            const std::size_t length = at == std::string::npos ? 0 : std::stoul(got.substr(at + 16));
            if (got.size() >= end + 4 + length) {
                const std::lock_guard<std::mutex> guard(followingLock);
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
    leftOver(fd); // nothing of it for a later connection given the same number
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
    EXPECT_EQ(first.rfind("HTTP/1.1 200 OK", 0), 0u) << first;
    EXPECT_EQ(first.find("Connection: close"), std::string::npos) << first;
    EXPECT_NE(first.find("GET /a "), std::string::npos) << first;
    // Two more on the same connection, the second sent before the first is answered.
    sendText(fd, "POST /b?x=%41 HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\n\r\nhelloGET /c HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    const std::string second = answer(fd);
    EXPECT_NE(second.find("POST /b?x=%41 hello"), std::string::npos) << "the target as sent: " << second;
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

// One worker, held by a request of one sender while that sender asks three more and two
// others ask one each: the others are taken up before the first sender's second.
TEST(HttpServer, TakesUpTheSendersInTurn) {
    http::Options o;
    o.workers = 1;
    std::atomic<int> dispatched{0};
    o.sender = [&](const http::Request& r) {
        ++dispatched;
        return r.peer;
    };
    std::atomic<bool> release{false};
    std::mutex lock;
    std::vector<std::string> served;
    Running s(
        [&](const http::Request& r) {
            while (r.target == "/held" && !release)
                std::this_thread::sleep_for(1ms);
            const std::lock_guard<std::mutex> guard(lock);
            served.push_back(r.peer + r.target);
            return echo(r);
        },
        o);
    std::vector<int> fds;
    // Each request is at the workers' door before the next is sent: the order of arrival is known.
    const auto ask = [&](const char* from, const std::string& target) {
        const int before = dispatched;
        fds.push_back(connectTo(s.port, 0, from));
        ASSERT_GE(fds.back(), 0);
        sendText(fds.back(), "GET " + target + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
        while (dispatched == before)
            std::this_thread::sleep_for(1ms);
    };
    ask("127.0.0.2", "/held");
    for (const char* target : {"/a1", "/a2", "/a3"})
        ask("127.0.0.2", target);
    ask("127.0.0.3", "/b");
    // The one library thread queued /b before it took up /c.
    ask("127.0.0.4", "/c");
    release = true;
    for (const int fd : fds) {
        EXPECT_EQ(answer(fd).rfind("HTTP/1.1 200", 0), 0u);
        leftOver(fd);
        ::close(fd);
    }
    const std::vector<std::string> order{"127.0.0.2/held", "127.0.0.3/b", "127.0.0.4/c",
                                         "127.0.0.2/a1",   "127.0.0.2/a2", "127.0.0.2/a3"};
    EXPECT_EQ(served, order);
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

TEST(HttpServer, ClientsThatSendOrReadSlowlyOrNeverHoldUpNoNormalClient) {
    // One worker, and answers far larger than the slow clients' sockets take: a worker that
    // wrote them itself would wait on the first client that does not read.
    http::Options o;
    o.workers = 1;
    o.timeout = 60s; // nothing is closed for being slow while the normal client is served
    std::atomic<int> bigServed{0};
    Running s(
        [&](const http::Request& r) {
            http::Response out = echo(r);
            if (r.target == "/big") {
                out.body.assign(8 << 20, 'b');
                ++bigServed;
            }
            return out;
        },
        o);
    std::vector<int> others;
    for (int i = 0; i < 100; ++i) { // half a request each, then nothing
        others.push_back(connectTo(s.port));
        sendText(others.back(), "GET /slow HTTP/1.1\r\nHost: x\r\nX-Wait: ");
    }
    for (int i = 0; i < 3; ++i) { // a large answer each, never read
        others.push_back(connectTo(s.port, 4096));
        sendText(others.back(), "GET /big HTTP/1.1\r\nHost: x\r\n\r\n");
    }
    for (int i = 0; i < 3; ++i) { // a large answer each, a few bytes of it read
        others.push_back(connectTo(s.port, 4096));
        sendText(others.back(), "GET /big HTTP/1.1\r\nHost: x\r\n\r\n");
        char some[16];
        ASSERT_GT(::recv(others.back(), some, sizeof some, 0), 0);
    }
    const int fd = connectTo(s.port);
    for (int i = 0; i < 20; ++i) {
        sendText(fd, "GET /normal" + std::to_string(i) + " HTTP/1.1\r\nHost: x\r\n\r\n");
        const std::string a = answer(fd);
        ASSERT_NE(a.find("GET /normal" + std::to_string(i) + " "), std::string::npos) << i << ": " << a;
    }
    EXPECT_EQ(bigServed, 6) << "every large answer made, none of them read whole";
    for (const int other : others)
        EXPECT_FALSE(closedByServer(other));
    ::close(fd);
    for (const int other : others)
        ::close(other);
}

TEST(HttpServer, RefusesWhatItCannotTakeWithAPageThatSaysWhy) {
    http::Options o;
    o.timeout = 60s; // every refusal below comes at once, not at a time-out
    o.maxBodyBytes = 1000;
    o.maxTargetBytes = 200;
    o.maxHeaderBytes = 2000;
    Running s(echo, o);
    const std::string smuggled = "GET /smuggled HTTP/1.1\r\nHost: x\r\n\r\n";
    const struct {
        std::string request;
        const char* status; // "": the connection closed with no answer
        const char* says;
        bool twice = false; // the library's own answer, its status line and headers sent twice
    } cases[] = {
        // The body sent all the same: the refusal still reaches the client.
        {"POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 50000\r\n\r\n" + std::string(50000, 'x'), "413",
         "body of this request is larger"},
        // More than the sockets between hold: the server reads it to its end before the refusal.
        {"POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 10000000\r\n\r\n" + std::string(10000000, 'x'), "413",
         "body of this request is larger"},
        {"GET /" + std::string(300, 'a') + " HTTP/1.1\r\nHost: x\r\n\r\n", "414", "address of this request is longer"},
        {"GET / HTTP/1.1\r\nHost: x\r\nX: " + std::string(3000, 'a') + "\r\n\r\n", "431",
         "headers of this request are larger"},
        {"POST / HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n", "411", "of a stated length"},
        {"POST / HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\nContent-Length: 3\r\n\r\nabc", "411",
         "of a stated length"},
        // Behind a proxy that takes the other length, the rest of the body would be a
        // request of its own.
        {"POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 3\r\nContent-Length: 40\r\n\r\nabc" + smuggled, "400",
         "two different lengths"},
        {"GET / HTTP/1.1\r\nHost: x\r\nContent-Length: x\r\n\r\n", "400", "", true},
        // White space before a header's colon: a proxy that reads the spaced name splits the
        // stream elsewhere. The library refuses it itself.
        {"POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 4\r\nTransfer-Encoding : chunked\r\n\r\n0\r\n\r\n" + smuggled,
         "400", ""},
        {"POST / HTTP/1.1\r\nHost: x\r\nContent-Length : 5\r\n\r\nhello" + smuggled, "400", ""},
        {"POST / HTTP/1.1\r\nHost: x\r\nContent-Length\t: 5\r\n\r\nhello" + smuggled, "400", ""},
        {"GET / HTTP/1.1\r\n Host: x\r\n\r\n", "400", ""},
        // A folded line, and a name no header has.
        {"POST / HTTP/1.1\r\nHost: x\r\nContent-Length:\r\n 5\r\n\r\nhello" + smuggled, "400", "not written as HTTP asks"},
        {"GET / HTTP/1.1\r\nHost: x\r\nX-A: one\r\n\ttwo\r\n\r\n", "400", "not written as HTTP asks"},
        {"GET / HTTP/1.1\r\nHost: x\r\nX(a): b\r\n\r\n", "400", "not written as HTTP asks"},
        // The site named once on HTTP/1.1.
        {"GET / HTTP/1.1\r\n\r\n", "400", "one Host header"},
        {"GET / HTTP/1.1\r\nHost: x\r\nHost: y\r\n\r\n", "400", "one Host header"},
        {"GET / HTTP/1.0\r\nHost: x\r\nhost: y\r\n\r\n", "400", "one Host header"},
        // A request line of two spaces in a row.
        {"GET  / HTTP/1.1\r\nHost: x\r\n\r\n", "400", "not written as HTTP asks"},
        {"GET /  HTTP/1.1\r\nHost: x\r\n\r\n", "400", "not written as HTTP asks"},
        // A NUL in the request line, as sent: the line is not cut short there and served.
        {"GET /login.asp\0.txt HTTP/1.1\r\nHost: x\r\n\r\n"s, "400", "no request may hold"},
        {"GET /?a=b\0c HTTP/1.1\r\nHost: x\r\n\r\n"s, "400", "no request may hold"},
        {"GE\0T / HTTP/1.1\r\nHost: x\r\n\r\n"s, "400", "no request may hold"},
        {"GET / HTTP/7.0\r\n\r\n", "505", ""},
        {"NONSENSE\r\n\r\n", "", ""},
        {std::string("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03\r\n\r\n", 15), "", ""},
    };
    for (const auto& c : cases) {
        const int fd = connectTo(s.port);
        sendText(fd, c.request);
        const std::string a = answer(fd);
        if (*c.status) {
            EXPECT_EQ(a.rfind(std::string("HTTP/1.1 ") + c.status, 0), 0u) << c.status << ": " << a;
            EXPECT_NE(a.find(c.says), std::string::npos) << a;
            EXPECT_NE(a.find("Connection: close"), std::string::npos) << a;
            EXPECT_EQ(a.find("smuggled"), std::string::npos) << a;
            EXPECT_EQ(a.find("\nHTTP/1.1 ") != std::string::npos, c.twice) << c.request.substr(0, 60) << ": " << a;
        }
        // Nothing else comes, and the connection ends.
        std::string rest = leftOver(fd);
        char chunk[4096];
        ssize_t n;
        while ((n = ::recv(fd, chunk, sizeof chunk, 0)) > 0)
            rest.append(chunk, std::size_t(n));
        EXPECT_TRUE(n == 0 || errno == ECONNRESET) << c.request.substr(0, 40) << ": not closed";
        if (!c.twice) // one answer, and nothing after it
            EXPECT_EQ(rest, "") << c.request.substr(0, 60);
        ::close(fd);
    }
    EXPECT_NE(get(s.port, "/after").find("GET /after "), std::string::npos) << "the server still serves";
    // HTTP/1.0 names no site of its own; a folded-looking value of tabs and spaces within its line is a value.
    const int fd = connectTo(s.port);
    sendText(fd, "GET /old HTTP/1.0\r\nX-A: one \t two\r\n\r\n");
    EXPECT_EQ(answer(fd).rfind("HTTP/1.1 200", 0), 0u);
    ::close(fd);
}

TEST(HttpServer, AnswersEveryWholeRequestWhenMoreWaitThanItTakes) {
    // 250 requests from one address at once, on one worker held by the first: 1 served and
    // 10 waiting get their page, every other one a 503 at once.
    http::Options o;
    o.workers = 1;
    o.maxWaiting = 10;
    std::mutex m;
    std::condition_variable cv;
    bool release = false;
    int busyAnswers = 0;
    Running s(
        [&](const http::Request& r) {
            std::unique_lock<std::mutex> lock(m);
            cv.wait_for(lock, 20s, [&] { return release; });
            return echo(r);
        },
        o);
    constexpr int kRequests = 250;
    std::vector<std::string> answers(kRequests);
    std::vector<std::thread> clients;
    for (int i = 0; i < kRequests; ++i)
        clients.emplace_back([&, i] {
            std::string a = get(s.port, "/" + std::to_string(i));
            const std::lock_guard<std::mutex> guard(m);
            if (a.rfind("HTTP/1.1 503", 0) == 0 && ++busyAnswers == kRequests - 11)
                cv.notify_all();
            answers[std::size_t(i)] = std::move(a);
        });
    {
        std::unique_lock<std::mutex> lock(m);
        EXPECT_TRUE(cv.wait_for(lock, 20s, [&] { return busyAnswers == kRequests - 11; }))
            << "503s before the worker is free: " << busyAnswers;
        release = true;
        cv.notify_all();
    }
    for (std::thread& t : clients)
        t.join();
    int served = 0, busy = 0;
    for (const std::string& a : answers) {
        if (a.rfind("HTTP/1.1 200", 0) == 0)
            ++served;
        else if (a.rfind("HTTP/1.1 503", 0) == 0 && a.find("more requests waiting") != std::string::npos)
            ++busy;
        else
            ADD_FAILURE() << "neither served nor refused: " << a.substr(0, 200);
    }
    EXPECT_EQ(served, 11);
    EXPECT_EQ(busy, kRequests - 11);
}

// One connection past the limit of its address, and one past the limit in all: each has its
// request answered 503 with Retry-After, and is closed.
TEST(HttpServer, TellsAConnectionPastEachLimitToComeAgain) {
    http::Options o;
    o.connectionsPerAddress = 3;
    o.connections = 5;
    const struct {
        std::vector<const char*> held; // open, idle, before the one past
        const char* past;
    } cases[] = {
        {{"127.0.0.1", "127.0.0.1", "127.0.0.1"}, "127.0.0.1"},
        {{"127.0.0.1", "127.0.0.1", "127.0.0.2", "127.0.0.2", "127.0.0.3"}, "127.0.0.4"},
    };
    for (const auto& c : cases) {
        Running s(echo, o);
        std::vector<int> held;
        for (const char* from : c.held) {
            held.push_back(connectTo(s.port, 0, from));
            ASSERT_GE(held.back(), 0) << from;
        }
        // Served, each of them: the server has counted every one before the next.
        for (const int fd : held) {
            sendText(fd, "GET /held HTTP/1.1\r\nHost: x\r\n\r\n");
            EXPECT_EQ(answer(fd).rfind("HTTP/1.1 200", 0), 0u);
        }
        const int past = connectTo(s.port, 0, c.past);
        ASSERT_GE(past, 0);
        sendText(past, "GET /past HTTP/1.1\r\nHost: x\r\n\r\n");
        const std::string a = answer(past);
        EXPECT_EQ(a.rfind("HTTP/1.1 503", 0), 0u) << c.past << ": " << a;
        EXPECT_NE(a.find("Retry-After: "), std::string::npos) << a;
        EXPECT_NE(a.find("More connections are open to this site than it takes"), std::string::npos) << a;
        EXPECT_EQ(a.find("GET /past"), std::string::npos) << a;
        char c1;
        EXPECT_EQ(::recv(past, &c1, 1, 0), 0) << "closed after the answer";
        ::close(past);
        for (const int fd : held)
            ::close(fd);
        leftOver(past);
        for (const int fd : held)
            leftOver(fd);
    }
}

// A request no worker takes up within the bound is answered 503 at the bound, not when a
// worker is free at last; the request being served is answered in full.
TEST(HttpServer, AnswersARequestNotTakenUpInTimeWithComeAgain) {
    http::Options o;
    o.workers = 1;
    o.maxWait = 300ms;
    std::atomic<bool> release{false};
    std::atomic<bool> entered{false};
    Running s(
        [&](const http::Request& r) {
            entered = true;
            while (r.target == "/held" && !release)
                std::this_thread::sleep_for(1ms);
            return echo(r);
        },
        o);
    std::string held;
    std::thread holder([&] { held = get(s.port, "/held"); });
    while (!entered)
        std::this_thread::sleep_for(1ms);
    const auto start = std::chrono::steady_clock::now();
    const std::string waited = get(s.port, "/waiting");
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_FALSE(release);
    EXPECT_EQ(waited.rfind("HTTP/1.1 503", 0), 0u) << waited;
    EXPECT_NE(waited.find("Retry-After: "), std::string::npos) << waited;
    EXPECT_NE(waited.find("could not take up this request in time"), std::string::npos) << waited;
    EXPECT_GE(took, 300ms);
    release = true;
    holder.join();
    EXPECT_NE(held.find("GET /held "), std::string::npos) << held;
    EXPECT_NE(get(s.port, "/after").find("GET /after "), std::string::npos);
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
