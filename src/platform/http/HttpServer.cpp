#include "platform/http/HttpServer.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace http {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kHeavyNice = 5; // about a third of a page worker's share of a busy core

bool sameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() &&
        std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return std::tolower(x) == std::tolower(y); });
}

std::string trimmed(const std::string& s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

const char* reason(int status) {
    switch (status) {
        case 200: return "OK";
        case 204: return "No Content";
        case 301: return "Moved Permanently";
        case 302: return "Found";
        case 303: return "See Other";
        case 304: return "Not Modified";
        case 400: return "Bad Request";
        case 401: return "Unauthorized";
        case 403: return "Forbidden";
        case 404: return "Not Found";
        case 405: return "Method Not Allowed";
        case 408: return "Request Timeout";
        case 411: return "Length Required";
        case 413: return "Payload Too Large";
        case 414: return "URI Too Long";
        case 431: return "Request Header Fields Too Large";
        case 500: return "Internal Server Error";
        case 501: return "Not Implemented";
        case 503: return "Service Unavailable";
        default: return "Status";
    }
}

std::string escaped(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '&': out += "&amp;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

// Sends everything within the time-out; false when the client does not take it.
bool sendAll(int fd, const std::string& bytes, std::chrono::milliseconds timeout) {
    const auto end = Clock::now() + timeout;
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n > 0) {
            done += std::size_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
            if (left <= 0)
                return false;
            pollfd p{fd, POLLOUT, 0};
            if (::poll(&p, 1, int(left)) < 0 && errno != EINTR)
                return false;
            continue;
        }
        return false;
    }
    return true;
}

} // namespace

std::string Request::header(const std::string& name) const {
    for (const auto& [n, v] : headers)
        if (sameName(n, name))
            return v;
    return {};
}

Response Server::refusal(int status, const std::string& title, const std::string& why) {
    Response r;
    r.status = status;
    r.body = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + escaped(title) +
        "</title></head>\n<body>\n<h1>" + escaped(title) + "</h1>\n<p id=\"message\">" + escaped(why) +
        "</p>\n</body></html>\n";
    return r;
}

struct Connection {
    int fd = -1;
    std::string peer;
    std::string buffer; // bytes read and not yet taken by a request
    bool busy = false; // a worker has it
    bool sending = false; // a request has begun to arrive
    bool refused = false; // answered with a refusal: what still comes is read and dropped
    Clock::time_point since; // accepted, or last request done
    Clock::time_point deadline;
    int served = 0;
};

struct Job {
    Connection* conn;
    Request request;
    bool keepAlive;
};

struct Server::Impl {
    Handler handler;
    Options options;
    int listenFd = -1;
    int epollFd = -1;
    int wakeFd = -1;
    std::atomic<bool> stopping{false};

    // Owned by the reading thread; a busy connection is the worker's until it comes back.
    std::unordered_map<int, std::unique_ptr<Connection>> connections;

    std::mutex lock;
    // The queue of ordinary requests and that of heavy ones, each with its workers.
    std::condition_variable jobReady[2];
    std::deque<Job> jobs[2];
    std::vector<Connection*> returned; // served and kept alive, or to close (fd -1 marks done)
    std::vector<Connection*> finished;
    bool workersEnd = false;

    void wake() {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = ::write(wakeFd, &one, sizeof one);
    }

    void watch(Connection& c) {
        epoll_event e{};
        e.events = EPOLLIN | EPOLLRDHUP;
        e.data.fd = c.fd;
        ::epoll_ctl(epollFd, EPOLL_CTL_ADD, c.fd, &e);
    }

    void close(int fd) {
        ::epoll_ctl(epollFd, EPOLL_CTL_DEL, fd, nullptr);
        ::close(fd);
        connections.erase(fd);
    }

    // Answers a refusal from the reading thread (the page is small), then reads and drops
    // what the client still sends for a moment before closing: closed at once, the rest
    // of a large body would reset the connection before the client read why.
    void refuse(Connection& c, int status, const std::string& title, const std::string& why) {
        Response r = refusal(status, title, why);
        if (!sendAll(c.fd, serialize(r, false, true), std::chrono::milliseconds(20)))
            return close(c.fd);
        ::shutdown(c.fd, SHUT_WR);
        c.refused = true;
        c.sending = false;
        c.buffer.clear();
        c.deadline = Clock::now() + std::chrono::seconds(2);
    }

