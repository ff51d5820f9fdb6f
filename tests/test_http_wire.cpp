/*
 * Checks the HTTP wire helpers: splitting a URL into host, port and request target, resolving a
 * redirect Location against the previous URL, building GET request bytes, and the incremental
 * reply reader. Each *_data slot fills a table of rows that the slot of the same name fetches and
 * compares. Reply rows go through read(), which feeds the stream in pieces, applies the caller's
 * body choice whenever the reader stops at HeadersDone, optionally ends the stream, and renders
 * the result as one line with outcome(). bodyStraightIntoPlace drives the reader by hand through
 * its direct-write path.
 */
#include "http/http_location.h"
#include "http/http_reply_reader.h"
#include "http/http_request.h"
#include "http/http_url.h"

#include <QTest>

using namespace orvane::http;

// ReaderLimits must be a registered metatype before reply_data can use it as a column type and
// reply can QFETCH it.
Q_DECLARE_METATYPE(orvane::http::ReaderLimits)

namespace {

// The body choice the driver makes at HeadersDone: Keep and Discard call readBody with the
// matching mode, Skip calls skipBody. It travels through the data table as an int.
enum class Body { Keep, Discard, Skip };

// What a reader made of a stream, in one comparable line.
QByteArray outcome(const ReplyReader &reader, qsizetype leftover)
{
    // Indexed by int(reader.state()), so this lookup assumes State's enumerators start at zero and
    // are declared in this order.
    static const char *const kStates[] = {"status-line", "headers", "headers-done",
                                          "body",        "done",    "failed"};
    QByteArray out = kStates[int(reader.state())];
    out += ' ' + QByteArray::number(reader.statusCode());
    // Brackets appear only when the reader holds an error, so successful rows carry none.
    if (!reader.error().isEmpty())
        out += " [" + reader.error().toLatin1() + ']';
    if (reader.headersCut())
        out += " headers-cut";
    if (reader.bodyCut())
        out += " body-cut";
    const QByteArrayView body = reader.body();
    // Bodies up to 40 bytes are printed raw, embedded zero bytes included; longer ones print only
    // their size, e.g. a 16-byte body shows as sixteen x's while a 41-byte one would show as <41
    // bytes>.
    out += " body=" + (body.size() <= 40 ? body.toByteArray()
                                         : '<' + QByteArray::number(body.size()) + " bytes>");
    // read= appears only when the counted body size differs from the kept bytes, e.g. a discarded
    // four-byte body gives body= read=4.
    if (reader.bodySize() != body.size())
        out += " read=" + QByteArray::number(reader.bodySize());
    // left is the part of the stream the reader never consumed, e.g. three bytes after a
    // Content-Length of 0.
    out += " left=" + QByteArray::number(leftover);
    return out;
}

// Feeds `stream` in pieces of `step` bytes; `eof` ends the stream after it.
QByteArray read(const QByteArray &stream, qsizetype step, bool eof, Body mode, ReaderLimits limits,
                HeaderList *headers = nullptr)
{
    ReplyReader reader(limits);
    // Does nothing unless the reader is waiting at HeadersDone, so it can be called after any feed
    // or after finish without side effects in other states.
    const auto decide = [&] {
        if (reader.state() != ReplyReader::State::HeadersDone)
            return;
        if (mode == Body::Skip)
            reader.skipBody();
        else
            reader.readBody(mode == Body::Keep ? ReplyReader::BodyMode::Keep
                                               : ReplyReader::BodyMode::Discard);
    };
    qsizetype pos = 0;
    // feed reports how many bytes it took, and pos advances by that amount, not by the piece size,
    // because the reader may stop partway through a piece.
    while (pos < stream.size()) {
        const qsizetype n =
            reader.feed(QByteArrayView(stream).sliced(pos, qMin(step, stream.size() - pos)));
        pos += n;
        // At HeadersDone the reader may have taken zero bytes while it waits for a body choice;
        // deciding lets the next pass feed the rest. In any other state a zero-byte feed means the
        // reader will take nothing more, so the loop ends and the remainder counts as leftover.
        if (reader.state() == ReplyReader::State::HeadersDone)
            decide();
        else if (n == 0)
            break;
    }
    if (eof) {
        // finish can carry a cut stream past its headers, so decide runs afterwards to apply the
        // body choice to that state as well.
        reader.finish();
        decide();
    }
    if (headers)
        *headers = reader.headers();
    // The leftover is measured against the whole stream, so bytes never offered count too.
    return outcome(reader, stream.size() - pos);
}

// Filler used by the bounds rows to reach exact sizes.
QByteArray repeated(qsizetype n, char c = 'x')
{
    return QByteArray(n, c);
}

} // namespace

