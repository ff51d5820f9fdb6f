/*
 * Checks the cookie store and its free helpers using fixed header lines. Each test builds
 * Set-Cookie header lists with setCookies and passes them to CookieStore::storeFromReply, together
 * with the reply's host, its request target and the fixed instant kNow. It then reads back either
 * count() or the Cookie header that headerFor builds for another host and target at a chosen
 * instant. domainMatches and parseHttpDate are tested directly through data rows. Every store call
 * takes the time as an argument, so expiry cases shift kNow by whole seconds instead of waiting.
 */
#include "http/cookie_store.h"

#include <QTest>

using namespace orvane::http;

namespace {

// Every store call gets this fixed "now", so Expires dates and Max-Age seconds in the rows are
// measured from one known instant and the results never depend on the clock.
const QDateTime kNow(QDate(2024, 3, 1), QTime(12, 0), Qt::UTC);

// Each line becomes a header named exactly "Set-Cookie", in the given order. The order matters
// because a later line replaces an earlier one of the same name.
HeaderList setCookies(const QByteArrayList &lines)
{
    HeaderList headers;
    for (const QByteArray &line : lines)
        headers.append({QByteArray("Set-Cookie"), line});
    return headers;
}

// A "name=vvv..." pair of exactly `pairBytes` bytes.
QByteArray sized(const QByteArray &name, qsizetype pairBytes)
{
    // The value length is pairBytes minus the name and the '='. For example, sized("a", 4097) is
    // "a=" followed by 4095 bytes of 'v'.
    return name + '=' + QByteArray(pairBytes - name.size() - 1, 'v');
}

} // namespace

class TestCookieStore : public QObject {
    Q_OBJECT

private slots:
    void domainMatches_data();
    void domainMatches();
    void httpDate_data();
    void httpDate();
    void domainAccepted_data();
    void domainAccepted();
    void sending_data();
    void sending();
    void headerNames();
    void expiry_data();
    void expiry();
    void expiredLineDeletesStored();
    void replyAndStoreLimits();
    void nameValueLimit();
    void headerStaysWithinBound();
};

// Matching works on whole dot-separated labels, ignoring case. A domain matches the host itself or
// a host that ends in "." plus the domain. A leading dot needs at least one label in front of it,
// and IP addresses match only exactly.
void TestCookieStore::domainMatches_data()
{
    QTest::addColumn<QByteArray>("host");
    QTest::addColumn<QByteArray>("domain");
    QTest::addColumn<bool>("matches");

    QTest::newRow("equal, any case") << QByteArray("WWW.B.com") << QByteArray("www.b.COM") << true;
    QTest::newRow("subdomain of host") << QByteArray("x.b.com") << QByteArray("b.com") << true;
    QTest::newRow("substring only") << QByteArray("evilb.com") << QByteArray("b.com") << false;
    QTest::newRow("dot domain below") << QByteArray("y.x.b.com") << QByteArray(".b.com") << true;
    QTest::newRow("dot domain bare") << QByteArray("b.com") << QByteArray(".b.com") << false;
    QTest::newRow("dot domain inside")
        << QByteArray("x.b.com.evil") << QByteArray(".b.com") << false;
    QTest::newRow("ip exact") << QByteArray("10.0.0.1") << QByteArray("10.0.0.1") << true;
    QTest::newRow("ip dot tail") << QByteArray("10.0.0.1") << QByteArray(".0.0.1") << false;
    QTest::newRow("name under ip") << QByteArray("x.10.0.0.1") << QByteArray("10.0.0.1") << false;
    // An empty domain matches nothing, even a host that ends in a dot.
    QTest::newRow("empty domain") << QByteArray("a.com.") << QByteArray() << false;
}

void TestCookieStore::domainMatches()
{
    QFETCH(QByteArray, host);
    QFETCH(QByteArray, domain);
    QFETCH(bool, matches);
    QCOMPARE(orvane::http::domainMatches(host, domain), matches);
}

