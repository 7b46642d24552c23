#include "platform/http/HttpServer.h"

#include <microhttpd.h>

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <tuple>
#include <unordered_map>

#include <netdb.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace http {

namespace {

constexpr int kHeavyNice = 5; // about a third of a page worker's share of a busy core
constexpr const char* kRetryAfterSeconds = "5";
// A connection past the limits is let in only to be told so: its request must come soon.
constexpr unsigned kRefusedTimeoutSeconds = 3;
// The library's strictness towards clients at which (in 0.9.75) it refuses white space
// between a header's name and its colon, and a first header line that begins with white
// space, with one 400 of its own before the request reaches us. Its level 1 only adds a
// check of Host, whose refusal it sends twice over; Host is checked here.
constexpr int kStrictness = -1;

bool sameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() &&
        std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return std::tolower(x) == std::tolower(y); });
}

bool holdsNul(const std::string& s) { return s.find('\0') != std::string::npos; }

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

std::string numericAddress(const sockaddr* address) {
    if (!address)
        return {};
    char host[NI_MAXHOST] = "";
    const socklen_t size = address->sa_family == AF_INET6 ? sizeof(sockaddr_in6) : sizeof(sockaddr_in);
    ::getnameinfo(address, size, host, sizeof host, nullptr, 0, NI_NUMERICHOST);
    return host;
}

const Response& stoppingRefusal() {
    static const Response r = Server::tryLater("Not available", "The site is stopping. Try again in a moment.");
    return r;
}

const Response& busyRefusal() {
    static const Response r =
        Server::tryLater("Too busy", "The site has more requests waiting than it takes. Try again in a moment.");
    return r;
}

const Response& lateRefusal() {
    static const Response r =
        Server::tryLater("Too busy", "The site could not take up this request in time. Try again in a moment.");
    return r;
}

const Response& crowdedRefusal() {
    static const Response r = Server::tryLater(
        "Too many connections", "More connections are open to this site than it takes. Try again in a moment.");
    return r;
}

const Response& nulRefusal() {
    static const Response r = Server::refusal(400, "Bad request", "The request holds a character no request may hold.");
    return r;
}

// A request a proxy in front could read otherwise than this site: its line or a header not
// written as HTTP asks.
const Response& framingRefusal() {
    static const Response r =
        Server::refusal(400, "Bad request", "The request's line or headers are not written as HTTP asks.");
    return r;
}

std::uintptr_t at(const char* p) { return reinterpret_cast<std::uintptr_t>(p); }

// The library hands the request line on as strings that end at a NUL, while the line stays
// whole in its buffer: the method, a NUL where the space after it was, any further spaces
// (which it skips), the target, a NUL where the space before the version was, the version.
// A method or target that holds a NUL of its own stops short of where the next part begins.
enum class Line { Whole, CutShort, Spaced };
Line requestLine(const char* method, const char* target, std::size_t targetSize, const char* version) {
    if (!method || !target || !version || !(at(method) < at(target) && at(target) < at(version)))
        return Line::Whole; // not parts of one line: nothing to compare
    const char* afterMethod = method + std::strlen(method) + 1;
    for (const char* p = afterMethod; at(p) < at(target); ++p)
        if (*p != ' ')
            return Line::CutShort;
    if (at(target) + targetSize + 1 != at(version))
        return Line::CutShort;
    return afterMethod == target ? Line::Whole : Line::Spaced;
}

// A header name is a token: no white space before its colon, nothing a proxy might take apart.
bool tokenName(const std::string& name) {
    static const std::string signs = "!#$%&'*+-.^_`|~";
    return !name.empty() && std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return std::isalnum(c) || signs.find(char(c)) != std::string::npos;
    });
}

// The headers as the library took them, and whether each lies in the request's head as
// sent: the library joins a folded line (one that begins with white space) to the header
// before it in a string of its own, elsewhere.
struct HeadReading {
    Request* request = nullptr;
    const char* begin = nullptr; // the head: from the method to the blank line
    const char* end = nullptr;
    bool joined = false;
};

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