class TestHttpWire : public QObject {
    Q_OBJECT

private slots:
    // QTest runs each *_data slot first and then calls the matching slot once per row it added.
    void splitUrl_data();
    void splitUrl();
    void location_data();
    void location();
    void request_data();
    void request();
    void reply_data();
    void reply();
    void replyHeaders_data();
    void replyHeaders();
    void bodyStraightIntoPlace();
};

void TestHttpWire::splitUrl_data()
{
    QTest::addColumn<QByteArray>("url");
    QTest::addColumn<int>("defaultPort");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QByteArray>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QByteArray>("target");

    // Accepted rows default to a default port of 80 and expect ok; refused rows expect ok false,
    // and their other columns are never compared because splitUrl returns early.
    const auto row = [](const char *name, const QByteArray &url, const QByteArray &host, int port,
                        const QByteArray &target, int defaultPort = 80) {
        QTest::newRow(name) << url << defaultPort << true << host << port << target;
    };
    const auto refused = [](const char *name, const QByteArray &url) {
        QTest::newRow(name) << url << 80 << false << QByteArray() << 0 << QByteArray();
    };

    row("login", "http://127.0.0.1:8780/login/orvane.php?login=u&pass=p", "127.0.0.1", 8780,
        "/login/orvane.php?login=u&pass=p");
    row("space and ampersand raw", "http://h/login/orvane.php?login=a b&pass=x&y=1", "h", 80,
        "/login/orvane.php?login=a b&pass=x&y=1");
    // A hash ends the query, so the rest, including the later question mark, is dropped; the next
    // row shows that a hash before any query stays in the path.
    row("hash ends the query", "http://h/l/o.php?login=u&pass=p#rest?x", "h", 80,
        "/l/o.php?login=u&pass=p");
    row("hash in the path is kept", "http://h/a#b", "h", 80, "/a#b");
    // Backslashes turn into slashes even inside the query, and in the next row also in the scheme
    // separator and before the path.
    row("backslashes become slashes", "http://h/login/o.php?login=a\\b&pass=\\", "h", 80,
        "/login/o.php?login=a/b&pass=/");
    row("backslashes everywhere", "http:\\\\h:81\\x", "h", 81, "/x");
    // High bytes in the target are passed through unencoded.
    row("windows-1251 raw", "http://h/o.php?login=\xc8\xe2\xe0\xed&pass=\xff%20+=", "h", 80,
        "/o.php?login=\xc8\xe2\xe0\xed&pass=\xff%20+=");
    row("empty credentials", "http://h/login/orvane.php?login=&pass=", "h", 80,
        "/login/orvane.php?login=&pass=");
    row("no path", "http://h", "h", 80, "/");
    // A question mark ends the authority even though a slash follows later in the query.
    row("query ends the authority", "http://h?a=/b", "h", 80, "/?a=/b");
    // The host is taken after the last @, so both user-info parts are dropped.
    row("user info dropped", "http://u:p@w@h:81/x", "h", 81, "/x");
    row("upper-case scheme", "HTTP://h/", "h", 80, "/");
    // The defaultPort argument applies only when the URL names no port or an empty one; an
    // explicit :80 is kept over a default of 8080.
    row("port left by a redirect", "http://h/x", "h", 8080, "/x", 8080);
    row("explicit port wins", "http://h:80/x", "h", 80, "/x", 8080);
    row("empty port is the default", "http://h:/x", "h", 80, "/x");
    row("ipv6 literal", "http://[::1]:8080/x", "[::1]", 8080, "/x");
    // The explicit length of 23 keeps the embedded zero byte and the z after it; CR, LF and other
    // control bytes become percent escapes while the space stays raw.
    row("control bytes encoded", QByteArray("http://h/a\r\nX: y?q=\x01\x7f\x00z", 23), "h", 80,
        "/a%0D%0AX: y?q=%01%7F%00z");

    // Refused: any scheme but http, a missing scheme, empty input or host, control bytes in the
    // host, a port that is not a number or lies outside 1 to 65535, and an unclosed IPv6 bracket.
    refused("https", "https://h/x");
    refused("other scheme", "ftp://h/x");
    refused("no scheme", "h/login/orvane.php");
    refused("empty", "");
    refused("empty host", "http:///x");
    refused("control byte in host", "http://h\r\nX: y/");
    refused("port not a number", "http://h:8o/x");
    refused("port zero", "http://h:0/x");
    refused("port too large", "http://h:65536/x");
    refused("unclosed ipv6", "http://[::1/x");
}