// The rows cover the three date layouts a server may send, with month and weekday names in any
// case. Any text that does not give a real calendar time yields a null QDateTime.
void TestCookieStore::httpDate_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QDateTime>("expected");

    const QDateTime nov6(QDate(1994, 11, 6), QTime(8, 49, 37), Qt::UTC);
    QTest::newRow("rfc 1123") << QByteArray("Sun, 06 Nov 1994 08:49:37 GMT") << nov6;
    QTest::newRow("rfc 850") << QByteArray("Sunday, 06-Nov-94 08:49:37 GMT") << nov6;
    QTest::newRow("asctime") << QByteArray("Sun Nov  6 08:49:37 1994") << nov6;
    QTest::newRow("lower case") << QByteArray("sun, 06 nov 1994 08:49:37 gmt") << nov6;
    // The two-digit year 21 is read as 2021, not 1921.
    QTest::newRow("2-digit year after 2000")
        << QByteArray("Wed, 09-Jun-21 10:18:14 GMT")
        << QDateTime(QDate(2021, 6, 9), QTime(10, 18, 14), Qt::UTC);
    QTest::newRow("no such day") << QByteArray("Thu, 31 Feb 1994 08:49:37 GMT") << QDateTime();
    QTest::newRow("hour 24") << QByteArray("Sun, 06 Nov 1994 24:00:00 GMT") << QDateTime();
    QTest::newRow("no month") << QByteArray("06 1994 08:49:37") << QDateTime();
    // A year of 1200 is refused, so parsing has a lower bound on the year.
    QTest::newRow("year too early") << QByteArray("06 Nov 1200 08:49:37") << QDateTime();
}

void TestCookieStore::httpDate()
{
    QFETCH(QByteArray, text);
    QFETCH(QDateTime, expected);
    QCOMPARE(parseHttpDate(text), expected);
}

// Here the Domain attribute decides whether the cookie is stored at all. It is kept only when it
// equals the reply host (ignoring case) or is that host from its first dot onward. Anything wider,
// a bare top-level name, or a dotted tail of an IP address is refused.
void TestCookieStore::domainAccepted_data()
{
    QTest::addColumn<QByteArray>("host");
    QTest::addColumn<QByteArray>("domain");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("equal to host")
        << QByteArray("One.two.three") << QByteArray("one.TWO.three") << true;
    QTest::newRow("host from first dot")
        << QByteArray("one.two.three") << QByteArray(".two.three") << true;
    QTest::newRow("wider than first dot")
        << QByteArray("one.two.three") << QByteArray(".three") << false;
    QTest::newRow("parent without dot")
        << QByteArray("one.two.three") << QByteArray("two.three") << false;
    QTest::newRow("different site")
        << QByteArray("one.two.three") << QByteArray("other.site") << false;
    QTest::newRow("empty") << QByteArray("one.two.three") << QByteArray() << false;
    QTest::newRow("top-level domain") << QByteArray("b.com") << QByteArray(".com") << false;
    QTest::newRow("numeric domain") << QByteArray("a.0.0.1") << QByteArray(".0.0.1") << false;
    QTest::newRow("ip exact") << QByteArray("127.0.0.1") << QByteArray("127.0.0.1") << true;
    QTest::newRow("ip from first dot") << QByteArray("127.0.0.1") << QByteArray(".0.0.1") << false;
    QTest::newRow("other ip") << QByteArray("127.0.0.1") << QByteArray("127.0.0.2") << false;
}

void TestCookieStore::domainAccepted()
{
    QFETCH(QByteArray, host);
    QFETCH(QByteArray, domain);
    QFETCH(bool, accepted);

    CookieStore store;
    // The reply carries a single cookie, so a count of one means the Domain attribute was accepted
    // and zero means the line was discarded.
    store.storeFromReply(setCookies({"a=1; Domain=" + domain}), host, "/", kNow);
    QCOMPARE(store.count(), accepted ? 1 : 0);
}