    std::string serialize(const Response& r, bool keepAlive, bool withBody) const {
        std::string out = "HTTP/1.1 " + std::to_string(r.status) + ' ' + reason(r.status) + "\r\n";
        if (!r.contentType.empty())
            out += "Content-Type: " + r.contentType + "\r\n";
        for (const auto& [n, v] : r.headers)
            out += n + ": " + v + "\r\n";
        out += "Content-Length: " + std::to_string(r.body.size()) + "\r\n";
        out += keepAlive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
        if (withBody)
            out += r.body;
        return out;
    }

    void accept() {
        for (;;) {
            sockaddr_storage from{};
            socklen_t size = sizeof from;
            const int fd = ::accept4(listenFd, reinterpret_cast<sockaddr*>(&from), &size, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0)
                return;
            const int on = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            char host[NI_MAXHOST] = "";
            ::getnameinfo(reinterpret_cast<sockaddr*>(&from), size, host, sizeof host, nullptr, 0, NI_NUMERICHOST);
            auto c = std::make_unique<Connection>();
            c->fd = fd;
            c->peer = host;
            c->since = Clock::now();
            c->deadline = c->since + options.readTimeout;
            Connection& conn = *c;
            connections.emplace(fd, std::move(c));
            watch(conn);
            makeRoomFor(conn);
        }
    }

    // The oldest connection still sending goes when its address, or the server, has too
    // many: a client that opens connections and sends nothing cannot crowd out others.
    void makeRoomFor(const Connection& newest) {
        int ofAddress = 0, inAll = 0;
        Connection* oldestOfAddress = nullptr;
        Connection* oldest = nullptr;
        for (auto& [fd, c] : connections) {
            if (c->busy || c.get() == &newest)
                continue;
            ++inAll;
            if (!oldest || c->since < oldest->since)
                oldest = c.get();
            if (c->peer == newest.peer) {
                ++ofAddress;
                if (!oldestOfAddress || c->since < oldestOfAddress->since)
                    oldestOfAddress = c.get();
            }
        }
        if (ofAddress >= options.pendingPerAddress && oldestOfAddress)
            close(oldestOfAddress->fd);
        else if (inAll >= options.pendingInAll && oldest)
            close(oldest->fd);
    }