void TestHttpWire::splitUrl()
{
    QFETCH(QByteArray, url);
    QFETCH(int, defaultPort);
    // The port column is an int, so the default is narrowed to quint16 for the call and widened
    // back for comparison.
    const Url split = orvane::http::splitUrl(url, quint16(defaultPort));
    QTEST(split.ok(), "ok");
    if (!split.ok())
        return;
    QTEST(split.host, "host");
    QTEST(int(split.port), "port");
    QTEST(split.target, "target");
}

void TestHttpWire::location_data()
{
    QTest::addColumn<QByteArray>("previous");
    QTest::addColumn<QByteArray>("location");
    QTest::addColumn<QByteArray>("expected");

    // The base query holds a slash (a/b), and the rows show relative paths resolve against the
    // path's directory /login/ and ignore that slash.
    const QByteArray login = "http://h:81/login/orvane.php?login=a/b&pass=c";
    QTest::newRow("relative") << login << QByteArray("page.php")
                              << QByteArray("http://h:81/login/page.php");
    QTest::newRow("root-relative") << login << QByteArray("/x") << QByteArray("http://h:81/x");
    // Root-relative paths are taken as written, while relative ones have their dot segments
    // collapsed.
    QTest::newRow("root-relative keeps dots")
        << login << QByteArray("/a/../x") << QByteArray("http://h:81/a/../x");
    QTest::newRow("absolute") << login << QByteArray("http://o:9/y?z")
                              << QByteArray("http://o:9/y?z");
    // Absolute URLs pass through unchanged, even with a scheme splitUrl itself refuses.
    QTest::newRow("absolute https")
        << login << QByteArray("https://o/") << QByteArray("https://o/");
    QTest::newRow("parent") << login << QByteArray("../x") << QByteArray("http://h:81/x");
    // Extra dot-dot segments stop at the root instead of failing.
    QTest::newRow("above the root")
        << login << QByteArray("../../../x") << QByteArray("http://h:81/x");
    QTest::newRow("dots") << login << QByteArray("./a/./b/../c")
                          << QByteArray("http://h:81/login/a/c");
    QTest::newRow("dot alone") << login << QByteArray(".") << QByteArray("http://h:81/login/");
    QTest::newRow("dot-dot alone") << login << QByteArray("..") << QByteArray("http://h:81/");
    QTest::newRow("trailing dot-dot")
        << login << QByteArray("a/b/..") << QByteArray("http://h:81/login/a/");
    QTest::newRow("dots in query untouched")
        << login << QByteArray("x?p=../y") << QByteArray("http://h:81/login/x?p=../y");
    QTest::newRow("query only") << login << QByteArray("?a=1")
                                << QByteArray("http://h:81/login/?a=1");
    QTest::newRow("scheme inside a query")
        << login << QByteArray("/go?to=http://o/") << QByteArray("http://h:81/go?to=http://o/");
    QTest::newRow("backslashes") << login << QByteArray("..\\x") << QByteArray("http://h:81/x");
    QTest::newRow("previous without path")
        << QByteArray("http://h") << QByteArray("a") << QByteArray("http://h/a");
    QTest::newRow("slash in previous query ignored")
        << QByteArray("http://h/a/b?c=/d/e") << QByteArray("x") << QByteArray("http://h/a/x");
    // A leading double slash is kept as a path on the previous host, not read as a new authority.
    QTest::newRow("double slash stays on this host")
        << login << QByteArray("//o/x") << QByteArray("http://h:81//o/x");
}

void TestHttpWire::location()
{
    QFETCH(QByteArray, previous);
    QFETCH(QByteArray, location);
    QTEST(resolveLocation(previous, location), "expected");
}