void TestCookieStore::sending_data()
{
    QTest::addColumn<QByteArray>("replyHost");
    QTest::addColumn<QByteArray>("replyTarget");
    QTest::addColumn<QByteArrayList>("lines");
    QTest::addColumn<QByteArray>("requestHost");
    QTest::addColumn<QByteArray>("requestTarget");
    QTest::addColumn<QByteArray>("expected");

    const QByteArray host("one.two.three");
    // The login target has a slash inside its query. The rows below show that the default path
    // comes from the part before "?", which here is "/login/".
    const QByteArray login("/login/orvane.php?login=a/b&pass=c");
    const auto row = [&](const char *name, const QByteArrayList &lines, const QByteArray &to,
                         const QByteArray &target, const QByteArray &expected) {
        QTest::newRow(name) << host << login << lines << to << target << expected;
    };

    row("login page again", {"sid=1"}, host, login, "sid=1");
    row("default path not elsewhere", {"sid=1"}, host, "/other/x", "");
    // With the target "/a/b.php?x=/c/d" the default path is "/a/", so "/a/x" receives the cookie.
    // Taking the last slash of the whole target would have given "/a/b.php?x=/c/".
    QTest::newRow("default path without query")
        << host << QByteArray("/a/b.php?x=/c/d") << QByteArrayList{"sid=1"} << host
        << QByteArray("/a/x") << QByteArray("sid=1");
    // A document in the root gives the default path "/", which matches every request path.
    QTest::newRow("default path of root document")
        << host << QByteArray("/x.php") << QByteArrayList{"sid=1"} << host
        << QByteArray("/any/where") << QByteArray("sid=1");
    row("path against directory", {"a=1; Path=/login/orvane.php"}, host, "/login/orvane.php", "");
    // A Path ending in "/" does not match the same path without its slash.
    row("path directory needs slash", {"a=1; Path=/login/"}, host, "/login", "");
    // The query of the request is not part of its path, so "/x?y=/q/" does not fall under "/q/".
    row("query not in directory", {"a=1; Path=/q/"}, host, "/x?y=/q/", "");
    // Quotes around the Path value are removed, so "/login" matches "/login/x".
    row("quoted path", {"a=1; Path=\"/login\""}, host, "/login/x", "a=1");
    row("attribute names any case", {"a=1; pATH=/only/"}, host, "/login/", "");
    // A later line with the same name replaces the earlier cookie instead of adding a second one.
    row("replaced", {"a=1", "a=2"}, host, "/login/", "a=2");
    // Same-name replacement here ignores the path: the Path=/ line replaces the Path=/x one, so
    // "/x/y" gets only a=2.
    row("replaced across paths", {"a=1; Path=/x", "a=2; Path=/"}, host, "/x/y", "a=2");
    // A host-only cookie and a Domain cookie of the same name are kept apart, and both are sent in
    // storing order.
    row("same name, two domains", {"a=1", "a=2; Domain=.two.three"}, host, "/login/", "a=1; a=2");
    // A Secure cookie never appears in a header built by headerFor, while the plain cookie from
    // the same reply does.
    row("secure never sent", {"a=1; Secure", "b=2"}, host, "/login/", "b=2");
    // A line with an empty value, or with no "=" at all, sends nothing, so only c=3 is left.
    row("empty value never sent", {"a=", "b", "c=3"}, host, "/login/", "c=3");
    // An empty value for a stored name removes that cookie; no empty cookie is sent.
    row("empty value replaces", {"a=1", "a="}, host, "/login/", "");
    // A line whose name is empty, even after trimming a blank, is dropped.
    row("nameless dropped", {"=1", " =2"}, host, "/login/", "");
    // Cookies are ordered by path length, longest first: "/login/x" (8 bytes), then "/login" (6),
    // then "/" (1), which gives b, c, a.
    row("longer paths first", {"a=1; Path=/", "b=2; Path=/login/x", "c=3; Path=/login"}, host,
        "/login/x/y", "b=2; c=3; a=1");
    // Between equal paths the storing order holds, and a replacement takes the place of the cookie
    // it replaces, so b=3 stays before a=2.
    row("equal paths keep storing order", {"b=1; Path=/", "a=2; Path=/", "b=3; Path=/"}, host, "/",
        "b=3; a=2");
    // Blanks around the name and value are trimmed, and only the first "=" splits the pair, so the
    // value keeps its own "=".
    row("blanks trimmed, = kept in value", {" a = x=y ;Path=/"}, host, "/", "a=x=y");
    // Any line holding a control byte is dropped whole: CR and LF, byte 1, DEL, an embedded NUL
    // (hence the explicit length 5) or tabs in the value. Only f=6 arrives.
    row("control bytes dropped",
        {"a=1\r\nX-Injected: 1", "b\x01=2", "c=3\x7f", QByteArray("d=x\0y", 5), "e=\t4\t5", "f=6"},
        host, "/login/", "f=6");
    // Bytes above 0x7F pass through unchanged in both the stored value and the header.
    row("high bytes kept", {"a=\xc8\xe2"}, host, "/login/", "a=\xc8\xe2");

    // Whole labels only: a cookie of b.com is not one of every name ending in "b.com".
    const auto site = [&](const char *name, const QByteArray &line, const QByteArray &to,
                          const QByteArray &expected) {
        QTest::newRow(name) << QByteArray("b.com") << QByteArray("/") << QByteArrayList{line} << to
                            << QByteArray("/") << expected;
    };
    site("to its own host", "a=1", "b.com", "a=1");
    site("to a host below", "a=1", "x.b.com", "a=1");
    // "evilb.com" ends in "b.com" but not at a label boundary, so it gets nothing.
    site("not to a name ending alike", "a=1", "evilb.com", "");
    // Naming the domain explicitly does not widen the match past whole labels either.
    site("Domain attribute, not to a name ending alike", "a=1; Domain=b.com", "evilb.com", "");
}