    void read(Connection& c) {
        char chunk[16384];
        for (;;) {
            const ssize_t n = ::recv(c.fd, chunk, sizeof chunk, 0);
            if (n > 0 && c.refused)
                continue;
            if (n > 0) {
                if (!c.sending) {
                    c.sending = true;
                    c.deadline = Clock::now() + options.readTimeout;
                }
                c.buffer.append(chunk, std::size_t(n));
                if (c.buffer.size() > options.maxHeaderBytes + options.maxBodyBytes + 4)
                    break; // enough to judge; the rest is refused below
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                break;
            close(c.fd); // closed by the client, or failed
            return;
        }
        if (!c.refused)
            take(c);
    }

    // Hands a whole request in the buffer to the workers, or refuses a bad one.
    void take(Connection& c) {
        const std::size_t end = c.buffer.find("\r\n\r\n");
        const std::size_t lineEnd = c.buffer.find("\r\n");
        if (lineEnd == std::string::npos ? c.buffer.size() > options.maxTargetBytes
                                         : lineEnd > options.maxTargetBytes + 32)
            return refuse(c, 414, "Address too long", "The address of this request is longer than this site takes.");
        if (end == std::string::npos) {
            if (c.buffer.size() > options.maxHeaderBytes)
                return refuse(c, 431, "Request too large", "The headers of this request are larger than this site takes.");
            return;
        }
        if (end > options.maxHeaderBytes)
            return refuse(c, 431, "Request too large", "The headers of this request are larger than this site takes.");
        Request r;
        r.peer = c.peer;
        const std::string line = c.buffer.substr(0, lineEnd);
        const std::size_t a = line.find(' '), b = line.rfind(' ');
        if (a == std::string::npos || b == a)
            return refuse(c, 400, "Bad request", "The request could not be read.");
        r.method = line.substr(0, a);
        r.target = line.substr(a + 1, b - a - 1);
        r.version = line.substr(b + 1);
        if (r.target.size() > options.maxTargetBytes)
            return refuse(c, 414, "Address too long", "The address of this request is longer than this site takes.");
        if (r.version != "HTTP/1.1" && r.version != "HTTP/1.0")
            return refuse(c, 400, "Bad request", "The request could not be read.");
        for (std::size_t at = lineEnd + 2; at < end;) {
            const std::size_t next = c.buffer.find("\r\n", at);
            const std::string h = c.buffer.substr(at, next - at);
            const std::size_t colon = h.find(':');
            if (colon == std::string::npos || colon == 0)
                return refuse(c, 400, "Bad request", "A header of the request could not be read.");
            r.headers.emplace_back(h.substr(0, colon), trimmed(h.substr(colon + 1)));
            at = next + 2;
        }
        if (!r.header("Transfer-Encoding").empty())
            return refuse(c, 411, "Length required", "This site takes request bodies of a stated length only.");
        std::size_t length = 0;
        if (const std::string cl = r.header("Content-Length"); !cl.empty()) {
            if (cl.find_first_not_of("0123456789") != std::string::npos || cl.size() > 12)
                return refuse(c, 400, "Bad request", "The length of the request's body could not be read.");
            length = std::stoull(cl);
            if (length > options.maxBodyBytes)
                return refuse(c, 413, "Request too large", "The body of this request is larger than this site takes.");
        }
        if (c.buffer.size() < end + 4 + length)
            return; // the body is still coming
        r.body = c.buffer.substr(end + 4, length);
        c.buffer.erase(0, end + 4 + length);
        const std::string connection = r.header("Connection");
        const bool keepAlive = ++c.served < options.maxRequestsPerConnection &&
            (r.version == "HTTP/1.1" ? !sameName(connection, "close") : sameName(connection, "keep-alive"));
        c.busy = true;
        c.sending = false;
        ::epoll_ctl(epollFd, EPOLL_CTL_DEL, c.fd, nullptr);
        const int kind = options.heavy && options.heavy(r) ? 1 : 0;
        {
            const std::lock_guard<std::mutex> guard(lock);
            jobs[kind].push_back(Job{&c, std::move(r), keepAlive});
        }
        jobReady[kind].notify_one();
    }

    void work(int kind) {
        for (;;) {
            Job job;
            {
                std::unique_lock<std::mutex> guard(lock);
                jobReady[kind].wait(guard, [&] { return !jobs[kind].empty() || workersEnd; });
                if (jobs[kind].empty())
                    return;
                job = std::move(jobs[kind].front());
                jobs[kind].pop_front();
            }
            Response r;
            try {
                r = handler(job.request);
            } catch (...) {
                r = refusal(500, "Something went wrong", "This page could not be made.");
            }
            const bool keepAlive = job.keepAlive && !stopping;
            const bool sent = sendAll(job.conn->fd, serialize(r, keepAlive, job.request.method != "HEAD"),
                                      options.writeTimeout);
            {
                const std::lock_guard<std::mutex> guard(lock);
                (sent && keepAlive ? returned : finished).push_back(job.conn);
            }
            wake();
        }
    }

    // Served connections come back to be read again, or to be closed.
    void collect() {
        std::vector<Connection*> back, done;
        {
            const std::lock_guard<std::mutex> guard(lock);
            back.swap(returned);
            done.swap(finished);
        }
        for (Connection* c : done)
            close(c->fd);
        for (Connection* c : back) {
            c->busy = false;
            c->since = Clock::now();
            c->sending = !c->buffer.empty();
            c->deadline = c->since + (c->sending ? options.readTimeout : options.idleTimeout);
            watch(*c);
            if (c->sending)
                take(*c); // a request sent right behind the last one
        }
    }

    void sweep() {
        const auto now = Clock::now();
        std::vector<Connection*> late;
        for (auto& [fd, c] : connections)
            if (!c->busy && c->deadline <= now)
                late.push_back(c.get());
        for (Connection* c : late) {
            if (c->sending && !c->refused)
                refuse(*c, 408, "Request too slow", "The request did not arrive in time.");
            else
                close(c->fd);
        }
    }
};

Server::Server(Handler handler, Options options) : d(std::make_unique<Impl>()) {
    d->handler = std::move(handler);
    d->options = options;
    if (d->options.workers <= 0)
        d->options.workers = std::max(4, int(std::thread::hardware_concurrency()));
    if (d->options.heavyWorkers <= 0)
        d->options.heavyWorkers = d->options.workers;
    d->epollFd = ::epoll_create1(EPOLL_CLOEXEC);
    d->wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

Server::~Server() {
    for (auto& [fd, c] : d->connections)
        ::close(fd);
    if (d->listenFd >= 0)
        ::close(d->listenFd);
    ::close(d->epollFd);
    ::close(d->wakeFd);
}

int Server::listen(const std::string& address, int port) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    if (::getaddrinfo(address.c_str(), std::to_string(port).c_str(), &hints, &found) != 0)
        return -1;
    int fd = -1;
    for (addrinfo* a = found; a && fd < 0; a = a->ai_next) {
        fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0)
            continue;
        const int on = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        if (::bind(fd, a->ai_addr, a->ai_addrlen) != 0 || ::listen(fd, 1024) != 0) {
            ::close(fd);
            fd = -1;
        }
    }
    ::freeaddrinfo(found);
    if (fd < 0)
        return -1;
    // As many descriptors as the system lets this process have, and never more connections
    // than those: an accept that fails for want of one would be tried again and again.
    rlimit files{};
    if (::getrlimit(RLIMIT_NOFILE, &files) == 0) {
        files.rlim_cur = std::min<rlim_t>(files.rlim_max, 65536);
        ::setrlimit(RLIMIT_NOFILE, &files);
        ::getrlimit(RLIMIT_NOFILE, &files);
        d->options.pendingInAll = int(std::min<rlim_t>(rlim_t(d->options.pendingInAll), files.rlim_cur / 2));
    }
    sockaddr_storage bound{};
    socklen_t size = sizeof bound;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &size);
    d->listenFd = fd;
    return bound.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port)
                                       : ntohs(reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
}