void TestHttpWire::request_data()
{
    QTest::addColumn<QByteArray>("url");
    QTest::addColumn<bool>("basicAuth");
    QTest::addColumn<QByteArray>("cookie");
    QTest::addColumn<QByteArray>("expected");

    // The Accept and User-Agent lines shared by every expected request; kUserAgent comes from the
    // request header under test.
    const QByteArray tail =
        QByteArray("Accept: text/html, */*\r\nUser-Agent: ") + kUserAgent + "\r\n";
    // Port 80 is left out of Host, and the target's space and high byte are sent raw.
    QTest::newRow("port 80 not named")
        << QByteArray("http://h/login/orvane.php?login=a b&pass=\xc8") << false << QByteArray()
        << "GET /login/orvane.php?login=a b&pass=\xc8 HTTP/1.1\r\nContent-Type: text/html\r\n"
           "Host: h\r\n" +
               tail + "\r\n";
    QTest::newRow("other port named") << QByteArray("http://h:8780/") << false << QByteArray()
                                      << "GET / HTTP/1.1\r\nContent-Type: text/html\r\n"
                                         "Host: h:8780\r\n" +
                                             tail + "\r\n";
    // Only port 80 is omitted from Host; 443 is named like any other port.
    QTest::newRow("443 named too") << QByteArray("http://h:443/") << false << QByteArray()
                                   << "GET / HTTP/1.1\r\nContent-Type: text/html\r\n"
                                      "Host: h:443\r\n" +
                                          tail + "\r\n";
    // Authorization follows the shared lines and Cookie comes last.
    QTest::newRow("authorization then cookie")
        << QByteArray("http://h/x") << true << QByteArray("a=1; b=2")
        << "GET /x HTTP/1.1\r\nContent-Type: text/html\r\nHost: h\r\n" + tail +
               "Authorization: Basic Og==\r\nCookie: a=1; b=2\r\n\r\n";
    // A cookie over 3000 bytes with commas and quotes is still sent as a single unfolded line.
    const QByteArray longCookie = "k=" + repeated(3000, 'v') + "; m=, \"q r\"";
    QTest::newRow("long cookie line unfolded")
        << QByteArray("http://h/x") << false << longCookie
        << "GET /x HTTP/1.1\r\nContent-Type: text/html\r\nHost: h\r\n" + tail +
               "Cookie: " + longCookie + "\r\n\r\n";
}

void TestHttpWire::request()
{
    QFETCH(QByteArray, url);
    QFETCH(bool, basicAuth);
    QFETCH(QByteArray, cookie);
    const Url split = orvane::http::splitUrl(url);
    QVERIFY(split.ok());
    QTEST(buildGetRequest(split, basicAuth, cookie), "expected");
}