void TestCookieStore::sending()
{
    QFETCH(QByteArray, replyHost);
    QFETCH(QByteArray, replyTarget);
    QFETCH(QByteArrayList, lines);
    QFETCH(QByteArray, requestHost);
    QFETCH(QByteArray, requestTarget);
    QFETCH(QByteArray, expected);

    CookieStore store;
    store.storeFromReply(setCookies(lines), replyHost, replyTarget, kNow);
    QCOMPARE(store.headerFor(requestHost, requestTarget, kNow), expected);
}

void TestCookieStore::headerNames()
{
    CookieStore store;
    // Only headers named Set-Cookie or Set-Cookie2 are read, in any case. The X-Set-Cookie and
    // Cookie lines are ignored. The Set-Cookie2 attributes Version, Port, Discard and CommentURL
    // do not stop b=2 from being stored.
    store.storeFromReply({{"set-COOKIE", "a=1"},
                          {"Set-Cookie2", "b=2; Version=1; Port=\"80\"; Discard; CommentURL=x"},
                          {"X-Set-Cookie", "c=3"},
                          {"Cookie", "d=4"}},
                         "h", "/", kNow);
    QCOMPARE(store.headerFor("h", "/", kNow), QByteArray("a=1; b=2"));
}

void TestCookieStore::expiry_data()
{
    QTest::addColumn<QByteArray>("attributes");
    QTest::addColumn<int>("secondsLater");
    QTest::addColumn<bool>("sent");

    // The Expires time is ten seconds after kNow. The cookie is still sent at 9 seconds and gone
    // at 10, so it expires as soon as now equals the expiry time.
    QTest::newRow("expires ahead")
        << QByteArray("Expires=Fri, 01 Mar 2024 12:00:10 GMT") << 9 << true;
    QTest::newRow("expires reached")
        << QByteArray("Expires=Fri, 01 Mar 2024 12:00:10 GMT") << 10 << false;
    QTest::newRow("max-age ahead") << QByteArray("Max-Age=60") << 59 << true;
    QTest::newRow("max-age reached") << QByteArray("max-age=60") << 60 << false;
    // A Max-Age of zero or below expires the cookie at once.
    QTest::newRow("max-age zero") << QByteArray("Max-Age=0") << 0 << false;
    QTest::newRow("max-age negative") << QByteArray("Max-Age=-5") << 0 << false;
    // An Expires already in the past removes the cookie, even though Max-Age alone would keep it
    // for an hour.
    QTest::newRow("expires before max-age")
        << QByteArray("Max-Age=3600; Expires=Thu, 29 Feb 2024 12:00:00 GMT") << 0 << false;
    // An unreadable Expires is ignored, leaving a cookie that is still sent 100000000 seconds
    // later.
    QTest::newRow("bad expires ignored") << QByteArray("Expires=soon") << 100000000 << true;
    QTest::newRow("bad expires, max-age") << QByteArray("Expires=soon; Max-Age=5") << 5 << false;
    // A Max-Age too large for an integer still gives a living cookie, not one that has already
    // expired.
    QTest::newRow("huge max-age") << QByteArray("Max-Age=99999999999999999999999") << 100000000
                                  << true;
}