Response Server::tryLater(const std::string& title, const std::string& why) {
    Response r = refusal(503, title, why);
    r.headers.emplace_back("Retry-After", kRetryAfterSeconds);
    return r;
}

std::optional<Response> Server::refusalOf(const Request& r, std::size_t headerBytes, const Options& options) {
    if (r.target.size() > options.maxTargetBytes)
        return refusal(414, "Address too long", "The address of this request is longer than this site takes.");
    if (headerBytes > options.maxHeaderBytes)
        return refusal(431, "Request too large", "The headers of this request are larger than this site takes.");
    bool nul = holdsNul(r.method) || holdsNul(r.target);
    bool framed = std::none_of(r.target.begin(), r.target.end(), [](unsigned char c) { return c <= ' ' || c == 127; });
    int hosts = 0;
    std::optional<std::string> length;
    for (const auto& [name, value] : r.headers) {
        nul = nul || holdsNul(name) || holdsNul(value);
        framed = framed && tokenName(name);
        hosts += sameName(name, "Host") ? 1 : 0;
        if (!sameName(name, "Content-Length"))
            continue;
        // Two lengths would let a proxy in front and this site split the stream differently.
        if (length && *length != value)
            return refusal(400, "Bad request", "The request states two different lengths of its body.");
        length = value;
    }
    if (nul)
        return nulRefusal();
    if (!framed)
        return framingRefusal();
    // The site a request is for, named once: a proxy in front may have read another.
    if (hosts > 1 || (hosts == 0 && r.version == "HTTP/1.1"))
        return refusal(400, "Bad request", "An HTTP/1.1 request names its site in one Host header.");
    if (!r.header("Transfer-Encoding").empty())
        return refusal(411, "Length required", "This site takes request bodies of a stated length only.");
    if (length) {
        if (length->empty() || length->find_first_not_of("0123456789") != std::string::npos || length->size() > 12)
            return refusal(400, "Bad request", "The length of the request's body could not be read.");
        if (std::stoull(*length) > options.maxBodyBytes)
            return refusal(413, "Request too large", "The body of this request is larger than this site takes.");
    }
    return std::nullopt;
}

// The library's response: the body handed over, not copied, and the headers set.
MHD_Response* libraryResponse(Response r, bool close) {
    auto* body = new std::string(std::move(r.body));
    MHD_Response* out = MHD_create_response_from_buffer_with_free_callback_cls(
        body->size(), body->data(), [](void* b) { delete static_cast<std::string*>(b); }, body);
    if (!out) {
        delete body;
        return nullptr;
    }
    if (!r.contentType.empty())
        MHD_add_response_header(out, MHD_HTTP_HEADER_CONTENT_TYPE, r.contentType.c_str());
    for (const auto& [name, value] : r.headers)
        MHD_add_response_header(out, name.c_str(), value.c_str());
    if (close)
        MHD_add_response_header(out, MHD_HTTP_HEADER_CONNECTION, "close");
    return out;
}

// A sender's requests at the workers.
struct Sender {
    int held = 0; // waiting or in work
    int inWork = 0;
    std::uint64_t lastTaken = 0; // when a worker last took one up, in turns
};

// One request, from its headers to its answer; the library keeps it as the request's context.
struct Exchange {
    Request request;
    MHD_Connection* connection = nullptr;
    bool dispatched = false; // with the workers, its connection suspended
    std::chrono::steady_clock::time_point arrived; // whole, at the workers' door
    std::string senderKey;
    Sender* sender = nullptr; // while it waits or is in work
    // A refusal sent once the body it refuses has been read and dropped.
    std::optional<Response> refusalAfterBody;
    // Made by the worker before the connection is resumed: the library's thread, which
    // serves every connection, only sends it.
    MHD_Response* answer = nullptr;
    int status = 0; // set with the answer
    ~Exchange() {
        if (answer)
            MHD_destroy_response(answer);
    }
};