void TestHttpWire::reply_data()
{
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<bool>("eof");
    QTest::addColumn<int>("mode");
    QTest::addColumn<ReaderLimits>("limits");
    QTest::addColumn<QByteArray>("outcome");

    const ReaderLimits defaults;
    // The bounds rows show the three values acting as the line bound, the header bound and the
    // body bound: with the middle value 256, a 17-byte status line, a 237-byte header line and the
    // 2-byte blank line fit exactly, and one more byte fails; the last value lets a 16-byte body
    // through.
    const ReaderLimits small{64, 256, 16};
    const ReaderLimits roomyLines{1024, 256, 16};
    const auto row = [](const char *name, const QByteArray &stream, bool eof, Body mode,
                        ReaderLimits limits, const QByteArray &outcome) {
        QTest::newRow(name) << stream << eof << int(mode) << limits << outcome;
    };
    const QByteArray ok = "HTTP/1.1 200 OK\r\n";

    // Framing.
    row("length", ok + "Content-Length: 5\r\n\r\nhello", false, Body::Keep, defaults,
        "done 200 body=hello left=0");
    // Bare LF ends lines as well as CRLF.
    row("lines end at LF", "HTTP/1.1 200 OK\nContent-Length: 2\n\nhi", false, Body::Keep, defaults,
        "done 200 body=hi left=0");
    // The header name matches in any case and the value is trimmed; the three bytes past the
    // length stay unread.
    row("length trimmed, name in any case", ok + "content-LENGTH:  3 \r\n\r\nabcdef", false,
        Body::Keep, defaults, "done 200 body=abc left=3");
    // Explicit lengths keep the embedded zero byte in both stream and expected line.
    row("zero bytes kept", ok + "Content-Length: 3\r\n\r\n" + QByteArray("a\0b", 3), false,
        Body::Keep, defaults, QByteArray("done 200 body=a\0b left=0", 24));
    row("length cut by close", ok + "Content-Length: 10\r\n\r\nabc", true, Body::Keep, defaults,
        "done 200 body-cut body=abc left=0");
    // A length that is not a number is ignored, so the body runs until the stream closes.
    row("length not a number reads to close", ok + "Content-Length: 5x\r\n\r\nabcdefg", true,
        Body::Keep, defaults, "done 200 body=abcdefg left=0");
    row("length zero is empty", ok + "Content-Length: 0\r\n\r\nxyz", false, Body::Keep, defaults,
        "done 200 body= left=3");
    row("until close", ok + "\r\nsome text", true, Body::Keep, defaults,
        "done 200 body=some text left=0");
    // Without a length, the body stays open until eof, so the reader remains in the body state.
    row("until close, still open", ok + "\r\nsome", false, Body::Keep, defaults,
        "body 200 body=some left=0");
    row("chunked", ok + "Transfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n6\r\n world\r\n0\r\n\r\nX",
        false, Body::Keep, defaults, "done 200 body=hello world left=1");
    // Chunk sizes are hex (A is 10, b is 11), anything after a semicolon or space on the size line
    // is ignored, chunked is found after gzip in the list, and bare LF works here too.
    row("chunk sizes in hex, extensions, LF only",
        ok + "Transfer-Encoding: gzip, chunked\r\n\r\nA;x=y\n0123456789\nb "
             "junk\r\nabcdefghijk\r\n0\n\n",
        false, Body::Keep, defaults, "done 200 body=0123456789abcdefghijk left=0");
    // A size line that is not hex ends the body with what was read so far, and the reply counts as
    // done, not failed.
    row("chunk size not hex ends the body",
        ok + "Transfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n0x4\r\nTRAILER\r\nrest", false,
        Body::Keep, defaults, "done 200 body=abc left=4");
    // After a chunk's data, the reader consumes the rest of that line whatever it holds, so EXTRA
    // is dropped.
    row("line after chunk data read whatever it holds",
        ok + "Transfer-Encoding: chunked\r\n\r\n2\r\nabEXTRA\r\n1\r\nc\r\n0\r\n\r\n", false,
        Body::Keep, defaults, "done 200 body=abc left=0");
    // Unlike a cut Content-Length body, which ends done with body-cut, a close inside chunked
    // framing fails.
    row("chunked cut inside data", ok + "Transfer-Encoding: chunked\r\n\r\n5\r\nhel", true,
        Body::Keep, defaults,
        "failed 200 [connection closed inside a chunked body] body=hel left=0");
    row("chunked cut before last chunk", ok + "Transfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n",
        true, Body::Keep, defaults,
        "failed 200 [connection closed inside a chunked body] body=abc left=0");
    // Closing right after the zero-size chunk is accepted without the final blank line.
    row("chunked closed after last chunk", ok + "Transfer-Encoding: chunked\r\n\r\n1\r\na\r\n0\r\n",
        true, Body::Keep, defaults, "done 200 body=a left=0");
    // With the capitalised word the body is not taken as chunked, so the raw framing is read until
    // close as body.
    row("chunked only in lower case", ok + "Transfer-Encoding: Chunked\r\n\r\n1\r\na\r\n0\r\n\r\n",
        true, Body::Keep, defaults, "done 200 body=1\r\na\r\n0\r\n\r\n left=0");
    // Content-Length 3 takes the bytes 1, CR, LF as the body and leaves a unread.
    row("length wins over chunked",
        ok + "Transfer-Encoding: chunked\r\nContent-Length: 3\r\n\r\n1\r\na", false, Body::Keep,
        defaults, "done 200 body=1\r\n left=1");
    row("length zero with chunked is chunked",
        ok + "Content-Length: 0\r\nTransfer-Encoding: chunked\r\n\r\n1\r\na\r\n0\r\n\r\n", false,
        Body::Keep, defaults, "done 200 body=a left=0");

    // Body decisions of the caller.
    row("skipped body stays unread", "HTTP/1.1 204 No Content\r\nContent-Length: 4\r\n\r\nabcd",
        false, Body::Skip, defaults, "done 204 body= left=4");
    row("discarded body counted", "HTTP/1.1 302 Found\r\nContent-Length: 4\r\n\r\nabcd", false,
        Body::Discard, defaults, "done 302 body= read=4 left=0");
    row("discarded chunked body",
        "HTTP/1.1 404 NF\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nab\r\n0\r\n\r\n", false,
        Body::Discard, defaults, "done 404 body= read=2 left=0");

    // Status lines and interim replies.
    row("interim 100 passed over",
        "HTTP/1.1 100 Continue\r\nX: 1\r\n\r\nHTTP/1.1 100 Continue\r\n\r\n" + ok +
            "Content-Length: 1\r\n\r\nz",
        false, Body::Keep, defaults, "done 200 body=z left=0");
    // Only 100 is treated as interim; any other 1xx is final.
    row("other 1xx is final", "HTTP/1.1 102 Processing\r\n\r\n", true, Body::Discard, defaults,
        "done 102 body= left=0");
    // A status word that is not all digits gives code -1, but the body is still framed normally.
    row("status word not a number", "HTTP/1.1 2OO OK\r\nContent-Length: 1\r\n\r\nz", false,
        Body::Keep, defaults, "done -1 body=z left=0");
    row("status with trailing letters", "HTTP/1.1 200x\r\n\r\n", true, Body::Keep, defaults,
        "done -1 body= left=0");
    row("no second word", "HTTP/1.1\r\n\r\n", true, Body::Keep, defaults, "done -1 body= left=0");
    row("runs of spaces", "HTTP/1.1   404   Not Found\r\n\r\n", true, Body::Keep, defaults,
        "done 404 body= left=0");
    row("not http at all", "hello world\r\n\r\n", true, Body::Keep, defaults,
        "done -1 body= left=0");

    // The stream ending early.
    row("nothing at all", "", true, Body::Keep, defaults,
        "failed -1 [connection closed before the status line] body= left=0");
    row("status line unfinished", "HTTP/1.1 200 OK", true, Body::Keep, defaults,
        "failed -1 [connection closed before the status line] body= left=0");
    row("closed after interim 100", "HTTP/1.1 100 Continue\r\n\r\n", true, Body::Keep, defaults,
        "failed -1 [connection closed before the status line] body= left=0");
    // Closing inside headers completes them with the unfinished line dropped; a length body then
    // ends cut, while a chunked one fails.
    row("closed inside headers", ok + "Content-Length: 5\r\nX-Half: ab", true, Body::Keep, defaults,
        "done 200 headers-cut body-cut body= left=0");
    row("closed inside headers, chunked", ok + "Transfer-Encoding: chunked\r\n", true, Body::Keep,
        defaults, "failed 200 [connection closed inside a chunked body] headers-cut body= left=0");
    row("headers not over yet", ok + "Content-Length: 5\r\n", false, Body::Keep, defaults,
        "headers 200 body= left=0");

    // Bounds.
    row("line at the limit", ok + "X: " + repeated(16381) + "\r\nContent-Length: 1\r\n\r\nz", false,
        Body::Keep, defaults, "done 200 body=z left=0");
    row("line over the limit", ok + "X: " + repeated(16382) + "\r\n\r\n", false, Body::Keep,
        defaults, "failed 200 [reply line too long] body= left=0");
    row("line over the limit, no CR", ok + "X: " + repeated(16382) + "\n\n", false, Body::Keep,
        defaults, "failed 200 [reply line too long] body= left=0");
    row("endless status line", repeated(20000), false, Body::Keep, defaults,
        "failed -1 [reply line too long] body= left=0");
    // Each line is about 1009 bytes, under the line bound, so only the header bound can stop 300
    // of them.
    row("endless headers", ok + QByteArray("X-Pad: " + repeated(1000) + "\r\n").repeated(300),
        false, Body::Keep, defaults, "failed 200 [reply headers too large] body= left=0");
    row("headers at the bound", "HTTP/1.1 200 OK\r\n" + repeated(235) + "\r\n\r\n", true,
        Body::Keep, roomyLines, "done 200 body= left=0");
    row("headers one over the bound", "HTTP/1.1 200 OK\r\n" + repeated(236) + "\r\n\r\n", false,
        Body::Keep, roomyLines, "failed 200 [reply headers too large] body= left=0");
    // Twenty 25-byte interim replies total 500 bytes against a bound of 256, so interim headers
    // count toward the same header bound.
    row("endless interim replies", QByteArray("HTTP/1.1 100 Continue\r\n\r\n").repeated(20), false,
        Body::Keep, small, "failed -1 [reply headers too large] body= left=0");
    // A declared length above the body bound fails as soon as the headers end, before any body
    // byte is kept.
    row("length claims a gigabyte", ok + "Content-Length: 1073741824\r\n\r\nabc", false, Body::Keep,
        defaults, "failed 200 [reply body too large] body= left=0");
    // Forty nines are reported as too large, not treated as a non-number read until close.
    row("length of endless digits", ok + "Content-Length: " + repeated(40, '9') + "\r\n\r\n", false,
        Body::Keep, defaults, "failed 200 [reply body too large] body= left=0");
    row("length at the bound", ok + "Content-Length: 16\r\n\r\n" + repeated(16), false, Body::Keep,
        small, "done 200 body=xxxxxxxxxxxxxxxx left=0");
    row("until close over the bound", ok + "\r\n" + repeated(40), false, Body::Keep, small,
        "failed 200 [reply body too large] body=xxxxxxxxxxxxxxxx left=0");
    row("endless chunk", ok + "Transfer-Encoding: chunked\r\n\r\nFFFFFFFFFFFFFFFFFFFFFFFF\r\nab",
        false, Body::Keep, defaults, "failed 200 [reply body too large] body= left=0");
    // With a body bound of 16, three 5-byte chunks (15 bytes) are kept and the fourth fails.
    row("chunks over the bound",
        ok + "Transfer-Encoding: chunked\r\n\r\n" + QByteArray("5\r\nabcde\r\n").repeated(4), false,
        Body::Keep, small, "failed 200 [reply body too large] body=abcdeabcdeabcde left=0");
    // Seventy digits on a size line exceed the 64-byte line bound before any chunk is read.
    row("endless chunk size line", ok + "Transfer-Encoding: chunked\r\n\r\n" + repeated(70, '0'),
        false, Body::Keep, small, "failed 200 [reply line too long] body= left=0");
    // Discarded bytes are counted against the body bound too: 16 are read, then the reader fails.
    row("discarded body bounded too", ok + "\r\n" + repeated(40), false, Body::Discard, small,
        "failed 200 [reply body too large] body= read=16 left=0");
}

