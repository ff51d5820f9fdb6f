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
#include "bench/figure_row.h"
#include "http/http_client.h"
#include "tests/support/scripted_server.h"

#include <QCoreApplication>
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

[[noreturn]] void fail(const char *why)
{
    std::fprintf(stderr, "bench_http_get: %s\n", why);
    std::exit(1);
}

QByteArray reply()
{
    QByteArray body(kBodySize, Qt::Uninitialized);
    for (qsizetype i = 0; i < body.size(); ++i)
        body[i] = char('a' + i % 26);
    return "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " +
           QByteArray::number(kBodySize) + "\r\n\r\n" + body;
}

// Every fetch gets a fresh connection, as a fresh curl does; a new server
// takes over when one's scripts are used up.
class Servers {
public:
    explicit Servers(QByteArray reply) : m_reply(std::move(reply)) {}

    QByteArray nextUrl()
    {
        if (m_used == kConnections) {
            m_server = std::make_unique<ScriptedServer>(QList<ConnectionScript>(
                kConnections,
                {Exchange{m_reply, Exchange::Delivery::Whole, -1, Exchange::Then::Close}}));
            m_used = 0;
        }
        ++m_used;
        return "http://" + m_server->authority() + "/login/orvane.php?login=a&pass=b";
    }

private:
    QByteArray m_reply;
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
    if (failure || text.size() != kBodySize)
        fail("HttpGetText failed");
    return std::chrono::duration<double, std::milli>(stop - start).count();
}

// The same fetch by curl, timed by curl itself so that starting the process
// does not count against it.
double curlMs(Servers &servers)
{
    QProcess curl;
    curl.start(QStringLiteral("curl"),
               {QStringLiteral("-s"), QStringLiteral("-o"), QStringLiteral("/dev/null"),
                QStringLiteral("-w"), QStringLiteral("%{time_total} %{size_download}"),
                QString::fromLatin1(servers.nextUrl())});
    if (!curl.waitForFinished(60000) || curl.exitCode() != 0)
        fail("curl failed; is it installed?");
    const QList<QByteArray> out = curl.readAllStandardOutput().split(' ');
    if (out.size() != 2 || out[1].toLongLong() != kBodySize)
        fail("curl fetched the wrong size");
    return out[0].toDouble() * 1000;
}

} // namespace

struct Series {
    std::vector<double> ms, ratios, faults;
};

// HttpGetText into recycled memory, into fresh memory, and curl take turns, the
// order rotating, so a change in the machine's load falls on all alike. Each
// ratio's spread is over the runs; --verbose prints every run.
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
    Servers servers(reply());
    long faults = 0;
    landBodies(Landing::Recycled);
    httpGetTextMs(servers, faults); // warms the caches of both sides and the recycled memory
    curlMs(servers);
    Series series[2];
    std::vector<double> curls;
    for (int run = 0; run < runs; ++run) {
        double mine[2] = {0, 0}, theirs = 0;
        long runFaults[2] = {0, 0};
        for (int turn = 0; turn < 3; ++turn) {
            const int which = (run + turn) % 3; // 0, 1: HttpGetText recycled, fresh; 2: curl
            if (which == 2) {
                theirs = curlMs(servers);
                continue;
            }
            if (which == 1)
                landBodies(Landing::Fresh);
            mine[which] = httpGetTextMs(servers, faults);
            runFaults[which] = faults;
        }
        curls.push_back(theirs);
        for (int which = 0; which < 2; ++which) {
            series[which].ms.push_back(mine[which]);
            series[which].ratios.push_back(mine[which] / theirs);
            series[which].faults.push_back(double(runFaults[which]));
        }
        if (verbose)
            std::fprintf(stderr,
                         "curl %.2f ms; HttpGetText recycled %.2f ms (%ld page faults), fresh "
                         "%.2f ms (%ld page faults)\n",
                         theirs, mine[0], runFaults[0], mine[1], runFaults[1]);
    }
    const double floor = orvane::bench::median(curls);
    const char *names[2] = {"into recycled memory", "into fresh memory"};
    for (int which = 0; which < 2; ++which) {
        const double mine = orvane::bench::median(series[which].ms);
        std::fprintf(stderr, "HttpGetText %s: median %.0f page faults a fetch\n", names[which],
                     orvane::bench::median(series[which].faults));
        orvane::bench::printRow({"HttpGetText " + std::string(names[which]) +
                                     ", 16 MiB body over loopback (median of " +
                                     std::to_string(runs) + ", interleaved)",
                                 orvane::bench::format("%.2f ms", mine),
                                 orvane::bench::format("curl %.2f ms", floor), mine / floor,
                                 which == 0 ? "<= 1.0x" : "-", mine <= floor,
                                 orvane::bench::spreadOf(series[which].ratios)});
    }
    return 0;
}
