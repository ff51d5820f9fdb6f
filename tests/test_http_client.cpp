/*
 * Drives HttpClient through HttpGetText against ScriptedServer instances, which replay scripted
 * replies per accepted connection and record each request they receive. In the table-driven
 * exchanges test, each row gives scripts for up to two servers, A and B. It also lists the URLs
 * fetched in turn by one client, the summary expected from each call, the exact requests each
 * server saw and how many connections A accepted. Placeholders "{A}" and "{B}" are replaced by
 * host:port once the servers exist. The other tests cover refused and stalled connections, the
 * total time limit, cancelling from another thread, log text and use on a plain thread.
 */
#include "http/http_client.h"
#include "tests/support/http_exchange.h"
#include "tests/support/log_capture.h"
#include "tests/support/plain_socket.h"
#include "tests/support/scripted_server.h"

#include <QTcpServer>
#include <QTest>
#include <QThread>
#include <memory>

using namespace orvane::http;
using orvane::test::ConnectionScript;
using orvane::test::Exchange;
using orvane::test::getRequest;
using orvane::test::ok;
using orvane::test::play;
using orvane::test::ScriptedServer;
using Then = Exchange::Then;

Q_DECLARE_METATYPE(QList<orvane::test::ConnectionScript>)

namespace {

namespace sock = orvane::test::sock;

// The login target with credentials in its query. The logging test cuts it at '?' to rebuild the
// URL with other credentials.
const QByteArray kLogin = "/login/orvane.php?login=u&pass=p";

// The request expected on the wire; "{A}" and "{B}" stand for the servers.
QByteArray wire(const QByteArray &target, const QByteArray &host = "{A}",
                const QByteArray &extra = {})
{
    // extra carries whole header lines, such as a Cookie or Authorization line, expected after the
    // standard ones.
    return getRequest(target, host, extra);
}

QByteArray redirect(const QByteArray &location, int status = 302)
{
    // The five-byte body matches its Content-Length, so the reply ends cleanly and the connection
    // can serve the next request.
    return "HTTP/1.1 " + QByteArray::number(status) + " Moved\r\nLocation: " + location +
           "\r\nContent-Length: 5\r\n\r\nmoved";
}

ConnectionScript repeat(const Exchange &exchange, int times)
{
    // A single connection that plays the same exchange `times` times in a row.
    return ConnectionScript(times, exchange);
}

// The caller's variable after a call that began with "untouched" in it.
QByteArray outcome(const std::optional<HttpFailure> &failure, const QByteArray &text)
{
    // Texts longer than 40 bytes are shown by size, so a 50-byte text reads "<50 bytes>". A
    // failure also shows its status, as in "fail 404 untouched".
    const QByteArray shown =
        text.size() <= 40 ? text : '<' + QByteArray::number(text.size()) + " bytes>";
    if (failure)
        return "fail " + QByteArray::number(failure->status) + ' ' + shown;
    return "ok " + shown;
}

HttpSettings shortSettings()
{
    // The connect, silence and body-wait limits are kept short so stalled rows end quickly.
    // totalTimeout keeps its default.
    HttpSettings settings;
    settings.connectTimeout = std::chrono::milliseconds(5000);
    settings.silenceTimeout = std::chrono::milliseconds(1000);
    settings.redirectBodyWait = std::chrono::milliseconds(1000);
    settings.refusedBodyWait = std::chrono::milliseconds(1000);
    return settings;
}

quint16 deadPort()
{
    // The port is bound and then released when the function returns, so a connection to it is
    // expected to be refused.
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    return server.serverPort(); // closed when `server` goes
}

// A loopback listener whose accept queue is full and never drained: the
// system drops the SYN of every further connection, so connecting never completes.
class FullBacklog {
public:
    // The filler connection is attempted only if the listener opened. If either step fails, the
    // run stops with qFatal.
    FullBacklog()
    {
        m_listen = sock::listenOnLoopback(0, m_port);
        m_filler = m_listen == sock::kNone ? sock::kNone : sock::connectToLoopback(m_port);
        if (m_filler == sock::kNone)
            qFatal("FullBacklog: cannot set up the listener");
    }
    // The filler closes before the listener it is queued on.
    ~FullBacklog()
    {
        sock::close(m_filler);
        sock::close(m_listen);
    }
    // Copying is disabled so each socket is closed exactly once.
    FullBacklog(const FullBacklog &) = delete;
    FullBacklog &operator=(const FullBacklog &) = delete;

    QByteArray authority() const { return "127.0.0.1:" + QByteArray::number(m_port); }

private:
    sock::Socket m_listen = sock::kNone;
    sock::Socket m_filler = sock::kNone;
    unsigned short m_port = 0;
};

} // namespace

class TestHttpClient : public QObject {
    Q_OBJECT

private slots:
    void exchanges_data();
    void exchanges();
    void noListener();
    void newConnectionAfterServerClosed();
    void connectGivesUp();
    void totalLimit_data();
    void totalLimit();
    void cancel_data();
    void cancel();
    void failureLoggedWithoutPassword_data();
    void failureLoggedWithoutPassword();
    void worksOnThreadWithoutEventLoop();
    void largeBodyWhole();
};