// What is known of a connection before its requests: the first line of the one arriving.
struct ConnectionState {
    std::string target;
    std::string peer;
    bool pastLimit = false; // its request is answered 503
};

struct Server::Impl {
    Handler handler;
    Options options;
    int listenFd = -1;
    MHD_Daemon* daemon = nullptr;

    std::mutex lock;
    std::condition_variable changed; // a stop asked, or an exchange done
    bool stopping = false;
    // The queue of ordinary requests and that of heavy ones, each with its workers.
    std::condition_variable jobReady[2];
    std::deque<Exchange*> jobs[2];
    bool workersEnd = false;
    int unfinished = 0; // handed to the workers and not yet sent or given up
    std::unordered_map<std::string, Sender> senders; // those with requests waiting or in work
    std::uint64_t taken = 0; // requests taken up by the workers so far
    std::condition_variable expirerEnd; // the workers ended

    // Connections open, in all and by address; the library's thread alone counts them.
    int open = 0;
    std::unordered_map<std::string, int> openFrom;

    static void onConnection(void* self, MHD_Connection* connection, void** context,
                             MHD_ConnectionNotificationCode code) {
        auto* d = static_cast<Impl*>(self);
        if (code == MHD_CONNECTION_NOTIFY_STARTED) {
            auto* state = new ConnectionState;
            const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
            state->peer = numericAddress(info ? info->client_addr : nullptr);
            const int fromPeer = ++d->openFrom[state->peer];
            state->pastLimit = ++d->open > d->options.connections ||
                (d->options.connectionsPerAddress > 0 && fromPeer > d->options.connectionsPerAddress);
            if (state->pastLimit)
                MHD_set_connection_option(connection, MHD_CONNECTION_OPTION_TIMEOUT, kRefusedTimeoutSeconds);
            *context = state;
        } else if (auto* state = static_cast<ConnectionState*>(*context)) {
            --d->open;
            const auto it = d->openFrom.find(state->peer);
            if (it != d->openFrom.end() && --it->second <= 0)
                d->openFrom.erase(it);
            delete state;
            *context = nullptr;
        }
    }

    // The library hands on the path unescaped and the query taken apart: the site reads the
    // target as it was sent.
    static void* onRequestLine(void*, const char* uri, MHD_Connection* connection) {
        const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
        if (info && info->socket_context)
            static_cast<ConnectionState*>(info->socket_context)->target = uri;
        return nullptr;
    }

    static MHD_Result collectHeader(void* into, MHD_ValueKind, const char* name, size_t nameSize, const char* value,
                                    size_t valueSize) {
        auto* head = static_cast<HeadReading*>(into);
        head->request->headers.emplace_back(std::string(name, nameSize),
                                            value ? std::string(value, valueSize) : std::string());
        const auto inHead = [&](const char* p, std::size_t size) {
            return at(p) >= at(head->begin) && at(p) + size <= at(head->end);
        };
        if (head->begin && (!inHead(name, nameSize) || (value && !inHead(value, valueSize))))
            head->joined = true;
        return MHD_YES;
    }

