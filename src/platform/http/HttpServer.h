#pragma once
// The HTTP/1.1 server of the generated web site's host, on libmicrohttpd. The library's
// event loop reads and writes every connection; a request that has arrived whole goes to a
// worker of ours while its connection waits aside (its sender taking turns with the others),
// and the worker's answer goes back to the library to send. So neither a client that sends
// slowly nor one that reads slowly or never holds a worker, and one that asks many pages at
// once waits behind the others. Connections have an idle time-out and limits per address
// and in all; a connection past either limit has its request answered 503, and a whole
// request beyond the limit of waiting work, or not taken up by a worker in time, is answered
// 503 too, never dropped. Refusals (400, 411, 413, 414, 431, 503) carry a short page that
// says why, a 503 with Retry-After.
//
//   http::Server server(handler, options);
//   const int port = server.listen("127.0.0.1", 0);   // -1 when it cannot listen
//   server.run();                                      // until stop(), from any thread

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace http {

struct Request {
    std::string method; // "GET"
    std::string target; // "/qzGrid.asp?cat=3", as sent
    std::string version; // "HTTP/1.1"
    std::vector<std::pair<std::string, std::string>> headers; // names as sent
    std::string body;
    std::string peer; // the client's address
    // The first header of that name (any case), "" when absent.
    std::string header(const std::string& name) const;
};

struct Response {
    int status = 200;
    std::string contentType = "text/html; charset=utf-8";
    std::vector<std::pair<std::string, std::string>> headers; // besides type, length and connection
    std::string body;
};

struct Options {
    int workers = 0; // 0: one per core, at least 4
    // Requests that take long by design (a log-on's password check) go to workers of their
    // own, run behind the others, so that a burst of them leaves the other workers to everyone else.
    std::function<bool(const Request&)> heavy;
    int heavyWorkers = 0; // 0: one a core, at least 2 (each log-on's check holds 64 MB)
    // Who sent a request ("" for not known: its connection is). A free page worker takes up
    // the oldest request of the sender with the fewest in work, then of the one served least
    // lately: a sender asking many at once, on many connections, takes no one else's turn.
    // Heavy requests are taken up in the order they came, so none is passed over until its
    // wait runs out.
    std::function<std::string(const Request&)> sender;
    // A connection that sends and takes nothing for this long is closed: a request half
    // sent, an answer not read, a kept-alive connection between requests.
    std::chrono::seconds timeout{10};
    // Connections open at once from one address (0: no limit), and in all (lowered to what
    // the process may open). An office behind one router, or a proxy, is one address. A
    // connection past either has its request answered 503 and is closed; past `connections`
    // and a quarter again, the library closes new ones unanswered.
    int connectionsPerAddress = 1000;
    int connections = 4096;
    // Whole requests waiting for a worker, of each kind; beyond it they are answered 503.
    int maxWaiting = 256;
    // A request no worker has taken up this long after it arrived whole is answered 503:
    // a person gives up well before a minute, and so do proxies.
    std::chrono::milliseconds maxWait{5000};
    std::size_t maxHeaderBytes = 16 * 1024;
    std::size_t maxTargetBytes = 8 * 1024;
    std::size_t maxBodyBytes = 1 << 20;
    // A body over the limit that its client sends whole without waiting for the answer is
    // read and dropped up to this size, so that the client reads the 413 and no broken pipe.
    std::size_t maxDroppedBytes = 16 << 20;
};

class Server {
public:
    using Handler = std::function<Response(const Request&)>;
    explicit Server(Handler handler, Options options = {});
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Binds and listens; returns the port (a free one for 0), or -1.
    int listen(const std::string& address, int port);
    // Serves until stop(); requests already handed to the workers are answered first.
    // False when the library cannot start on the socket.
    bool run();
    // Safe from any thread.
    void stop();

    // A refusal's page: "<h1>title</h1><p>why</p>".
    static Response refusal(int status, const std::string& title, const std::string& why);
    // A 503's page, with the Retry-After that says when to come again.
    static Response tryLater(const std::string& title, const std::string& why);
    // The refusal of a request by its line and headers (the body not yet read): too long,
    // two lengths, a body of no stated length or too large, a NUL; nothing when it is taken.
    static std::optional<Response> refusalOf(const Request& request, std::size_t headerBytes, const Options& options);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace http
