// The web host under many users at once: qzwebhost over the demo with its Orders grown
// (100,000 by default), and 1, 10 and 50 clients, each logging on as Demo (one in five as
// SYSTEM, who is refused Orders) and walking the Orders list, its pages, a search and an
// order's page, on kept-alive connections, for a
// few seconds a level. Measured in the same run, on SQLite and (when a server is named,
// source <(scripts/services start)) on PostgreSQL:
//   requests a second at 50 clients against one client      goal >= 5
//   the slowest 1 % of answers at 50 clients                  goal <= 1 s
//   a log-on beyond its password check against a list page   goal <= 2
//     (the host says how long each log-on's check took; that is taken off the time the
//     client waited for the same answer, so that the check's own spread of tens of ms stays
//     out of what is judged; the median of 30 log-ons against that of 20 list pages)
//   a list page beside 100 idle half-sent connections, added   goal <= 0.1 s
//   a normal client's p99 beside 10 logged-on clients that never  goal: adds <= 0.1 s
//     read their pages and 10 that read a byte a second
//   250 list pages asked at once from one address              goal: all answered, 200 or 503
//   a number searched in Orders against a customer's name        goal <= 10
//     (the number is looked for in the computed amount too; each search another number, of
//     three kinds: an order's, an amount many orders have, one found nowhere; the slowest
//     kind's median of one client's pages)
// A log-on told to try again later (503 with Retry-After: no worker took it up within the
// host's bound on waiting) is sent again after the time asked, and counted apart.
//   the host's peak memory is printed, unjudged
//
//   bench_webhost [--orders N] [--seconds S]
// Exits non-zero when it cannot measure (no host, a failed answer).

#include "BenchDemoOrders.h"
#include "BenchPostgres.h"
#include "catalog/seed/DemoApplication.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <iterator>
#include <cstdio>
#include <mutex>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
const QString kPassword = QStringLiteral("Bench-Web1");

double msSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

// A new loopback connection to the host, or -1.
int openConnection(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    timeval limit{60, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// One kept-alive connection of a client, reconnecting when the host closes it.
class Client {
public:
    explicit Client(int port) : m_port(port) {}
    ~Client() { drop(); }
    // The status of the answer (0 when none came); the body in `body`.
    int request(const std::string& method, const std::string& target, const std::string& form, std::string* body = nullptr) {
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (m_fd < 0 && !connectNow())
                return 0;
            std::string text = method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
            if (!m_cookie.empty())
                text += "Cookie: " + m_cookie + "\r\n";
            if (method == "POST")
                text += "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                    std::to_string(form.size()) + "\r\n";
            text += "\r\n" + form;
            if (::send(m_fd, text.data(), text.size(), MSG_NOSIGNAL) != ssize_t(text.size())) {
                drop(); // a kept-alive connection the host had closed: once more on a new one
                continue;
            }
            const int status = readAnswer(body);
            if (status > 0)
                return status;
            drop();
        }
        return 0;
    }

    // The host's own time of the last answer's password check; -1 when it did not say.
    double checkMs() const { return m_checkMs; }
    // The seconds the last answer's Retry-After asks for; 0 when it asked none.
    int retryAfter() const { return m_retryAfter; }
    // "qzsession=..." after a log-on.
    const std::string& cookie() const { return m_cookie; }

private:
    bool connectNow() {
        m_fd = openConnection(m_port);
        return m_fd >= 0;
    }
    void drop() {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }
    int readAnswer(std::string* body) {
        std::string got;
        char chunk[65536];
        for (;;) {
            const std::size_t end = got.find("\r\n\r\n");
            if (end != std::string::npos) {
                const std::size_t at = got.find("Content-Length: ");
                const std::size_t length = at == std::string::npos ? 0 : std::stoul(got.substr(at + 16));
                if (got.size() >= end + 4 + length) {
                    if (const std::size_t c = got.find("Set-Cookie: qzsession="); c != std::string::npos && c < end)
                        m_cookie = got.substr(c + 12, got.find_first_of(";\r", c + 12) - c - 12);
                    const std::size_t t = got.find("Server-Timing: check;dur=");
                    m_checkMs = t < end ? std::atof(got.c_str() + t + 25) : -1;
                    const std::size_t retry = got.find("Retry-After: ");
                    m_retryAfter = retry < end ? std::atoi(got.c_str() + retry + 13) : 0;
                    if (body)
                        *body = got.substr(end + 4, length);
                    if (got.find("Connection: close") < end)
                        drop();
                    return std::atoi(got.c_str() + 9);
                }
            }
            const ssize_t n = ::recv(m_fd, chunk, sizeof chunk, 0);
            if (n <= 0)
                return 0;
            got.append(chunk, std::size_t(n));
        }
    }
    int m_port;
    int m_fd = -1;
    std::string m_cookie;
    double m_checkMs = -1;
    int m_retryAfter = 0;
};

struct Timed {
    std::vector<double> logOns, pages;
    long requests = 0;
    long failures = 0;
    long toldBusy = 0; // log-ons answered 503 with Retry-After, and sent again after it
    std::string firstFailure;
    double seconds = 0;
};

double percentile(std::vector<double> v, double p) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, std::size_t(p * double(v.size())))];
}