void Server::run() {
    if (d->listenFd < 0)
        return;
    epoll_event e{};
    e.events = EPOLLIN;
    e.data.fd = d->listenFd;
    ::epoll_ctl(d->epollFd, EPOLL_CTL_ADD, d->listenFd, &e);
    e.data.fd = d->wakeFd;
    ::epoll_ctl(d->epollFd, EPOLL_CTL_ADD, d->wakeFd, &e);
    std::vector<std::thread> workers;
    for (int i = 0; i < d->options.workers; ++i)
        workers.emplace_back([this] { d->work(0); });
    for (int i = 0; d->options.heavy && i < d->options.heavyWorkers; ++i)
        workers.emplace_back([this] {
            // As many of these as cores, but behind the others: spare time goes to log-ons,
            // and a burst of them does not slow anyone's page.
            ::setpriority(PRIO_PROCESS, pid_t(::gettid()), ::getpriority(PRIO_PROCESS, 0) + kHeavyNice);
            d->work(1);
        });

    std::vector<epoll_event> events(256);
    auto nextSweep = Clock::now();
    while (!d->stopping) {
        const int n = ::epoll_wait(d->epollFd, events.data(), int(events.size()), 100);
        for (int i = 0; i < n; ++i) {
            const int fd = events[std::size_t(i)].data.fd;
            if (fd == d->listenFd) {
                d->accept();
            } else if (fd == d->wakeFd) {
                std::uint64_t count = 0;
                [[maybe_unused]] const ssize_t r = ::read(d->wakeFd, &count, sizeof count);
            } else if (const auto it = d->connections.find(fd); it != d->connections.end() && !it->second->busy) {
                d->read(*it->second);
            }
        }
        d->collect();
        if (Clock::now() >= nextSweep) {
            d->sweep();
            nextSweep = Clock::now() + std::chrono::milliseconds(50);
        }
    }
    // Requests already taken are served; nothing new is read.
    ::epoll_ctl(d->epollFd, EPOLL_CTL_DEL, d->listenFd, nullptr);
    {
        const std::lock_guard<std::mutex> guard(d->lock);
        d->workersEnd = true;
    }
    for (std::condition_variable& ready : d->jobReady)
        ready.notify_all();
    for (std::thread& t : workers)
        t.join();
    d->collect();
    std::vector<int> open;
    for (auto& [fd, c] : d->connections)
        open.push_back(fd);
    for (const int fd : open)
        d->close(fd);
}

void Server::stop() {
    d->stopping = true;
    d->wake();
}

} // namespace http