void TestHttpWire::reply()
{
    QFETCH(QByteArray, stream);
    QFETCH(bool, eof);
    QFETCH(int, mode);
    QFETCH(ReaderLimits, limits);
    QFETCH(QByteArray, outcome);
    // The leftover is only defined for a reply read to its end; a failed
    // reader may stop anywhere.
    const auto comparable = [](QByteArray text) {
        // Cutting at the last " left=" keeps the state, code, error and body parts comparable.
        if (text.startsWith("failed"))
            text.truncate(text.lastIndexOf(" left="));
        return text;
    };
    // Each row is read whole (the size plus one keeps the step positive even for an empty stream),
    // one byte at a time and in 7-byte pieces, so the result must not depend on how the bytes
    // arrive.
    for (const qsizetype step : {stream.size() + 1, qsizetype(1), qsizetype(7)}) {
        const QByteArray got = read(stream, step, eof, Body(mode), limits);
        // QCOMPARE does not show the piece size, so it is logged before a mismatch fails.
        if (comparable(got) != comparable(outcome))
            qWarning("fed %lld bytes at a time", qlonglong(step));
        QCOMPARE(comparable(got), comparable(outcome));
    }
}

void TestHttpWire::replyHeaders_data()
{
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<QByteArrayList>("expected"); // name, value, name, value...

    // Both names and values are trimmed.
    QTest::newRow("trimmed") << QByteArray("HTTP/1.1 200 OK\r\nA :  1 \r\nB:2\r\n\r\n")
                             << QByteArrayList{"A", "1", "B", "2"};
    // Continuation lines starting with a space or tab are joined to the previous value with single
    // spaces.
    QTest::newRow("folded") << QByteArray(
                                   "HTTP/1.1 200 OK\r\nX: one\r\n two \r\n\tthree\r\nY: 4\r\n\r\n")
                            << QByteArrayList{"X", "one two three", "Y", "4"};
    QTest::newRow("fold onto an empty value")
        << QByteArray("HTTP/1.1 200 OK\r\nX:\r\n two\r\n\r\n") << QByteArrayList{"X", "two"};
    // A continuation with no header before it, a line without a colon and an empty name are all
    // ignored; a colon inside the value is kept.
    QTest::newRow("fold with nothing before ignored")
        << QByteArray("HTTP/1.1 200 OK\r\n lost\r\nX: 1\r\n\r\n") << QByteArrayList{"X", "1"};
    QTest::newRow("lines without a name ignored")
        << QByteArray("HTTP/1.1 200 OK\r\nno colon\r\n: empty\r\nX: a:b\r\n\r\n")
        << QByteArrayList{"X", "a:b"};
    // A CR inside the value stays; only the CRs at its end are removed.
    QTest::newRow("inner CR kept")
        << QByteArray("HTTP/1.1 200 OK\r\nX: a\rb\r\r\n\r\n") << QByteArrayList{"X", "a\rb"};
    // Duplicate names are not merged, and each keeps the case it was sent in.
    QTest::newRow("repeated names kept in order")
        << QByteArray("HTTP/1.1 200 OK\r\nSet-Cookie: a=1\r\nset-cookie: b=2\r\n\r\n")
        << QByteArrayList{"Set-Cookie", "a=1", "set-cookie", "b=2"};
    QTest::newRow("interim headers dropped")
        << QByteArray("HTTP/1.1 100 Continue\r\nX: 1\r\n\r\nHTTP/1.1 200 OK\r\nY: 2\r\n\r\n")
        << QByteArrayList{"Y", "2"};
    // A header line still unfinished when the stream closes is not reported.
    QTest::newRow("unfinished line dropped at close")
        << QByteArray("HTTP/1.1 200 OK\r\nX: 1\r\nLocation: /ha") << QByteArrayList{"X", "1"};
}

