// HttpGetText beside curl, fetching the same 16 MiB body from the same
// loopback server, interleaved.
//
// Where the body lands decides much of HttpGetText's time: memory the process
// has used before is copied into at once, while memory the allocator has just
// mapped is first faulted in and zeroed (Qt asks for huge pages for arrays this
// large, so a fragmented machine may also compact memory for it). curl to
// /dev/null keeps no body and pays neither. Which of the two a fetch got used
// to depend on the allocator's history, and the ratio swung with it; so the
// allocator is set to recycle the body's memory for the figure (as in a program
// that fetches again and again), and to map it fresh for a second row (a first
// fetch), each with its own spread.
//
// The server sends the body from a small block written over and over, as a
// server on another machine takes nothing of this one's cache. Sent from a
// whole 16 MiB copy, the server's reads and the client's 16 MiB of writes
// together overflow the shared cache and slow each other, while curl, writing
// nowhere, leaves the server's copy cached: that row is printed too, without
// a goal.
#include "bench/figure_row.h"
#include "http/http_client.h"
#include "tests/support/plain_socket.h"
#include "tests/support/scripted_server.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>
#ifdef __GLIBC__
#include <malloc.h>
#include <sys/resource.h>
#endif

namespace {

using orvane::test::ConnectionScript;
using orvane::test::Exchange;
using orvane::test::ScriptedServer;

constexpr qsizetype kBodySize = 16 * 1024 * 1024;
constexpr int kConnections = 64;
constexpr char kTarget[] = "/login/orvane.php?login=a&pass=b";

// A file in memory for curl to keep the body in, where the system has such a
// folder; empty otherwise.
QString memoryFile()
{
    const QString folder = QStringLiteral("/dev/shm");
    return QDir(folder).exists() ? folder + QStringLiteral("/bench_http_get-") +
                                       QString::number(QCoreApplication::applicationPid())
                                 : QString();
}

[[noreturn]] void fail(const char *why)
{
    std::fprintf(stderr, "bench_http_get: %s\n", why);
    if (const QString kept = memoryFile(); !kept.isEmpty())
        QFile::remove(kept); // 16 MiB of memory otherwise
    std::exit(1);
}

// The body is the alphabet over and over, so a block of whole alphabets
// repeated gives the same bytes as the whole body.
QByteArray alphabets(qsizetype size)
{
    QByteArray text(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        text[i] = char('a' + i % 26);
    return text;
}

enum class ServerCopy { Block, Whole };

Exchange reply(ServerCopy copy)
{
    const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " +
                            QByteArray::number(kBodySize) + "\r\n\r\n";
    Exchange exchange{head, Exchange::Delivery::Whole, -1, Exchange::Then::Close};
    if (copy == ServerCopy::Whole) {
        exchange.reply += alphabets(kBodySize);
    } else {
        exchange.repeated = alphabets(26 * 16 * 1024); // 416 KiB
        exchange.repeatedBytes = kBodySize;
    }
    return exchange;
}

bool isAlphabets(const QByteArray &text)
{
    for (qsizetype i = 0; i < text.size(); i += 4093) // a prime step meets every phase
        if (text[i] != char('a' + i % 26))
            return false;
    return true;
}

// Every fetch gets a fresh connection, as a fresh curl does; a new server
// takes over when one's scripts are used up.
class Servers {
public:
    explicit Servers(Exchange reply) : m_reply(std::move(reply)) {}

    QByteArray nextUrl() { return "http://" + next().authority() + kTarget; }
    quint16 nextPort() { return next().port(); }

private:
    ScriptedServer &next()
    {
        if (m_used == kConnections) {
            m_server =
                std::make_unique<ScriptedServer>(QList<ConnectionScript>(kConnections, {m_reply}));
            m_used = 0;
        }
        ++m_used;
        return *m_server;
    }

    Exchange m_reply;
    std::unique_ptr<ScriptedServer> m_server;
    int m_used = kConnections;
};

long minorFaults()
{
#ifdef __GLIBC__
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
#else
    return 0;
#endif
}

enum class Landing { Recycled, Fresh };

// Large blocks come from the heap and stay there when freed, so the next body
// reuses the last one's pages; before a fresh landing the free pages are given
// back, so that body's pages are faulted in anew.
void landBodies(Landing landing)
{
#ifdef __GLIBC__
    if (landing == Landing::Fresh) {
        malloc_trim(0);
        return;
    }
    constexpr int kLargest = 32 * 1024 * 1024; // glibc's ceiling for the threshold
    mallopt(M_MMAP_THRESHOLD, kLargest);
    mallopt(M_TRIM_THRESHOLD, 2 * kLargest);
#else
    Q_UNUSED(landing);
#endif
}

// One fetch by HttpGetText on a fresh client and connection, in ms; the page
// faults it took (the process's, the server's included) go to `faults`.
double httpGetTextMs(Servers &servers, long &faults)
{
    const QByteArray url = servers.nextUrl();
    const long faultsBefore = minorFaults();
    const auto start = std::chrono::steady_clock::now();
    orvane::http::HttpClient client;
    QByteArray text;
    const auto failure = orvane::http::HttpGetText(client, url, text);
    const auto stop = std::chrono::steady_clock::now();
    faults = minorFaults() - faultsBefore;
    if (failure || text.size() != kBodySize || !isAlphabets(text))
        fail("HttpGetText failed");
    return std::chrono::duration<double, std::milli>(stop - start).count();
}

// The same fetch by curl, timed by curl itself so that starting the process
// does not count against it; the body goes to `bodyFile`.
double curlMs(Servers &servers, const QString &bodyFile = QStringLiteral("/dev/null"))
{
    QProcess curl;
    curl.start(QStringLiteral("curl"),
               {QStringLiteral("-s"), QStringLiteral("-o"), bodyFile, QStringLiteral("-w"),
                QStringLiteral("%{time_total} %{size_download}"),
                QString::fromLatin1(servers.nextUrl())});
    if (!curl.waitForFinished(60000) || curl.exitCode() != 0)
        fail("curl failed; is it installed?");
    const QList<QByteArray> out = curl.readAllStandardOutput().split(' ');
    if (out.size() != 2 || out[1].toLongLong() != kBodySize)
        fail("curl fetched the wrong size");
    return out[0].toDouble() * 1000;
}

// The least work that leaves the body in memory: a plain socket, the request in
// one write, then reads straight into place until the server closes. Its
// memory is kept from fetch to fetch, as the recycled body's is.
double plainLoopMs(Servers &servers)
{
    namespace sock = orvane::test::sock;
    static QByteArray into(kBodySize + 1024, Qt::Uninitialized);
    const quint16 port = servers.nextPort();
    const auto start = std::chrono::steady_clock::now();
    const sock::Socket socket = sock::connectToLoopback(port);
    const QByteArray request =
        QByteArray("GET ") + kTarget + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    sock::Outcome outcome;
    if (socket == sock::kNone ||
        sock::send(socket, request.constData(), std::size_t(request.size()), outcome) !=
            request.size() ||
        !sock::setNonBlocking(socket))
        fail("the plain loop could not send its request");
    qsizetype got = 0;
    for (;;) {
        const std::ptrdiff_t n =
            sock::receive(socket, into.data() + got, std::size_t(into.size() - got), outcome);
        if (n > 0) {
            got += n;
        } else if (n == 0 || got == into.size()) {
            break;
        } else if (outcome == sock::Outcome::WouldBlock) {
            sock::PollEntry entry{};
            entry.fd = socket;
            entry.events = sock::kReadable;
            sock::poll(&entry, 1, -1);
        } else if (outcome != sock::Outcome::Interrupted) {
            fail("the plain loop lost its connection");
        }
    }
    sock::close(socket);
    const auto stop = std::chrono::steady_clock::now();
    const qsizetype head = QByteArrayView(into).first(got).indexOf("\r\n\r\n") + 4;
    if (head < 4 || got - head != kBodySize)
        fail("the plain loop fetched the wrong size");
    return std::chrono::duration<double, std::milli>(stop - start).count();
}

struct Series {
    std::vector<double> ms, ratios, faults;
};

// HttpGetText into recycled memory, into fresh memory, curl, the plain loop and,
// from the block server, curl keeping the body take turns, the order rotating,
// so a change in the machine's load falls on all alike. Each ratio's spread is
// over the runs; `verbose` prints every run.
void measure(ServerCopy copy, int runs, bool verbose)
{
    const QString keptBody = copy == ServerCopy::Block ? memoryFile() : QString();
    Servers servers(reply(copy));
    long faults = 0;
    landBodies(Landing::Recycled);
    httpGetTextMs(servers, faults); // warms the caches of both sides and the recycled memory
    curlMs(servers);
    plainLoopMs(servers);
    Series series[2];
    std::vector<double> curls, plains, overPlain, keeping;
    for (int run = 0; run < runs; ++run) {
        double mine[2] = {0, 0}, theirs = 0, plain = 0;
        long runFaults[2] = {0, 0};
        const int turns = keptBody.isEmpty() ? 4 : 5;
        for (int turn = 0; turn < turns; ++turn) {
            // 0, 1: HttpGetText recycled, fresh; 2: curl; 3: the plain loop; 4: curl keeping
            const int which = (run + turn) % turns;
            if (which == 2) {
                theirs = curlMs(servers);
                continue;
            }
            if (which == 4) {
                keeping.push_back(curlMs(servers, keptBody));
                continue;
            }
            if (which == 3) {
                plain = plainLoopMs(servers);
                continue;
            }
            if (which == 1)
                landBodies(Landing::Fresh);
            mine[which] = httpGetTextMs(servers, faults);
            runFaults[which] = faults;
        }
        curls.push_back(theirs);
        plains.push_back(plain);
        overPlain.push_back(mine[0] / plain);
        for (int which = 0; which < 2; ++which) {
            series[which].ms.push_back(mine[which]);
            series[which].ratios.push_back(mine[which] / theirs);
            series[which].faults.push_back(double(runFaults[which]));
        }
        if (verbose)
            std::fprintf(stderr,
                         "curl %.2f ms; plain loop %.2f ms; HttpGetText recycled %.2f ms (%ld "
                         "page faults), fresh %.2f ms (%ld page faults)\n",
                         theirs, plain, mine[0], runFaults[0], mine[1], runFaults[1]);
    }
    const double floor = orvane::bench::median(curls);
    const std::string server = copy == ServerCopy::Block
                                   ? "16 MiB body over loopback"
                                   : "16 MiB body over loopback, the server holding it whole";
    const std::string median = " (median of " + std::to_string(runs) + ", interleaved)";
    const char *names[2] = {"into recycled memory", "into fresh memory"};
    for (int which = 0; which < 2; ++which) {
        const double mine = orvane::bench::median(series[which].ms);
        std::fprintf(stderr, "HttpGetText %s (%s): median %.0f page faults a fetch\n", names[which],
                     server.c_str(), orvane::bench::median(series[which].faults));
        const bool goal = which == 0 && copy == ServerCopy::Block;
        orvane::bench::printRow(
            {"HttpGetText " + std::string(names[which]) + ", " + server + median,
             orvane::bench::format("%.2f ms", mine), orvane::bench::format("curl %.2f ms", floor),
             mine / floor, goal ? "<= 1.0x" : "-", mine <= floor,
             orvane::bench::spreadOf(series[which].ratios)});
    }
    if (copy != ServerCopy::Block)
        return;
    const double plain = orvane::bench::median(plains);
    std::vector<double> plainOverCurl;
    for (size_t i = 0; i < plains.size(); ++i)
        plainOverCurl.push_back(plains[i] / curls[i]);
    orvane::bench::printRow({"plain socket loop into memory kept, " + server + median,
                             orvane::bench::format("%.2f ms", plain),
                             orvane::bench::format("curl %.2f ms", floor), plain / floor, "-",
                             false, orvane::bench::spreadOf(plainOverCurl)});
    const double mine = orvane::bench::median(series[0].ms);
    orvane::bench::printRow(
        {"HttpGetText into recycled memory against the plain loop, " + server + median,
         orvane::bench::format("%.2f ms", mine), orvane::bench::format("plain loop %.2f ms", plain),
         mine / plain, "-", false, orvane::bench::spreadOf(overPlain)});
    if (keeping.empty())
        return;
    QFile::remove(keptBody);
    const double kept = orvane::bench::median(keeping);
    std::vector<double> freshOverKept;
    for (size_t i = 0; i < keeping.size(); ++i)
        freshOverKept.push_back(series[1].ms[i] / keeping[i]);
    const double fresh = orvane::bench::median(series[1].ms);
    orvane::bench::printRow({"HttpGetText into fresh memory against curl keeping the body in a "
                             "file in memory, " +
                                 server + median,
                             orvane::bench::format("%.2f ms", fresh),
                             orvane::bench::format("curl into /dev/shm %.2f ms", kept),
                             fresh / kept, "-", false, orvane::bench::spreadOf(freshOverKept)});
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int runs = 61;
    bool verbose = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
            runs = std::atoi(argv[i + 1]);
        if (std::strcmp(argv[i], "--verbose") == 0)
            verbose = true;
    }
    measure(ServerCopy::Block, runs, verbose);
    measure(ServerCopy::Whole, runs, verbose);
    return 0;
}