void TestCookieStore::expiry()
{
    QFETCH(QByteArray, attributes);
    QFETCH(int, secondsLater);
    QFETCH(bool, sent);

    CookieStore store;
    store.storeFromReply(setCookies({"a=1; Path=/; " + attributes}), "h", "/", kNow);
    QCOMPARE(store.headerFor("h", "/", kNow.addSecs(secondsLater)),
             sent ? QByteArray("a=1") : QByteArray());
    // count() is checked after headerFor at the later time, so an expired cookie must stop being
    // counted, not only be left out of the header.
    QCOMPARE(store.count(), sent ? 1 : 0);
}

void TestCookieStore::expiredLineDeletesStored()
{
    CookieStore store;
    store.storeFromReply(setCookies({"a=1", "b=2"}), "h", "/", kNow);
    // A line that is already expired deletes the stored cookie of that name and leaves b
    // untouched.
    store.storeFromReply(setCookies({"a=x; Max-Age=0"}), "h", "/", kNow);
    QCOMPARE(store.count(), 1);
    QCOMPARE(store.headerFor("h", "/", kNow), QByteArray("b=2"));
}

void TestCookieStore::replyAndStoreLimits()
{
    // Each reply carries 60 distinct names. Only 50 are taken from one reply, and three replies
    // with new names fill the store to its total of 150.
    const auto reply = [](int first) {
        QByteArrayList lines;
        for (int i = first; i < first + 60; ++i)
            lines.append("c" + QByteArray::number(i) + "=1");
        return setCookies(lines);
    };
    CookieStore store;
    store.storeFromReply(reply(0), "h", "/", kNow);
    QCOMPARE(store.count(), 50);
    store.storeFromReply(reply(100), "h", "/", kNow);
    store.storeFromReply(reply(200), "h", "/", kNow);
    QCOMPARE(store.count(), 150);

    // Full: a newcomer is dropped, a replacement still lands.
    store.storeFromReply(setCookies({"late=1; Path=/x", "c0=2; Path=/x"}), "h", "/", kNow);
    QCOMPARE(store.count(), 150);
    const QByteArray header = store.headerFor("h", "/x/", kNow);
    // c0 comes first because its new Path=/x is longer than the "/" of every other cookie, so the
    // replacement also moved it to the new path.
    QVERIFY(header.startsWith("c0=2;"));
    QVERIFY(!header.contains("late"));

    // An expired cookie makes room.
    store.storeFromReply(setCookies({"c1=; Max-Age=0", "late=1; Path=/y"}), "h", "/", kNow);
    // c1, with an empty value and Max-Age=0, is deleted. That frees one place, so "late" from the
    // same reply is stored.
    QVERIFY(store.headerFor("h", "/y/", kNow).startsWith("late=1;"));
}

void TestCookieStore::nameValueLimit()
{
    CookieStore store;
    store.storeFromReply(setCookies({sized("a", 4097), sized("b", 4098)}), "h", "/", kNow);
    // The limit counts "name=value" together. 4097 bytes (a one-byte name and a 4095-byte value)
    // is kept; one byte more and the line is dropped.
    QCOMPARE(store.headerFor("h", "/", kNow), sized("a", 4097));
}

void TestCookieStore::headerStaysWithinBound()
{
    CookieStore store({50, 150, 8192});
    store.storeFromReply(
        setCookies({sized("big", 5000) + "; Path=/p/q/", sized("over", 3200) + "; Path=/p/",
                    sized("fits", 3190) + "; Path=/p/", "s=1; Path=/"}),
        "h", "/", kNow);
    // Cookies come out longest path first. big (5000 bytes) is taken. over would make 5000 + 2 +
    // 3200 = 8202 and is skipped. fits makes exactly 5000 + 2 + 3190 = 8192. s=1 would add five
    // more bytes and is left out. A cookie that does not fit is skipped, and later ones are still
    // tried.
    const QByteArray header = store.headerFor("h", "/p/q/", kNow);
    QCOMPARE(header.size(), kMaxCookieHeaderBytes);
    QCOMPARE(header, sized("big", 5000) + "; " + sized("fits", 3190));
}

QTEST_GUILESS_MAIN(TestCookieStore)
#include "test_cookie_store.moc"
