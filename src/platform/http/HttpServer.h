#pragma once
// A small HTTP/1.1 server for the generated web site. One thread accepts connections and
// reads requests without blocking; only a request that has arrived whole goes to a worker,
// so a client that sends slowly or not at all holds no worker. Each connection has a read
// time-out, each client address a limit of connections still sending, and connections
// are kept alive between requests. Refusals (400, 408, 411, 413, 414, 431, 501) carry a
// short page that says why.
//
//   http::Server server(handler, options);
//   const int port = server.listen("127.0.0.1", 0);   // -1 when it cannot listen
//   server.run();                                      // until stop(), from any thread

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace http {

struct Request {
    std::string method; // "GET"
    std::string target; // "/qzGrid.asp?cat=3"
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
    // own, so that a burst of them leaves the other workers to everyone else.
    std::function<bool(const Request&)> heavy;
    int heavyWorkers = 0; // 0: as many as the workers, each run behind them
    std::chrono::milliseconds readTimeout{10000}; // from a request's first byte to its last
    std::chrono::milliseconds idleTimeout{5000}; // a kept-alive connection between requests
    std::chrono::milliseconds writeTimeout{10000};
    // Connections not being served (sending, or kept alive between requests) of one address,
    // and of all: past either the oldest goes. They hold no worker, only a descriptor.
    int pendingPerAddress = 128;
    int pendingInAll = 2048; // lowered to what the process may open
    std::size_t maxHeaderBytes = 16 * 1024;
    std::size_t maxTargetBytes = 8 * 1024;
    std::size_t maxBodyBytes = 1 << 20;
    int maxRequestsPerConnection = 1000;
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
    // Serves until stop(); requests being served are finished first.
    void run();
    // Safe from any thread.
    void stop();

    // A refusal's page: "<h1>title</h1><p>why</p>".
    static Response refusal(int status, const std::string& title, const std::string& why);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace http