// A client's walk: log on, the Orders list, a later page, a search for a customer's name
// and an order's page; repeated with a new log-on every tenth walk.
void walk(int port, int index, Clock::time_point until, Timed& out, std::mutex& lock) {
    Client c(port);
    Timed mine;
    // Every fifth client is SYSTEM, whose menu does not offer Orders: refused, never shown.
    const bool system = index % 5 == 4;
    const std::string user = system ? "SYSTEM" : "Demo";
    const int expected = system ? 403 : 200;
    const std::string form = "user=" + user + "&password=" + kPassword.toStdString();
    const std::vector<std::string> pages{"/qzGrid.asp?cat=3", "/qzGrid.asp?cat=3&Start=" + std::to_string(1 + 20 * (index + 7)),
                                         "/qzGrid.asp?cat=3&Search=Calanton",
                                         "/qzWebStyle1.asp?id=" + std::to_string(1 + 97 * index) + "&catid=3&pg=0"};
    for (int round = 0; Clock::now() < until; ++round) {
        if (round % 10 == 0) {
            // A log-on that no worker takes up within the host's bound is told to try again
            // later (503, Retry-After): the host's answer to more log-ons than it can check in
            // time, and sent again after the time asked, as its user would.
            const auto t = Clock::now();
            std::string body;
            int status = 0;
            for (;;) {
                status = c.request("POST", "/login.asp", form, &body);
                ++mine.requests;
                if (status != 503 || c.retryAfter() <= 0)
                    break;
                ++mine.toldBusy;
                const auto again = Clock::now() + std::chrono::seconds(c.retryAfter());
                if (again >= until)
                    break;
                std::this_thread::sleep_until(again);
            }
            if (status == 503 && c.retryAfter() > 0)
                break; // the level ends before it may ask again
            mine.logOns.push_back(msSince(t));
            if (status != 303 && mine.failures++ == 0)
                mine.firstFailure = "log-on: " + std::to_string(status) + " " + body.substr(0, 400);
        }
        for (const std::string& p : pages) {
            const auto t = Clock::now();
            std::string body;
            const int status = c.request("GET", p, std::string(), &body);
            if (!system)
                mine.pages.push_back(msSince(t));
            ++mine.requests;
            if (status != expected && mine.failures++ == 0)
                mine.firstFailure = p + ": " + std::to_string(status) + " " + body.substr(0, 400);
        }
    }
    const std::lock_guard<std::mutex> guard(lock);
    out.logOns.insert(out.logOns.end(), mine.logOns.begin(), mine.logOns.end());
    out.pages.insert(out.pages.end(), mine.pages.begin(), mine.pages.end());
    out.requests += mine.requests;
    out.failures += mine.failures;
    out.toldBusy += mine.toldBusy;
    if (out.firstFailure.empty())
        out.firstFailure = mine.firstFailure;
}

Timed level(int port, int clients, double seconds) {
    Timed out;
    std::mutex lock;
    const auto start = Clock::now();
    const auto until = start + std::chrono::milliseconds(long(seconds * 1000));
    std::vector<std::thread> threads;
    for (int i = 0; i < clients; ++i)
        threads.emplace_back([&, i] { walk(port, i, until, out, lock); });
    for (std::thread& t : threads)
        t.join();
    out.seconds = msSince(start) / 1000;
    return out;
}