void TestHttpWire::replyHeaders()
{
    QFETCH(QByteArray, stream);
    QFETCH(QByteArrayList, expected);
    // The headers must come out the same whether fed whole or byte by byte; every row ends the
    // stream and skips the body.
    for (const qsizetype step : {stream.size(), qsizetype(1)}) {
        HeaderList headers;
        read(stream, step, true, Body::Skip, ReaderLimits{}, &headers);
        QByteArrayList flat;
        for (const HeaderField &field : headers)
            flat << field.name << field.value;
        QCOMPARE(flat, expected);
    }
}

void TestHttpWire::bodyStraightIntoPlace()
{
    // The client's fast path: the socket fills the body's room directly.
    ReplyReader reader;
    const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n0123";
    // The reader stops at HeadersDone without taking the four body bytes in the same piece.
    QCOMPARE(reader.feed(head), head.size() - 4);
    reader.readBody(ReplyReader::BodyMode::Keep);
    QCOMPARE(reader.feed(QByteArrayView(head).last(4)), 4);
    // After 4 of the 10 declared bytes, bodySpace offers room for the remaining 6; writing 4 there
    // and committing them brings the body to 8, so the reader is still in Body.
    std::span<char> space = reader.bodySpace();
    QCOMPARE(qsizetype(space.size()), 6);
    std::memcpy(space.data(), "4567", 4);
    reader.commitBody(4);
    QCOMPARE(reader.state(), ReplyReader::State::Body);
    // Only the two bytes that complete the length are taken; the xx is left to the caller.
    QCOMPARE(reader.feed("89xx"), 2);
    QCOMPARE(reader.state(), ReplyReader::State::Done);
    QVERIFY(reader.bodySpace().empty());
    QCOMPARE(reader.takeBody(), QByteArray("0123456789"));
}

// No application object is created, since these tests need no event loop; the moc include supplies
// the Q_OBJECT code for a class declared in this .cpp file.
QTEST_APPLESS_MAIN(TestHttpWire)
#include "test_http_wire.moc"