    static MHD_Result onRequest(void* self, MHD_Connection* connection, const char* url, const char* method,
                                const char* version, const char* upload, size_t* uploadSize, void** context) {
        auto* d = static_cast<Impl*>(self);
        auto* x = static_cast<Exchange*>(*context);
        if (!x) {
            x = new Exchange;
            *context = x;
            x->connection = connection;
            Request& r = x->request;
            r.method = method;
            r.version = version;
            const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
            const auto* state = info ? static_cast<ConnectionState*>(info->socket_context) : nullptr;
            if (state) {
                if (state->pastLimit)
                    return d->send(connection, crowdedRefusal(), true);
                r.target = state->target;
                r.peer = state->peer;
                // The library passes the target on where the line held it, unescaped in place.
                const Line line = requestLine(method, url, r.target.size(), version);
                if (line != Line::Whole)
                    return d->send(connection, line == Line::CutShort ? nulRefusal() : framingRefusal(), true);
            }
            const MHD_ConnectionInfo* size = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_REQUEST_HEADER_SIZE);
            HeadReading head;
            head.request = &r;
            if (size && state) { // the head, as sent, begins with the method
                head.begin = method;
                head.end = method + size->header_size;
            }
            MHD_get_connection_values_n(connection, MHD_HEADER_KIND, collectHeader, &head);
            if (head.joined) // a folded line: its header is not what a proxy in front read
                return d->send(connection, framingRefusal(), true);
            if (auto refused = refusalOf(r, size ? size->header_size : 0, d->options)) {
                if (refused->status != 413 || !d->dropsBody(r))
                    return d->send(connection, *refused, true);
                x->refusalAfterBody = std::move(refused);
            }
            return MHD_YES; // the body, if any, comes in the next calls
        }
        if (x->status != 0) { // back from its worker
            if (!x->answer)
                return MHD_NO; // no memory for it: the connection goes
            const MHD_Result queued = MHD_queue_response(connection, unsigned(x->status), x->answer);
            MHD_destroy_response(std::exchange(x->answer, nullptr));
            return queued;
        }
        if (*uploadSize > 0) {
            // The length was checked against the limit: this is only a guard.
            if (!x->refusalAfterBody && x->request.body.size() + *uploadSize > d->options.maxBodyBytes)
                return MHD_NO;
            if (!x->refusalAfterBody)
                x->request.body.append(upload, *uploadSize);
            *uploadSize = 0;
            return MHD_YES;
        }
        if (x->refusalAfterBody)
            return d->send(connection, *x->refusalAfterBody, true);
        return d->dispatch(x);
    }

    // Whether a body refused for its size is read and dropped before the refusal: when its
    // client sends it without waiting for an answer, and it is not beyond reason.
    bool dropsBody(const Request& r) const {
        std::string expect = r.header("Expect");
        std::transform(expect.begin(), expect.end(), expect.begin(), [](unsigned char c) { return std::tolower(c); });
        if (expect == "100-continue")
            return false; // it waits for our word first
        const std::string length = r.header("Content-Length");
        return length.size() <= 12 && std::stoull(length) <= options.maxDroppedBytes;
    }

    // The whole request goes to the workers, or is answered 503 when too many wait. None of
    // the library's calls is made under the lock: the library calls back under locks of its own.
    MHD_Result dispatch(Exchange* x) {
        const int kind = options.heavy && options.heavy(x->request) ? 1 : 0;
        bool refused = false, stopped = false;
        {
            const std::lock_guard<std::mutex> guard(lock);
            stopped = stopping;
            refused = stopping || int(jobs[kind].size()) >= options.maxWaiting;
        }
        if (refused)
            return send(x->connection, stopped ? stoppingRefusal() : busyRefusal(), true);
        if (options.sender)
            x->senderKey = options.sender(x->request);
        if (x->senderKey.empty()) // a sender of its own, which no other connection is
            x->senderKey = "#" + std::to_string(reinterpret_cast<std::uintptr_t>(x->connection));
        // Aside before a worker can see it: a worker's resume must find it suspended.
        MHD_suspend_connection(x->connection);
        bool late = false;
        {
            const std::lock_guard<std::mutex> guard(lock);
            x->dispatched = true;
            x->arrived = std::chrono::steady_clock::now();
            ++unfinished;
            late = workersEnd; // the workers ended since the look above
            if (!late) {
                x->sender = &senders[x->senderKey]; // a map's elements stay where they are
                ++x->sender->held;
                jobs[kind].push_back(x);
            }
        }
        if (late)
            answerAside(x, stoppingRefusal());
        else
            jobReady[kind].notify_one();
        return MHD_YES;
    }

    // The request no longer waits or is in work; under the lock.
    void leave(Exchange* x) {
        if (--x->sender->held == 0)
            senders.erase(x->senderKey);
        x->sender = nullptr;
    }

    // An answer of ours to a request set aside for the workers, which never reach it.
    static void answerAside(Exchange* x, const Response& r) {
        x->status = r.status;
        x->answer = libraryResponse(r, true);
        MHD_resume_connection(x->connection);
    }

    // Answers 503 to each request that has waited for a worker longer than it may, oldest
    // first, until the workers end. A request that comes meanwhile is due after the wait
    // under way ends, so none wakes this thread: a wake-up for each request took the lock
    // and a turn of a core from the workers.
    void expireWaiting() {
        std::unique_lock<std::mutex> guard(lock);
        while (!workersEnd) {
            const auto now = std::chrono::steady_clock::now();
            std::vector<Exchange*> late;
            auto next = now + options.maxWait;
            for (std::deque<Exchange*>& queue : jobs) {
                while (!queue.empty() && queue.front()->arrived + options.maxWait <= now) {
                    leave(queue.front());
                    late.push_back(queue.front());
                    queue.pop_front();
                }
                if (!queue.empty())
                    next = std::min(next, queue.front()->arrived + options.maxWait);
            }
            if (!late.empty()) {
                guard.unlock(); // the library calls back under locks of its own
                for (Exchange* x : late)
                    answerAside(x, lateRefusal());
                guard.lock();
                continue;
            }
            expirerEnd.wait_until(guard, next);
        }
    }

    static MHD_Result send(MHD_Connection* connection, const Response& r, bool close) {
        MHD_Response* out = libraryResponse(r, close);
        if (!out)
            return MHD_NO;
        const MHD_Result queued = MHD_queue_response(connection, unsigned(r.status), out);
        MHD_destroy_response(out);
        return queued;
    }

    static void onCompleted(void* self, MHD_Connection*, void** context, MHD_RequestTerminationCode) {
        auto* d = static_cast<Impl*>(self);
        auto* x = static_cast<Exchange*>(*context);
        if (!x)
            return;
        if (x->dispatched) {
            const std::lock_guard<std::mutex> guard(d->lock);
            --d->unfinished;
            d->changed.notify_all();
        }
        delete x;
        *context = nullptr;
    }

    void work(int kind) {
        for (;;) {
            Exchange* x = nullptr;
            {
                std::unique_lock<std::mutex> guard(lock);
                jobReady[kind].wait(guard, [&] { return !jobs[kind].empty() || workersEnd; });
                if (jobs[kind].empty())
                    return;
                // The queue stays in the order of arrival, so the first of the fewest is the oldest.
                const auto next = kind == 1
                    ? jobs[kind].begin()
                    : std::min_element(jobs[kind].begin(), jobs[kind].end(), [](Exchange* a, Exchange* b) {
                          return std::tie(a->sender->inWork, a->sender->lastTaken) <
                              std::tie(b->sender->inWork, b->sender->lastTaken);
                      });
                x = *next;
                jobs[kind].erase(next);
                ++x->sender->inWork;
                x->sender->lastTaken = ++taken;
            }
            Response r;
            try {
                r = handler(x->request);
            } catch (...) {
                r = refusal(500, "Something went wrong", "This page could not be made.");
            }
            x->status = r.status;
            x->answer = libraryResponse(std::move(r), false);
            {
                const std::lock_guard<std::mutex> guard(lock);
                --x->sender->inWork;
                leave(x);
            }
            // The library takes the exchange back from here: it is not touched again.
            MHD_resume_connection(x->connection);
        }
    }
};