// Rows are grouped by theme. In the first row, the query goes out byte for byte, spaces and high
// bytes included, except that the backslash becomes '/' and the '#' fragment is dropped.
void TestHttpClient::exchanges_data()
{
    QTest::addColumn<QList<ConnectionScript>>("scriptsA");
    QTest::addColumn<QList<ConnectionScript>>("scriptsB");
    QTest::addColumn<QByteArrayList>("urls");
    QTest::addColumn<QByteArrayList>("outcomes");
    QTest::addColumn<QByteArrayList>("requestsA");
    QTest::addColumn<QByteArrayList>("requestsB");
    QTest::addColumn<int>("connectionsA");

    using Scripts = QList<ConnectionScript>;
    const QByteArray login = "http://{A}" + kLogin;
    const QByteArray hello = ok("hello");

    // What goes on the wire.
    QTest::newRow("raw credentials")
        << Scripts{{play(hello)}} << Scripts{}
        << QByteArrayList{"http://{A}/login/orvane.php?login=a b\\\xc8\xe2&pass=x&y=1#z&w"}
        << QByteArrayList{"ok hello"}
        << QByteArrayList{wire("/login/orvane.php?login=a b/\xc8\xe2&pass=x&y=1")}
        << QByteArrayList{} << 1;
    // Empty credentials are still sent as "login=&pass=" rather than left out.
    QTest::newRow("empty credentials")
        << Scripts{{play(hello)}} << Scripts{}
        << QByteArrayList{"http://{A}/login/orvane.php?login=&pass="} << QByteArrayList{"ok hello"}
        << QByteArrayList{wire("/login/orvane.php?login=&pass=")} << QByteArrayList{} << 1;
    // CR, LF, DEL and tab become %0D, %0A, %7F and %09, while the space and ':' go out unchanged.
    // The request line therefore holds no raw line break.
    QTest::newRow("control bytes encoded")
        << Scripts{{play(hello)}} << Scripts{}
        << QByteArrayList{"http://{A}/l?login=a\r\nX-Evil: 1\x7f&pass=\t"}
        << QByteArrayList{"ok hello"}
        << QByteArrayList{wire("/l?login=a%0D%0AX-Evil: 1%7F&pass=%09")} << QByteArrayList{} << 1;
    // An https URL fails with status 0 before any connection is made, so A accepts none.
    QTest::newRow("https refused before sending")
        << Scripts{} << Scripts{} << QByteArrayList{"https://{A}/x"}
        << QByteArrayList{"fail 0 untouched"} << QByteArrayList{} << QByteArrayList{} << 0;

    // Bodies and the caller's variable.
    QTest::newRow("empty body leaves the variable")
        << Scripts{{play(ok({})), play("HTTP/1.1 204 No Content\r\n\r\n")}} << Scripts{}
        << QByteArrayList{login, login} << QByteArrayList{"ok untouched", "ok untouched"}
        << QByteArrayList{wire(kLogin), wire(kLogin)} << QByteArrayList{} << 1;
    // The two chunks are joined into one body, "hello world".
    QTest::newRow("chunked") << Scripts{{play(
                                    "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                                    "5\r\nhello\r\n6\r\n world\r\n0\r\n\r\n")}}
                             << Scripts{} << QByteArrayList{login}
                             << QByteArrayList{"ok hello world"} << QByteArrayList{wire(kLogin)}
                             << QByteArrayList{} << 1;
    // With no length and no chunking, the body runs until the server closes.
    QTest::newRow("until close") << Scripts{{play("HTTP/1.1 200 OK\r\n\r\nall of it", Then::Close)}}
                                 << Scripts{} << QByteArrayList{login}
                                 << QByteArrayList{"ok all of it"} << QByteArrayList{wire(kLogin)}
                                 << QByteArrayList{} << 1;
    // A reply delivered in small pieces still arrives whole.
    QTest::newRow("dribbled") << Scripts{{Exchange{ok("dribbled body"),
                                                   Exchange::Delivery::Dribble}}}
                              << Scripts{} << QByteArrayList{login}
                              << QByteArrayList{"ok dribbled body"} << QByteArrayList{wire(kLogin)}
                              << QByteArrayList{} << 1;
    // The connection closes partway through a Content-Length body. The call still succeeds and
    // hands back the bytes that arrived.
    QTest::newRow("cut short of its length is a prefix")
        << Scripts{{play(ok("0123456789"), Then::Close, 42)}} << Scripts{} << QByteArrayList{login}
        << QByteArrayList{"ok 012"} << QByteArrayList{wire(kLogin)} << QByteArrayList{} << 1;
    // A chunked body cut off mid-chunk fails with status 200, yet the variable holds the data
    // received, "hellowo". The next call needs a second connection.
    QTest::newRow("chunked cut hands back the part")
        << Scripts{{play(
                       "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n4\r\nwo",
                       Then::Close)},
                   {play(hello)}}
        << Scripts{} << QByteArrayList{login, login}
        << QByteArrayList{"fail 200 hellowo", "ok hello"}
        << QByteArrayList{wire(kLogin), wire(kLogin)} << QByteArrayList{} << 2;
    // Without a complete status line the failure status is 0.
    QTest::newRow("closed before the status line")
        << Scripts{{play("HTTP/1.1 200", Then::Close)}} << Scripts{} << QByteArrayList{login}
        << QByteArrayList{"fail 0 untouched"} << QByteArrayList{wire(kLogin)} << QByteArrayList{}
        << 1;
    // The status is known, so the failure carries 200, but an incomplete header block writes
    // nothing to the variable.
    QTest::newRow("2xx headers cut off")
        << Scripts{{play("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n", Then::Close)}} << Scripts{}
        << QByteArrayList{login} << QByteArrayList{"fail 200 untouched"}
        << QByteArrayList{wire(kLogin)} << QByteArrayList{} << 1;

    // Refused statuses.
    QTest::newRow("404 with a body, connection kept")
        << Scripts{{play("HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n\r\nnot found"),
                    play(hello)}}
        << Scripts{} << QByteArrayList{login, login}
        << QByteArrayList{"fail 404 untouched", "ok hello"}
        << QByteArrayList{wire(kLogin), wire(kLogin)} << QByteArrayList{} << 1;
    // A status line with no readable code fails with status -1.
    QTest::newRow("unreadable status")
        << Scripts{{play("HTTP/1.1 OK\r\nContent-Length: 2\r\n\r\nhi")}} << Scripts{}
        << QByteArrayList{login} << QByteArrayList{"fail -1 untouched"}
        << QByteArrayList{wire(kLogin)} << QByteArrayList{} << 1;
    // A 3xx reply without a Location fails with its own status and is not followed.
    QTest::newRow("3xx without Location")
        << Scripts{{play("HTTP/1.1 302 Found\r\nContent-Length: 2\r\n\r\nhi")}} << Scripts{}
        << QByteArrayList{login} << QByteArrayList{"fail 302 untouched"}
        << QByteArrayList{wire(kLogin)} << QByteArrayList{} << 1;
    // 304 is treated as a refusal, not as a redirect or success.
    QTest::newRow("304 is refused")
        << Scripts{{play("HTTP/1.1 304 Not Modified\r\nContent-Length: 0\r\n\r\n")}} << Scripts{}
        << QByteArrayList{login} << QByteArrayList{"fail 304 untouched"}
        << QByteArrayList{wire(kLogin)} << QByteArrayList{} << 1;
    // The refused body stalls. After refusedBodyWait the client gives up on it and the connection,
    // so the second call is served on a new one.
    QTest::newRow("refused body waited for, not forever")
        << Scripts{{play("HTTP/1.1 500 Oops\r\nContent-Length: 100\r\n\r\npart", Then::Stall)},
                   {play(hello)}}
        << Scripts{} << QByteArrayList{login, login}
        << QByteArrayList{"fail 500 untouched", "ok hello"}
        << QByteArrayList{wire(kLogin), wire(kLogin)} << QByteArrayList{} << 2;

    // Redirects.
    QTest::newRow("200 with Location is a redirect")
        << Scripts{{play(ok("junk", "Location: /next\r\n")), play(hello)}} << Scripts{}
        << QByteArrayList{login} << QByteArrayList{"ok hello"}
        << QByteArrayList{wire(kLogin), wire("/next")} << QByteArrayList{} << 1;
    // Resolving against /login/orvane.php, "page.php?a=1" gives /login/page.php?a=1. Then
    // "../up/./x" against that gives /up/x, and "/root" replaces the whole path. A 301 is followed
    // like a 302.
    QTest::newRow("relative, parent and root-relative")
        << Scripts{{play(redirect("page.php?a=1")), play(redirect("../up/./x")),
                    play(redirect("/root", 301)), play(hello)}}
        << Scripts{} << QByteArrayList{login} << QByteArrayList{"ok hello"}
        << QByteArrayList{wire(kLogin), wire("/login/page.php?a=1"), wire("/up/x"), wire("/root")}
        << QByteArrayList{} << 1;
    {
        // The first request plus 14 redirects makes 15 requests, and the 15th gets the 200.
        ConnectionScript fourteen = repeat(play(redirect("/r")), 14);
        fourteen.append(play(hello));
        QByteArrayList requests{wire(kLogin)};
        for (int i = 0; i < 14; ++i)
            requests.append(wire("/r"));
        QTest::newRow("14 redirects then 200")
            << Scripts{fourteen} << Scripts{} << QByteArrayList{login} << QByteArrayList{"ok hello"}
            << requests << QByteArrayList{} << 1;
        // The 15th request's redirect ends the call; the next call counts afresh.
        ConnectionScript fifteen = repeat(play(redirect("/r")), 15);
        fifteen.append(fourteen);
        QByteArrayList twice = requests;
        twice.append(requests);
        // The call cut off by redirects counts as a success, with nothing written to the variable.
        QTest::newRow("15 redirects succeed empty, count afresh")
            << Scripts{fifteen} << Scripts{} << QByteArrayList{login, login}
            << QByteArrayList{"ok untouched", "ok hello"} << twice << QByteArrayList{} << 1;
    }
    // A redirect to https fails with status 0, not with the 302.
    QTest::newRow("https Location fails")
        << Scripts{{play(redirect("https://{A}/secure"))}} << Scripts{} << QByteArrayList{login}
        << QByteArrayList{"fail 0 untouched"} << QByteArrayList{wire(kLogin)} << QByteArrayList{}
        << 1;
    QTest::newRow("absolute redirect leaves its port behind")
        << Scripts{{play(redirect("http://{B}/b"))}} << Scripts{{play(hello), play(ok("again"))}}
        << QByteArrayList{login, "http://127.0.0.1/c"} << QByteArrayList{"ok hello", "ok again"}
        << QByteArrayList{wire(kLogin)} << QByteArrayList{wire("/b", "{B}"), wire("/c", "{B}")}
        << 1;
    // The redirect body stalls. After redirectBodyWait the client follows Location on a fresh
    // connection.
    QTest::newRow("redirect body that never ends")
        << Scripts{{play("HTTP/1.1 302 Found\r\nLocation: /x\r\nContent-Length: 50\r\n\r\nab",
                         Then::Stall)},
                   {play(hello)}}
        << Scripts{} << QByteArrayList{login} << QByteArrayList{"ok hello"}
        << QByteArrayList{wire(kLogin), wire("/x")} << QByteArrayList{} << 2;

    // Connections.
    QTest::newRow("kept between calls")
        << Scripts{{play(hello), play(ok("second"))}} << Scripts{} << QByteArrayList{login, login}
        << QByteArrayList{"ok hello", "ok second"} << QByteArrayList{wire(kLogin), wire(kLogin)}
        << QByteArrayList{} << 1;
    // "close" is matched without regard to case or surrounding blanks, in Connection and in
    // Proxy-Connection. Each such reply forces a new connection, three in all.
    QTest::newRow("Connection: close")
        << Scripts{{play(ok("one", "Connection: Close\r\n"))},
                   {play(ok("two", "Proxy-Connection:  close \r\n"))},
                   {play(ok("three"))}}
        << Scripts{} << QByteArrayList{login, login, login}
        << QByteArrayList{"ok one", "ok two", "ok three"}
        << QByteArrayList{wire(kLogin), wire(kLogin), wire(kLogin)} << QByteArrayList{} << 3;
    // Bytes left after a complete reply make the client drop that connection. "stale" is never
    // returned, and the second call opens a new connection.
    QTest::newRow("stray bytes after a reply")
        << Scripts{{play(hello + "HTTP/1.1 200 OK\r\n\r\nstale")}, {play(ok("fresh"))}} << Scripts{}
        << QByteArrayList{login, login} << QByteArrayList{"ok hello", "ok fresh"}
        << QByteArrayList{wire(kLogin), wire(kLogin)} << QByteArrayList{} << 2;
    // Talking to B closes the connection to A, so returning to A takes a second connection.
    QTest::newRow("other host closes the connection")
        << Scripts{{play(hello)}, {play(ok("back"))}} << Scripts{{play(ok("b"))}}
        << QByteArrayList{login, "http://{B}/b", login}
        << QByteArrayList{"ok hello", "ok b", "ok back"}
        << QByteArrayList{wire(kLogin), wire(kLogin)} << QByteArrayList{wire("/b", "{B}")} << 2;
    // The first connection's script has only one exchange. The second call's request goes out on
    // the kept connection, fails with status 0 when that connection is dropped, and is not
    // retried.
    QTest::newRow("not repeated when dropped")
        << Scripts{{play(hello)}} << Scripts{} << QByteArrayList{login, login}
        << QByteArrayList{"ok hello", "fail 0 untouched"}
        << QByteArrayList{wire(kLogin), wire(kLogin)} << QByteArrayList{} << 1;

    // Cookies and authorization.
    QTest::newRow("cookie goes with the next request")
        << Scripts{{play(ok("a", "Set-Cookie: sid=42; path=/\r\n"
                                 "Set-Cookie: far=1; Domain=other.example\r\n")),
                    play(ok("b"))}}
        << Scripts{} << QByteArrayList{login, login} << QByteArrayList{"ok a", "ok b"}
        << QByteArrayList{wire(kLogin), wire(kLogin, "{A}", "Cookie: sid=42\r\n")}
        << QByteArrayList{} << 1;
    // A cookie set by a redirect and one set by a 403 are both kept, and a lower-case "Set-cookie"
    // still counts. On the next call they are sent together as "r=1; f=2".
    QTest::newRow("cookie of a redirect and of a refusal kept")
        << Scripts{{play("HTTP/1.1 302 Found\r\nSet-Cookie: r=1; path=/\r\nLocation: /x\r\n"
                         "Content-Length: 0\r\n\r\n"),
                    play("HTTP/1.1 403 No\r\nSet-cookie: f=2; path=/\r\nContent-Length: 0\r\n\r\n"),
                    play(hello)}}
        << Scripts{} << QByteArrayList{login, login}
        << QByteArrayList{"fail 403 untouched", "ok hello"}
        << QByteArrayList{wire(kLogin), wire("/x", "{A}", "Cookie: r=1\r\n"),
                          wire(kLogin, "{A}", "Cookie: r=1; f=2\r\n")}
        << QByteArrayList{} << 1;
    // The Authorization line expected once a Basic challenge has been seen.
    const QByteArray basic = "Authorization: Basic Og==\r\n";
    // The Digest challenge changes nothing. After the Basic one, matched without regard to case,
    // every later request carries Authorization, but the 401 call itself fails without a retry.
    QTest::newRow("Basic challenge marks the client")
        << Scripts{{play("HTTP/1.1 401 No\r\nWWW-Authenticate: Digest realm=x\r\nContent-Length: "
                         "0\r\n\r\n"),
                    play("HTTP/1.1 401 No\r\nWWW-Authenticate: bAsIc "
                         "realm=\"x\"\r\nContent-Length: 0\r\n\r\n"),
                    play(hello), play(ok("still"))}}
        << Scripts{} << QByteArrayList{login, login, login, login}
        << QByteArrayList{"fail 401 untouched", "fail 401 untouched", "ok hello", "ok still"}
        << QByteArrayList{wire(kLogin), wire(kLogin), wire(kLogin, "{A}", basic),
                          wire(kLogin, "{A}", basic)}
        << QByteArrayList{} << 1;

    // Hostile or dead servers: each fails, bounded.
    QTest::newRow("line over 16384 bytes")
        << Scripts{{play("HTTP/1.1 200 OK\r\nX: " + QByteArray(16382, 'x') + "\r\n\r\n")}}
        << Scripts{} << QByteArrayList{login} << QByteArrayList{"fail 200 untouched"}
        << QByteArrayList{wire(kLogin)} << QByteArrayList{} << 1;
    // Each of the 300 lines stays under the limit that the row before crosses with one 3 + 16382 =
    // 16385-byte line. The call still fails with status 200 and the variable untouched.
    QTest::newRow("endless headers")
        << Scripts{{play("HTTP/1.1 200 OK\r\n" +
                         QByteArray("X-Pad: " + QByteArray(1000, 'p') + "\r\n").repeated(300))}}
        << Scripts{} << QByteArrayList{login} << QByteArrayList{"fail 200 untouched"}
        << QByteArrayList{wire(kLogin)} << QByteArrayList{} << 1;
    // Here the "abc" that did arrive is not handed back, unlike the silent-inside-the-body row.
    QTest::newRow("length claims a gigabyte")
        << Scripts{{play("HTTP/1.1 200 OK\r\nContent-Length: 1073741824\r\n\r\nabc", Then::Stall)}}
        << Scripts{} << QByteArrayList{login} << QByteArrayList{"fail 200 untouched"}
        << QByteArrayList{wire(kLogin)} << QByteArrayList{} << 1;
    // The chunk size is 7fffffffffffffff in hex, and only two bytes of it ever come.
    QTest::newRow("endless chunk")
        << Scripts{{play(
               "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n7fffffffffffffff\r\nab",
               Then::Stall)}}
        << Scripts{} << QByteArrayList{login} << QByteArrayList{"fail 200 untouched"}
        << QByteArrayList{wire(kLogin)} << QByteArrayList{} << 1;
    // The server accepts the request but never answers, so silenceTimeout ends the call with
    // status 0.
    QTest::newRow("silent before the status")
        << Scripts{{play({}, Then::Stall)}} << Scripts{} << QByteArrayList{login}
        << QByteArrayList{"fail 0 untouched"} << QByteArrayList{wire(kLogin)} << QByteArrayList{}
        << 1;
    // After the silence limit, the three body bytes received are returned along with status 200.
    QTest::newRow("silent inside the body")
        << Scripts{{play("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc", Then::Stall)}}
        << Scripts{} << QByteArrayList{login} << QByteArrayList{"fail 200 abc"}
        << QByteArrayList{wire(kLogin)} << QByteArrayList{} << 1;
}

void TestHttpClient::exchanges()
{
    QFETCH(QList<ConnectionScript>, scriptsA);
    QFETCH(QList<ConnectionScript>, scriptsB);
    QFETCH(QByteArrayList, urls);
    QFETCH(QByteArrayList, outcomes);
    QFETCH(QByteArrayList, requestsA);
    QFETCH(QByteArrayList, requestsB);
    QFETCH(int, connectionsA);

    // serverB is created first so that A's replies can name B's authority.
    ScriptedServer serverB(scriptsB);
    QByteArray authorityA; // known once A runs; B's scripts never name it
    const auto fill = [&](QByteArray text) {
        return text.replace("{A}", authorityA).replace("{B}", serverB.authority());
    };
    // A's replies are filled in before serverA exists, while authorityA is still empty.
    for (ConnectionScript &script : scriptsA) {
        for (Exchange &exchange : script)
            exchange.reply = fill(exchange.reply);
    }
    ScriptedServer serverA(scriptsA);
    authorityA = serverA.authority();

    // One client serves every URL of the row, so connections, cookies and the Basic mark carry
    // from call to call.
    HttpClient client(shortSettings());
    QByteArrayList got;
    for (const QByteArray &url : urls) {
        QByteArray text = "untouched";
        const std::optional<HttpFailure> failure = HttpGetText(client, fill(url), text);
        got.append(outcome(failure, text));
    }
    QCOMPARE(got, outcomes);

    // Expected requests are filled in only now, when both authorities are known.
    for (QByteArray &request : requestsA)
        request = fill(request);
    for (QByteArray &request : requestsB)
        request = fill(request);
    QCOMPARE(serverA.requests(), requestsA);
    QCOMPARE(serverB.requests(), requestsB);
    QCOMPARE(serverA.connectionsAccepted(), connectionsA);
}

void TestHttpClient::noListener()
{
    HttpClient client(shortSettings());
    QByteArray text = "untouched";
    const auto failure = HttpGetText(
        client, QByteArray("http://127.0.0.1:" + QByteArray::number(deadPort()) + "/x"), text);
    QVERIFY(failure);
    // A refused connection fails with status 0 and a reason, and leaves the variable as it was.
    QCOMPARE(failure->status, 0);
    QVERIFY(!failure->reason.isEmpty());
    QCOMPARE(text, QByteArray("untouched"));
}

void TestHttpClient::newConnectionAfterServerClosed()
{
    // The first reply closes its connection, so the second call must notice that and connect again
    // rather than write to a dead socket.
    ScriptedServer server({{play(ok("hello"), Then::Close)}, {play(ok("two"))}});
    const QByteArray url = "http://" + server.authority() + kLogin;
    HttpClient client(shortSettings());
    QByteArray text;
    QVERIFY(!HttpGetText(client, url, text));
    // Only once the close is on its way can the client's check before reuse see it.
    QVERIFY(server.waitForClosed(0));
    QVERIFY(!HttpGetText(client, url, text));
    QCOMPARE(text, QByteArray("two"));
    QCOMPARE(server.connectionsAccepted(), 2);
    QCOMPARE(server.requests().size(), 2);
}

void TestHttpClient::connectGivesUp()
{
    const FullBacklog listener;
    HttpSettings settings = shortSettings();
    // The total limit is set far beyond the connect limit, so only the 300 ms connect limit can
    // end the call.
    settings.connectTimeout = std::chrono::milliseconds(300);
    settings.totalTimeout = std::chrono::minutes(10);
    HttpClient client(settings);
    QByteArray text = "untouched";
    const auto failure =
        HttpGetText(client, QByteArray("http://" + listener.authority() + "/x"), text);
    QCOMPARE(outcome(failure, text), QByteArray("fail 0 untouched"));
    QVERIFY2(failure->reason.contains(u"within 300 ms"), qPrintable(failure->reason));
    QVERIFY(!failure->cancelled);
}

// Every byte comes well within the silence limit, but the whole would take
// far longer than the call may.
void TestHttpClient::totalLimit_data()
{
    QTest::addColumn<QByteArray>("reply"); // empty: the connection never completes
    // The offset in the reply from which bytes are dribbled. Everything before it is sent at once.
    QTest::addColumn<qsizetype>("dribbleFrom");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>(
        "body"); // the caller's variable holds a part of it; null: untouched

    const QByteArray pad(1500, 'x');
    const QByteArray body(1500, 'b');
    const auto head = [](const QByteArray &status, qsizetype length) -> QByteArray {
        return "HTTP/1.1 " + status + "\r\nContent-Length: " + QByteArray::number(length) + "\r\n";
    };

    QTest::newRow("connection never completes")
        << QByteArray() << qsizetype(0) << 0 << QByteArray();
    QTest::newRow("status line") << QByteArray("HTTP/1.1 200 " + pad + "\r\n\r\n") << qsizetype(0)
                                 << 0 << QByteArray();
    const QByteArray headers = "HTTP/1.1 200 OK\r\nX-Pad: " + pad + "\r\n\r\n";
    // An offset of 17 is the length of "HTTP/1.1 200 OK\r\n". The status line arrives whole, so
    // the status is 200, while the headers trickle.
    QTest::newRow("headers") << headers << qsizetype(17) << 200 << QByteArray();
    const QByteArray okHead = head("200 OK", body.size()) + "\r\n";
    // The head arrives at once and only the body trickles, so the variable ends up holding part of
    // it.
    QTest::newRow("body") << okHead + body << okHead.size() << 200 << body;
    const QByteArray moved = head("302 Found", body.size()) + "Location: /next\r\n\r\n";
    QTest::newRow("redirect body") << moved + body << moved.size() << 302 << QByteArray();
    const QByteArray refused = head("500 Oops", body.size()) + "\r\n";
    QTest::newRow("refused body") << refused + body << refused.size() << 500 << QByteArray();
}

void TestHttpClient::totalLimit()
{
    QFETCH(QByteArray, reply);
    QFETCH(qsizetype, dribbleFrom);
    QFETCH(int, status);
    QFETCH(QByteArray, body);

    const FullBacklog listener;
    Exchange exchange{reply, Exchange::Delivery::Dribble};
    exchange.dribbleFrom = dribbleFrom;
    exchange.dribblePauseMs = 20; // the whole takes 30 s
    ScriptedServer server({{exchange}});
    // An empty reply routes the call to the full backlog, where connecting never completes. The
    // scripted server is then left unused.
    const QByteArray authority = reply.isEmpty() ? listener.authority() : server.authority();

    HttpSettings settings;
    // Every other limit is ten minutes, so only the 500 ms total can end the call.
    settings.connectTimeout = settings.silenceTimeout = std::chrono::minutes(10);
    settings.redirectBodyWait = settings.refusedBodyWait = std::chrono::minutes(10);
    settings.totalTimeout = std::chrono::milliseconds(500);
    HttpClient client(settings);
    QByteArray text = "untouched";
    const auto failure = HttpGetText(client, QByteArray("http://" + authority + kLogin), text);

    QVERIFY(failure);
    QCOMPARE(failure->status, status);
    QVERIFY2(failure->reason.contains(u"500 ms in all"), qPrintable(failure->reason));
    QVERIFY(!failure->cancelled);
    // A null body means nothing may be written. Otherwise the variable must hold a non-empty
    // strict prefix of the body.
    if (body.isNull())
        QCOMPARE(text, QByteArray("untouched"));
    else
        QVERIFY(!text.isEmpty() && text.size() < body.size() && body.startsWith(text));
    // After the limit fires, the client no longer holds a connection, and the server sees its side
    // close.
    QVERIFY(!client.isConnected());
    if (!reply.isEmpty())
        QVERIFY(server.waitForClosed(0));
}

// Where the call stands when the cancel comes from another thread. Only the
// first row can say exactly how far the client got; the others accept any
// point after the request went out.
void TestHttpClient::cancel_data()
{
    QTest::addColumn<QList<ConnectionScript>>("scripts");
    // How many requests the server must have seen before the cancel is sent.
    QTest::addColumn<int>("requestsFirst"); // -1: cancelled before the call
    QTest::addColumn<QByteArray>("body");   // the variable holds a part of it, or is untouched

    using Scripts = QList<ConnectionScript>;
    // The token is already cancelled, so the call must not even connect.
    QTest::newRow("before the call") << Scripts{{play(ok("never"))}} << -1 << QByteArray();
    QTest::newRow("waiting for the status")
        << Scripts{{play({}, Then::Stall)}} << 1 << QByteArray();
    QTest::newRow("inside the body")
        << Scripts{{play("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc", Then::Stall)}} << 1
        << QByteArray("abcdefghij");
    QTest::newRow("redirect body")
        << Scripts{{play("HTTP/1.1 302 Found\r\nLocation: /x\r\nContent-Length: 9\r\n\r\nab",
                         Then::Stall)}}
        << 1 << QByteArray();
    QTest::newRow("after a redirect")
        << Scripts{{play(redirect("/x")), play({}, Then::Stall)}} << 2 << QByteArray();
}

void TestHttpClient::cancel()
{
    QFETCH(QList<ConnectionScript>, scripts);
    QFETCH(int, requestsFirst);
    QFETCH(QByteArray, body);

    ScriptedServer server(scripts);
    HttpSettings settings;
    // Silence and redirect waits of 20 s leave the cancel as the only thing that ends the call
    // early.
    settings.silenceTimeout = settings.redirectBodyWait = std::chrono::seconds(20);
    HttpClient client(settings);
    CancelToken token;
    if (requestsFirst < 0)
        token.cancel();
    QByteArray text = "untouched";
    std::optional<HttpFailure> failure;
    // The call runs on a worker thread while this thread sends the cancel. failure and text are
    // read only after wait() returns, once the worker is done with them.
    const std::unique_ptr<QThread> thread(QThread::create([&] {
        failure =
            HttpGetText(client, QByteArray("http://" + server.authority() + kLogin), text, &token);
    }));
    thread->start();
    if (requestsFirst >= 0) {
        // QTRY_COMPARE polls until the server has received the expected requests, so the cancel
        // lands after they went out.
        QTRY_COMPARE(server.requests().size(), requestsFirst);
        token.cancel();
    }
    QVERIFY(thread->wait());

    QVERIFY(failure);
    QVERIFY(failure->cancelled);
    // A cancelled call either left the variable alone or wrote a non-empty prefix of the body.
    QVERIFY(text == "untouched" || (!text.isEmpty() && body.startsWith(text)));
    QVERIFY(!client.isConnected());
    if (requestsFirst < 0) {
        QCOMPARE(server.connectionsAccepted(), 0);
    } else {
        QCOMPARE(server.requests().size(), requestsFirst);
        QVERIFY(server.waitForClosed(0));
    }
}

void TestHttpClient::failureLoggedWithoutPassword_data()
{
    // An empty script list points the URL at a dead port.
    QTest::addColumn<QList<ConnectionScript>>("scripts"); // none: nothing listens
    QTest::addColumn<QByteArray>("scheme");
    QTest::addColumn<int>("status");

    using Scripts = QList<ConnectionScript>;
    QTest::newRow("refused connection") << Scripts() << QByteArray("http") << 0;
    QTest::newRow("refused status")
        << Scripts{{play("HTTP/1.1 403 Forbidden pass=Sup3rSecret\r\nContent-Length: 0\r\n\r\n")}}
        << QByteArray("http") << 403;
    QTest::newRow("closed inside the body")
        << Scripts{{play("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nab",
                         Then::Close)}}
        << QByteArray("http") << 200;
    QTest::newRow("https") << Scripts() << QByteArray("https") << 0;
}

void TestHttpClient::failureLoggedWithoutPassword()
{
    QFETCH(QList<ConnectionScript>, scripts);
    QFETCH(QByteArray, scheme);
    QFETCH(int, status);

    ScriptedServer server(scripts);
    const QByteArray authority =
        scripts.isEmpty() ? "127.0.0.1:" + QByteArray::number(deadPort()) : server.authority();
    // The URL keeps kLogin's path, up to the '?', and swaps in a password the log must never show.
    const QByteArray url = scheme + "://" + authority + kLogin.first(kLogin.indexOf('?')) +
                           "?login=user&pass=Sup3rSecret";
    HttpClient client(shortSettings());
    QByteArray text;
    std::optional<HttpFailure> failure;
    QList<orvane::test::LogCapture::Entry> entries;
    {
        // The entries are copied out before the capture is destroyed at the end of the block.
        const orvane::test::LogCapture capture;
        failure = HttpGetText(client, url, text);
        entries = capture.entries();
    }

    QVERIFY(failure);
    QCOMPARE(failure->status, status);
    // Each failure logs exactly one warning under "orvane.http". It carries the failure reason but
    // no query string, not even the '?', and no password, even when the server's own status text
    // holds one.
    QCOMPARE(entries.size(), 1);
    const orvane::test::LogCapture::Entry &entry = entries.first();
    QCOMPARE(entry.type, QtWarningMsg);
    QCOMPARE(entry.category, QByteArray("orvane.http"));
    const QString &message = entry.text;
    QVERIFY2(!message.contains(u"Sup3rSecret") && !message.contains(u"login=") &&
                 !message.contains(u'?'),
             qPrintable(message));
    QVERIFY2(message.contains(failure->reason), qPrintable(message));
    // For http, the message names the host and path and the status. For https, only the reason is
    // checked.
    if (scheme == "http") {
        QVERIFY2(message.contains(QString::fromLatin1(authority + "/login/orvane.php")),
                 qPrintable(message));
        QVERIFY2(message.contains(u"status " + QString::number(status)), qPrintable(message));
    }
}

void TestHttpClient::worksOnThreadWithoutEventLoop()
{
    // Both replies sit on one connection, so the two calls must share it.
    ScriptedServer server({{play(ok("from a worker")), play(ok("again"))}});
    QByteArrayList got;
    // The worker never runs an event loop. The client is made, used and destroyed on that thread.
    QThread *worker = QThread::create([&] {
        HttpClient client(shortSettings());
        for (int i = 0; i < 2; ++i) {
            QByteArray text;
            const auto failure =
                HttpGetText(client, QByteArray("http://" + server.authority() + "/"), text);
            got.append(outcome(failure, text));
        }
    });
    worker->start();
    QVERIFY(worker->wait(20000));
    delete worker;
    QCOMPARE(got, (QByteArrayList{"ok from a worker", "ok again"}));
    QCOMPARE(server.connectionsAccepted(), 1);
}

void TestHttpClient::largeBodyWhole()
{
    // A 16 MiB body of varied bytes. It is fetched once with Content-Length and once as a single
    // chunk whose size is written in hex, both over the same connection.
    QByteArray body(16 * 1024 * 1024, Qt::Uninitialized);
    for (qsizetype i = 0; i < body.size(); ++i)
        body[i] = char(i * 7 + (i >> 12));
    const QByteArray chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" +
                               QByteArray::number(body.size(), 16) + "\r\n" + body +
                               "\r\n0\r\n\r\n";
    ScriptedServer server({{play(ok(body)), play(chunked)}});
    HttpClient client(shortSettings());
    for (int i = 0; i < 2; ++i) {
        QByteArray text;
        QVERIFY(!HttpGetText(client, QByteArray("http://" + server.authority() + "/big"), text));
        QVERIFY(text == body);
    }
}

// The client needs no GUI, so a guiless test main is enough.
QTEST_GUILESS_MAIN(TestHttpClient)
#include "test_http_client.moc"