// The median of a page (by default the first of Orders) for one client, `n` times.
double listPageMedian(int port, int n, const std::string& target = "/qzGrid.asp?cat=3") {
    Client c(port);
    c.request("POST", "/login.asp", "user=Demo&password=" + kPassword.toStdString());
    std::vector<double> times;
    for (int i = 0; i < n; ++i) {
        const auto t = Clock::now();
        if (c.request("GET", target, std::string()) != 200)
            return -1;
        times.push_back(msSince(t));
    }
    return percentile(times, 0.5);
}

// The times of two kinds of page asked in turns by one client, `n` times each, each time the
// next of `firsts`; empty on a failure. (The first pages after the log-on are left out: its
// check's memory has pushed the host's data out of the caches.)
std::pair<std::vector<double>, std::vector<double>> pagesInTurns(int port, int n, const std::vector<std::string>& firsts,
                                                                 const std::string& second) {
    Client c(port);
    c.request("POST", "/login.asp", "user=Demo&password=" + kPassword.toStdString());
    std::vector<double> times[2];
    for (int i = -2; i < n; ++i)
        for (int k = 0; k < 2; ++k) {
            const auto t = Clock::now();
            if (c.request("GET", k == 0 ? firsts[std::size_t(i + 2) % firsts.size()] : second, std::string()) != 200)
                return {};
            if (i >= 0)
                times[k].push_back(msSince(t));
        }
    return {times[0], times[1]};
}

// Numbers searched in Orders as people search them, each another, of three kinds in turns:
// an order's number, an amount that some 2,500 of the grown orders have (n x (2.5 + k) for
// an even n), and a number found nowhere; the first two are left out as the pages after the log-on.
const char* const kNumberKinds[] = {"an order's number", "an amount", "found nowhere"};
std::vector<std::string> numberSearches(long orders, int n) {
    const int amounts[] = {7, 22, 47, 62, 17, 82, 37, 122, 57, 162, 27, 102};
    std::vector<std::string> out;
    for (int i = 0; i < n + 2; ++i) {
        const int kind = (i + 1) % 3; // the first measured is an order's number
        const long number = kind == 0 ? 1 + (4711 + 7919L * i) % orders
            : kind == 1               ? amounts[std::size_t(i / 3) % std::size(amounts)]
                                      : 9000000 + 1009L * i;
        out.push_back("/qzGrid.asp?cat=3&Search=" + std::to_string(number));
    }
    return out;
}

struct BeyondCheck {
    double right = -1; // a log-on beyond its password check, median
    double refused = -1; // the same of a log-on with a wrong password
    double check = -1; // the password check itself, median
};

// What a log-on costs beyond its password check. The host (started with --server-timing)
// says in each log-on's answer how long its check took; that is taken off the time the
// client waited for the same answer, so the check's own spread (tens of ms) does not enter
// what is left: the user's row, the menu and catalog pages, the session, the request's
// way through the host. Log-ons with the right and with a wrong password (refused after
// the same check) in turns, medians of each; all -1 on a failure.
BeyondCheck logOnBeyondCheck(int port, int rounds) {
    Client c(port);
    std::vector<double> right, refused, checks;
    for (int i = 0; i < rounds; ++i) {
        auto t = Clock::now();
        if (c.request("POST", "/login.asp", "user=Demo&password=" + kPassword.toStdString()) != 303 || c.checkMs() < 0)
            return {};
        right.push_back(msSince(t) - c.checkMs());
        checks.push_back(c.checkMs());
        t = Clock::now();
        if (c.request("POST", "/login.asp", "user=Demo&password=not-" + kPassword.toStdString()) != 401 ||
            c.checkMs() < 0)
            return {};
        refused.push_back(msSince(t) - c.checkMs());
    }
    return {percentile(right, 0.5), percentile(refused, 0.5), percentile(checks, 0.5)};
}

std::vector<int> halfSent(int port, int n) {
    std::vector<int> fds;
    for (int i = 0; i < n; ++i) {
        const int fd = openConnection(port);
        const std::string part = "GET /qzGrid.asp?cat=3 HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ";
        if (fd >= 0)
            ::send(fd, part.data(), part.size(), MSG_NOSIGNAL);
        fds.push_back(fd);
    }
    return fds;
}