Server::Server(Handler handler, Options options) : d(std::make_unique<Impl>()) {
    d->handler = std::move(handler);
    d->options = options;
    const int cores = int(std::thread::hardware_concurrency());
    if (d->options.workers <= 0)
        d->options.workers = std::max(4, cores);
    if (d->options.heavyWorkers <= 0)
        d->options.heavyWorkers = std::max(2, cores);
}

Server::~Server() {
    if (d->listenFd >= 0)
        ::close(d->listenFd);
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
    // than half of those.
    rlimit files{};
    if (::getrlimit(RLIMIT_NOFILE, &files) == 0) {
        files.rlim_cur = std::min<rlim_t>(files.rlim_max, 65536);
        ::setrlimit(RLIMIT_NOFILE, &files);
        ::getrlimit(RLIMIT_NOFILE, &files);
        d->options.connections = int(std::min<rlim_t>(rlim_t(d->options.connections), files.rlim_cur / 2));
    }
    sockaddr_storage bound{};
    socklen_t size = sizeof bound;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &size);
    d->listenFd = fd;
    return bound.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port)
                                       : ntohs(reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
}

bool Server::run() {
    if (d->listenFd < 0)
        return false;
    sockaddr_storage bound{};
    socklen_t size = sizeof bound;
    ::getsockname(d->listenFd, reinterpret_cast<sockaddr*>(&bound), &size);
    const Options& o = d->options;
    // Room for the longest headers taken, and as much again for reading and writing.
    const size_t memory = std::max<size_t>(32 * 1024, 2 * (o.maxHeaderBytes + o.maxTargetBytes) + 8 * 1024);
    unsigned flags = MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_EPOLL | MHD_ALLOW_SUSPEND_RESUME;
    if (bound.ss_family == AF_INET6)
        flags |= MHD_USE_IPv6;
    // The limits are counted here, so that a connection past them is told why; the library
    // takes a quarter more, for those, and closes any past that unanswered.
    const unsigned connections = unsigned(std::max(1, o.connections));
    d->daemon = MHD_start_daemon(
        flags, 0, nullptr, nullptr, &Impl::onRequest, d.get(), MHD_OPTION_LISTEN_SOCKET, d->listenFd,
        MHD_OPTION_CONNECTION_TIMEOUT, unsigned(std::max<long>(1, long(o.timeout.count()))),
        MHD_OPTION_CONNECTION_LIMIT, connections + std::max(16u, connections / 4), MHD_OPTION_CONNECTION_MEMORY_LIMIT,
        memory, MHD_OPTION_NOTIFY_CONNECTION, &Impl::onConnection, d.get(),
        MHD_OPTION_URI_LOG_CALLBACK, &Impl::onRequestLine, nullptr, MHD_OPTION_NOTIFY_COMPLETED, &Impl::onCompleted,
        d.get(), MHD_OPTION_STRICT_FOR_CLIENT, kStrictness, MHD_OPTION_END);
    if (!d->daemon)
        return false;

    std::vector<std::thread> workers;
    for (int i = 0; i < o.workers; ++i)
        workers.emplace_back([this] { d->work(0); });
    for (int i = 0; o.heavy && i < o.heavyWorkers; ++i)
        workers.emplace_back([this] {
            // Behind the others: spare time goes to log-ons, and a burst of them does not
            // slow anyone's page.
            ::setpriority(PRIO_PROCESS, pid_t(::gettid()), ::getpriority(PRIO_PROCESS, 0) + kHeavyNice);
            d->work(1);
        });
    std::thread expirer([this] { d->expireWaiting(); });

    std::unique_lock<std::mutex> guard(d->lock);
    d->changed.wait(guard, [&] { return d->stopping; });
    guard.unlock();
    // Nothing new is taken; what the workers have is answered, and its answers are given
    // their time to go out.
    MHD_quiesce_daemon(d->daemon);
    guard.lock();
    d->workersEnd = true;
    guard.unlock();
    for (std::condition_variable& ready : d->jobReady)
        ready.notify_all();
    d->expirerEnd.notify_all();
    for (std::thread& t : workers)
        t.join();
    expirer.join();
    guard.lock();
    d->changed.wait_for(guard, o.timeout, [&] { return d->unfinished == 0; });
    guard.unlock();
    MHD_stop_daemon(d->daemon);
    d->daemon = nullptr;
    return true;
}

void Server::stop() {
    const std::lock_guard<std::mutex> guard(d->lock);
    d->stopping = true;
    d->changed.notify_all();
}

} // namespace http