// Fifty Orders pages asked back to back on the connection, with the session's cookie.
bool askPages(int fd, const std::string& cookie) {
    std::string text;
    for (int i = 0; i < 50; ++i)
        text += "GET /qzGrid.asp?cat=3&Start=" + std::to_string(1 + 20 * i) + " HTTP/1.1\r\nHost: 127.0.0.1\r\nCookie: " +
            cookie + "\r\n\r\n";
    return ::send(fd, text.data(), text.size(), MSG_NOSIGNAL) == ssize_t(text.size());
}

// A logged-on client that asks for pages and never reads them, on a new connection every
// two seconds (as a client that gives up and tries again), or one that reads its pages a byte
// a second, on a new connection when the host closes it; until `until`.
void badReader(int port, bool readsSlowly, Clock::time_point until) {
    Client logOn(port);
    if (logOn.request("POST", "/login.asp", "user=Demo&password=" + kPassword.toStdString()) != 303)
        return;
    std::vector<int> open;
    while (Clock::now() < until) {
        const int fd = openConnection(port);
        if (fd < 0 || !askPages(fd, logOn.cookie())) {
            if (fd >= 0)
                ::close(fd);
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            continue;
        }
        open.push_back(fd);
        const auto next = std::min(until, Clock::now() + std::chrono::seconds(2));
        char byte;
        while (Clock::now() < next || (readsSlowly && Clock::now() < until)) {
            if (readsSlowly && ::recv(fd, &byte, 1, 0) <= 0)
                break; // closed by the host: again on a new connection
            std::this_thread::sleep_for(std::chrono::seconds(1));
        }
    }
    for (const int fd : open)
        ::close(fd);
}

// The times of list pages asked one after another for `seconds`.
std::vector<double> pageTimes(int port, double seconds) {
    Client c(port);
    c.request("POST", "/login.asp", "user=Demo&password=" + kPassword.toStdString());
    std::vector<double> times;
    const auto until = Clock::now() + std::chrono::milliseconds(long(seconds * 1000));
    for (int i = 0; Clock::now() < until; ++i) {
        const auto t = Clock::now();
        if (c.request("GET", "/qzGrid.asp?cat=3&Start=" + std::to_string(1 + 20 * (i % 50)), std::string()) != 200)
            return {};
        times.push_back(msSince(t));
    }
    return times;
}

struct BurstAnswers {
    int served = 0, busy = 0, other = 0, none = 0;
};

// `n` list pages asked at the same moment from this one address, each on a connection of its own.
BurstAnswers burst(int port, int n) {
    Client logOn(port);
    if (logOn.request("POST", "/login.asp", "user=Demo&password=" + kPassword.toStdString()) != 303)
        return {0, 0, 0, n};
    const std::string text = "GET /qzGrid.asp?cat=3 HTTP/1.1\r\nHost: 127.0.0.1\r\nCookie: " + logOn.cookie() +
        "\r\nConnection: close\r\n\r\n";
    std::vector<int> fds;
    for (int i = 0; i < n; ++i)
        fds.push_back(openConnection(port));
    BurstAnswers out;
    std::mutex lock;
    std::vector<std::thread> threads;
    for (const int fd : fds) {
        if (fd >= 0)
            ::send(fd, text.data(), text.size(), MSG_NOSIGNAL);
    }
    for (const int fd : fds)
        threads.emplace_back([&, fd] {
            char head[16] = {};
            std::size_t got = 0;
            ssize_t r = 1;
            while (fd >= 0 && got < 12 && (r = ::recv(fd, head + got, 12 - got, 0)) > 0)
                got += std::size_t(r);
            const int status = got == 12 ? std::atoi(head + 9) : 0;
            const std::lock_guard<std::mutex> guard(lock);
            (status == 200 ? out.served : status == 503 ? out.busy : status ? out.other : out.none)++;
        });
    for (std::thread& t : threads)
        t.join();
    for (const int fd : fds)
        if (fd >= 0)
            ::close(fd);
    return out;
}

// The host's peak resident memory so far, in MB; -1 when it cannot be read.
double peakMemoryMb(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    return -1;
}

// One engine's run; false when it could not measure.
bool run(const char* engine, const QString& cs, long orders, double seconds, bool& goalsMet) {
    std::printf("\n%s, Orders at %ld rows, %.0f s a level\n", engine, orders, seconds);
    try {
        catalog::CreateDemoDatabase(cs, kPassword);
        ado::Connection conn;
        conn.Open(cs);
        bench::addOrders(conn, orders);
        conn.Close();
    } catch (const std::exception& e) {
        std::printf("  the demo cannot be made: %s\n", e.what());
        return false;
    }
    QProcess host;
    host.setStandardErrorFile(QDir::tempPath() + QStringLiteral("/bench_webhost.log"));
    host.start(QCoreApplication::applicationDirPath() + QStringLiteral("/qzwebhost"),
               {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--server-timing"), cs});
    if (!host.waitForReadyRead(30000)) {
        std::printf("  qzwebhost did not start (its log: %s/bench_webhost.log)\n", qPrintable(QDir::tempPath()));
        return false;
    }
    const QString line = QString::fromUtf8(host.readLine());
    const int port = line.section(QLatin1Char(':'), 2).section(QLatin1Char('/'), 0, 0).toInt();
    if (port <= 0) {
        std::printf("  qzwebhost said: %s\n", qPrintable(line));
        return false;
    }
    bool measured = true;
    std::vector<Timed> levels;
    for (const int clients : {1, 10, 50}) {
        levels.push_back(level(port, clients, seconds));
        const Timed& t = levels.back();
        std::printf("  %2d clients: %7.1f requests/s, p50 %6.1f ms, p99 %7.1f ms, log-on p50 %6.1f ms, %ld failed\n",
                    clients, double(t.requests) / t.seconds, percentile(t.pages, 0.5), percentile(t.pages, 0.99),
                    percentile(t.logOns, 0.5), t.failures);
        if (t.toldBusy > 0)
            std::printf("      %ld log-ons told to try again later (503, Retry-After) and sent again\n", t.toldBusy);
        if (t.failures > 0 || t.requests == 0) {
            std::printf("  the first failed answer: %s\n", t.firstFailure.c_str());
            measured = false;
        }
    }
    // A number searched in Orders is looked for in the order's number and in its computed
    // amount, found from the order lines' side; a customer's name by the customers it names.
    // Medians of one client's pages, in turns, each number another.
    const auto [numberTimes, textTimes] =
        pagesInTurns(port, 15, numberSearches(orders, 15), "/qzGrid.asp?cat=3&Search=Calanton");
    if (numberTimes.empty())
        measured = false;
    // Each kind of number by its own median; the slowest kind is judged.
    double numberSearch = 0;
    std::string numberKinds;
    for (std::size_t kind = 0; kind < 3; ++kind) {
        std::vector<double> times;
        for (std::size_t i = kind; i < numberTimes.size(); i += 3)
            times.push_back(numberTimes[i]);
        numberSearch = std::max(numberSearch, percentile(times, 0.5));
        char part[80];
        std::snprintf(part, sizeof part, "%s%s %.1f ms", kind ? ", " : "", kNumberKinds[kind], percentile(times, 0.5));
        numberKinds += part;
    }
    const double textSearch = percentile(textTimes, 0.5);
    // The last page is read from the end: shown against the first, not judged.
    const std::string lastPage = "/qzGrid.asp?cat=3&Start=" + std::to_string((orders - 1) / 20 * 20 + 1);
    std::printf("  the last Orders page, one client: %.1f ms against the first %.1f ms\n", listPageMedian(port, 9, lastPage),
                listPageMedian(port, 9));
    const double quiet = listPageMedian(port, 20);
    const std::vector<int> idle = halfSent(port, 100);
    const double beside = listPageMedian(port, 20);
    for (const int fd : idle)
        ::close(fd);
    const BeyondCheck beyond = logOnBeyondCheck(port, 30);
    const double measureSeconds = std::max(5.0, seconds);
    const std::vector<double> alone = pageTimes(port, measureSeconds);
    std::vector<std::thread> bad;
    const auto badUntil = Clock::now() + std::chrono::milliseconds(long((measureSeconds + 2) * 1000));
    for (int i = 0; i < 20; ++i)
        bad.emplace_back([&, i] { badReader(port, i % 2 == 1, badUntil); });
    std::this_thread::sleep_for(std::chrono::seconds(1)); // logged on and asking
    const std::vector<double> besideBad = pageTimes(port, measureSeconds);
    for (std::thread& t : bad)
        t.join();
    const BurstAnswers burstAnswers = burst(port, 250);
    const double peak = peakMemoryMb(host.processId());
    host.terminate();
    host.waitForFinished(15000);
    if (!measured || quiet < 0 || beside < 0 || beyond.check < 0 || alone.empty() || besideBad.empty()) {
        std::printf("  cannot judge: answers failed (the host's log: %s/bench_webhost.log)\n", qPrintable(QDir::tempPath()));
        return false;
    }
    const double speedUp = (double(levels[2].requests) / levels[2].seconds) / (double(levels[0].requests) / levels[0].seconds);
    const double p99 = percentile(levels[2].pages, 0.99) / 1000;
    const double added = (beside - quiet) / 1000;
    const auto judged = [&](bool met) {
        goalsMet = goalsMet && met;
        return met ? "met" : "NOT MET";
    };
    std::printf("  requests/s at 50 clients / 1 client: %.2f (goal >= 5: %s)\n", speedUp, judged(speedUp >= 5));
    std::printf("  a number searched in Orders (%s), the slowest: %.1f ms against a name %.1f ms, one client: %.2f\n"
                "    (goal <= 10: %s)\n",
                numberKinds.c_str(), numberSearch, textSearch, numberSearch / textSearch,
                judged(numberSearch <= 10 * textSearch));
    std::printf("  p99 at 50 clients: %.3f s (goal <= 1: %s)\n", p99, judged(p99 <= 1));
    // The log-on checks an Argon2id hash, made to cost time and memory on purpose: what the
    // log-on does beyond it is judged against the first Orders page alone. (A page right after a
    // check is slower: the check's 64 MB have pushed the host's data out of the caches.)
    const double logOn = percentile(levels[0].logOns, 0.5);
    const double pages = beyond.right / quiet;
    std::printf("  log-on, one client: %.1f ms, %.2f list pages; its password check %.1f ms (in the rounds below)\n", logOn,
                logOn / percentile(levels[0].pages, 0.5), beyond.check);
    std::printf("  log-on beyond its password check: %.2f ms against a list page of %.2f ms, %.2f list pages (goal <= 2: %s)\n",
                beyond.right, quiet, pages, judged(pages <= 2));
    std::printf("    a refused log-on beyond its check: %.2f ms\n", beyond.refused);
    std::printf("  a list page beside 100 idle half-sent connections: %.1f ms against %.1f ms, added %.3f s (goal <= 0.1: %s)\n",
                beside, quiet, added, judged(added <= 0.1));
    const double badAdded = (percentile(besideBad, 0.99) - percentile(alone, 0.99)) / 1000;
    std::printf("  a list page's p99 beside 10 clients that never read and 10 that read a byte a second: %.1f ms against\n"
                "    %.1f ms alone (%zu and %zu pages), added %.3f s (goal <= 0.1: %s)\n",
                percentile(besideBad, 0.99), percentile(alone, 0.99), besideBad.size(), alone.size(), badAdded,
                judged(badAdded <= 0.1));
    std::printf("  250 list pages at once from one address: %d served, %d told the site is busy (503), %d other, %d no answer"
                " (goal: all 200 or 503: %s)\n",
                burstAnswers.served, burstAnswers.busy, burstAnswers.other, burstAnswers.none,
                judged(burstAnswers.served + burstAnswers.busy == 250));
    std::printf("  the host's peak memory: %.0f MB\n", peak);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    long orders = 100000;
    double seconds = 5;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::string(argv[i]) == "--orders")
            orders = std::atol(argv[i + 1]);
        else if (std::string(argv[i]) == "--seconds")
            seconds = std::atof(argv[i + 1]);
    }
    double load[1] = {0};
    getloadavg(load, 1);
    std::printf("bench_webhost: load %.1f on %u cores before the run\n", load[0], std::thread::hardware_concurrency());
    bool goalsMet = true;
    QTemporaryDir dir;
    if (!run("SQLite", QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + dir.filePath(QStringLiteral("web.db")),
             orders, seconds, goalsMet))
        return 1;
    if (const QString pg = bench::postgresDatabase(); !pg.isEmpty()) {
        const bool ok = run("PostgreSQL", pg, orders, seconds, goalsMet);
        try {
            ado::Connection::DropDatabase(pg);
        } catch (const std::exception&) {
            // A database left behind goes with the test server's folder.
        }
        if (!ok)
            return 1;
    }
    getloadavg(load, 1);
    std::printf("\nload %.1f after the run; goals %s\n", load[0], goalsMet ? "met" : "NOT all met");
    return 0;
}
