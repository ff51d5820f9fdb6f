/*
 * Checks the service layer's byte-level parsing. The cases cover how login and version addresses
 * are built, how TagValue picks the first value of a tag, and how readForecastReply reads the
 * subscription title, profit, refusal and match records from a raw reply. Data-driven rows fix the
 * exact edge behaviour: no escaping, case-sensitive tag names, text before the subscription tag
 * ignored, and unclosed matches reading on into later text. The last two tests check that match
 * records keep views into shared data, so even very many unclosed matches stay fast.
 */
#include "service/forecast_reply.h"
#include "service/login_address.h"
#include "service/tag_value.h"
#include "tests/support/match_records.h"

#include <QTest>

using namespace orvane;

class TestForecastReply : public QObject {
    Q_OBJECT

private slots:
    void loginAddress_data();
    void loginAddress();
    void tagValue_data();
    void tagValue();
    void reply_data();
    void reply();
    void matchFields();
    void unclosedForecastsShareLaterFields();
    void manyUnclosedForecastsStayLinear();
};

void TestForecastReply::loginAddress_data()
{
    QTest::addColumn<QByteArray>("login");
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("plain") << QByteArray("user") << QByteArray("secret")
                           << QByteArray("http://h:1/login/orvane.php?login=user&pass=secret");
    QTest::newRow("empty") << QByteArray() << QByteArray()
                           << QByteArray("http://h:1/login/orvane.php?login=&pass=");
    // Credentials go in unescaped: spaces, '&', '#', backslash and high bytes appear in the
    // address exactly as given.
    QTest::newRow("raw bytes") << QByteArray("a b&c") << QByteArray("p#\\\xc8\xe2")
                               << QByteArray(
                                      "http://h:1/login/orvane.php?login=a b&c&pass=p#\\\xc8\xe2");
}

void TestForecastReply::loginAddress()
{
    QFETCH(QByteArray, login);
    QFETCH(QByteArray, password);
    QFETCH(QByteArray, expected);
    QCOMPARE(orvane::loginAddress({login, password}, "h:1"), expected);
    // The version-file address depends only on the host, not on the credentials.
    QCOMPARE(versionFileAddress("h:1"), QByteArray("http://h:1/refresh/orvane5.txt"));
}

void TestForecastReply::tagValue_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("simple") << QByteArray("x<a>1</a>y") << QByteArray("a") << QByteArray("1");
    // The value is the bytes between the first "<name>" and the first "</name>" after it, with
    // nothing trimmed.
    QTest::newRow("kept as is") << QByteArray("<a> 1\r\n</a>") << QByteArray("a")
                                << QByteArray(" 1\r\n");
    QTest::newRow("first of two") << QByteArray("<a>1</a><a>2</a>") << QByteArray("a")
                                  << QByteArray("1");
    // Tags are not paired by nesting: the inner "<a>" is part of the value and the first close
    // ends it.
    QTest::newRow("nesting not paired")
        << QByteArray("<a>1<a>2</a>3</a>") << QByteArray("a") << QByteArray("1<a>2");
    QTest::newRow("no open") << QByteArray("a>1</a>") << QByteArray("a") << QByteArray();
    QTest::newRow("no close") << QByteArray("<a>1") << QByteArray("a") << QByteArray();
    // The close is searched for only after the open, so a close that comes earlier does not count.
    QTest::newRow("close before open") << QByteArray("</a><a>1") << QByteArray("a") << QByteArray();
    QTest::newRow("case-sensitive") << QByteArray("<A>1</A>") << QByteArray("a") << QByteArray();
    // The name must be followed directly by '>', so "<a x>" and "<ab>" do not match "a".
    QTest::newRow("attributes not found")
        << QByteArray("<a x>1</a>") << QByteArray("a") << QByteArray();
    QTest::newRow("longer name") << QByteArray("<ab>1</ab><a>2</a>") << QByteArray("a")
                                 << QByteArray("2");
    // The open is found at offset 1 ("<a>"), so the value starts with the second '>'.
    QTest::newRow("overlapping lt")
        << QByteArray("<<a>>1</a>") << QByteArray("a") << QByteArray(">1");
    QTest::newRow("empty value") << QByteArray("<a></a>") << QByteArray("a") << QByteArray();
    QTest::newRow("tag at end") << QByteArray("<a>") << QByteArray("a") << QByteArray();
}

void TestForecastReply::tagValue()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, expected);
    QCOMPARE(TagValue(text, name), expected);
}

void TestForecastReply::reply_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QByteArray>("title");
    QTest::addColumn<QByteArray>("profit");
    QTest::addColumn<bool>("hasForecasts");
    QTest::addColumn<QByteArrayList>("ids");

    // Shared start for the rows below: a subscription title followed by a profit.
    const QByteArray head = "<PODPISKA>VIP till 01.01</PODPISKA><profit>120</profit>";
    QTest::newRow("two forecasts")
        << head + "<match><id>1</id></match><match n=\"2\"><id>2</id></match>" << false
        << QByteArray("VIP till 01.01") << QByteArray("120") << true << QByteArrayList{"1", "2"};
    QTest::newRow("no forecast") << head << false << QByteArray("VIP till 01.01")
                                 << QByteArray("120") << false << QByteArrayList{};
    // The text "Login Failed" marks a refusal, which leaves the title and profit empty.
    QTest::newRow("refused") << QByteArray("<PODPISKA>x</PODPISKA>Login Failed") << true
                             << QByteArray() << QByteArray() << false << QByteArrayList{};
    QTest::newRow("Fail alone is not refused here")
        << QByteArray("<PODPISKA>Fail</PODPISKA>") << false << QByteArray("Fail") << QByteArray()
        << false << QByteArrayList{};
    // The title runs from after the subscription tag to the first '<', whether or not that '<'
    // belongs to the close. With no '<' at all the title is empty.
    QTest::newRow("title cut at first lt")
        << QByteArray("<PODPISKA>a<b>c</PODPISKA>") << false << QByteArray("a") << QByteArray()
        << false << QByteArrayList{};
    QTest::newRow("title without any lt") << QByteArray("<PODPISKA>abc") << false << QByteArray()
                                          << QByteArray() << false << QByteArrayList{};
    // Parsing starts at the subscription tag, so the profit and match placed before it are not
    // seen.
    QTest::newRow("before subscription not seen")
        << QByteArray("<profit>5</profit><match><id>0</id></match><PODPISKA>t</PODPISKA>") << false
        << QByteArray("t") << QByteArray() << false << QByteArrayList{};
    QTest::newRow("no subscription tag")
        << QByteArray("<profit>5</profit><match><id>1</id></match>") << false << QByteArray()
        << QByteArray() << false << QByteArrayList{};
    QTest::newRow("empty reply") << QByteArray() << false << QByteArray() << QByteArray() << false
                                 << QByteArrayList{};
    // Any "<match" prefix opens a forecast, so "<matches>" and "<matchday>" give two records. The
    // second has no id and so an empty one.
    QTest::newRow("names that begin with match")
        << head + "<matches><id>7</id></match><matchday>" << false << QByteArray("VIP till 01.01")
        << QByteArray("120") << true << QByteArrayList{"7", ""};
    // A close alone never opens a forecast.
    QTest::newRow("closing tag is no forecast")
        << head + "</match></match>" << false << QByteArray("VIP till 01.01") << QByteArray("120")
        << false << QByteArrayList{};
    // "<Match>" is not counted and "<ID>" is not read, so a single record with an empty id
    // remains.
    QTest::newRow("other letter case")
        << head + "<Match><id>1</id></Match><match><ID>2</ID></match>" << false
        << QByteArray("VIP till 01.01") << QByteArray("120") << true << QByteArrayList{""};
    QTest::newRow("last without close")
        << head + "<match><id>1</id></match><match><id>2</id>" << false
        << QByteArray("VIP till 01.01") << QByteArray("120") << true << QByteArrayList{"1", ""};
    // A truncated "<matc" opens nothing.
    QTest::newRow("cut in the tag") << head + "<matc" << false << QByteArray("VIP till 01.01")
                                    << QByteArray("120") << false << QByteArrayList{};
}

void TestForecastReply::reply()
{
    QFETCH(QByteArray, reply);
    const ForecastReply read = readForecastReply(reply);
    QTEST(read.refused, "refused");
    QTEST(read.title, "title");
    QTEST(read.profit, "profit");
    QTEST(read.hasForecasts, "hasForecasts");
    QByteArrayList ids;
    // Ids come from each record, so a record without an id still adds an entry, an empty one.
    for (const MatchRecord &match : read.matches)
        ids.append(match.id().toByteArray());
    QTEST(ids, "ids");
}

void TestForecastReply::matchFields()
{
    const QByteArray reply =
        "<PODPISKA>t</PODPISKA><match><musum>-7</musum><orvane>Ann</orvane><liga>\t Spain. Liga "
        "\r\n"
        "</liga><score>2:1</score><bet> 1X </bet><itog>+</itog><kf>1.85</kf><away>\x01 "
        "Real\x20</away>"
        "<home> \xc4\xe8\xed\xe0\xec\xee </home><time>19:00</time><date>01.02</date><id> 5</id>"
        "<id>6</id></match>";
    const ForecastReply read = readForecastReply(reply);
    QCOMPARE(read.matches.size(), 1);
    const MatchRecord &m = read.matches.front();
    const MatchRecord expected =
        test::matchRecordOf({" 5", "01.02", "19:00", "\xc4\xe8\xed\xe0\xec\xee", "Real", "1.85",
                             "+", " 1X ", "2:1", "Spain. Liga", "Ann", "-7"});
    QCOMPARE(m, expected);
}

void TestForecastReply::unclosedForecastsShareLaterFields()
{
    // A forecast without its closing tag runs on into the next one.
    const QByteArray reply = "<PODPISKA>t</PODPISKA>"
                             "<match><id>1</id>"
                             "<match><id>2</id><kf>3.1</kf></match>"
                             "<match><kf>9</kf></match>";
    const ForecastReply read = readForecastReply(reply);
    QCOMPARE(read.matches.size(), 3);
    // Record 0 has no close, so its kf search runs on into record 1's text and finds 3.1 there.
    QCOMPARE(read.matches[0].id().toByteArray(), QByteArray("1"));
    QCOMPARE(read.matches[0].kf().toByteArray(), QByteArray("3.1"));
    QCOMPARE(read.matches[1].id().toByteArray(), QByteArray("2"));
    QCOMPARE(read.matches[1].kf().toByteArray(), QByteArray("3.1"));
    // The last record has no id of its own and nothing after it to borrow, so its id is empty.
    QCOMPARE(read.matches[2].id().toByteArray(), QByteArray());
    QCOMPARE(read.matches[2].kf().toByteArray(), QByteArray("9"));
}

void TestForecastReply::manyUnclosedForecastsStayLinear()
{
    // Every forecast reaches the same long value: they must share it, not copy it.
    QByteArray reply = "<PODPISKA>t</PODPISKA>";
    // Twenty thousand open tags with no close each run on to the same one-megabyte home value;
    // copying it into every record would mean roughly 20 GiB.
    reply += QByteArray("<match").repeated(20000);
    reply += "<home>" + QByteArray(1 << 20, 'x') + "</home></match>";
    const ForecastReply read = readForecastReply(reply);
    QCOMPARE(read.matches.size(), 20000);
    QCOMPARE(read.matches.back().home().size(), 1 << 20);
    QCOMPARE(read.matches.front().home(), read.matches.back().home());
    // The same data pointer shows the records view one shared buffer instead of holding copies.
    QVERIFY(read.matches.front().text().constData() == read.matches.back().text().constData());
}

QTEST_GUILESS_MAIN(TestForecastReply)
#include "test_forecast_reply.moc"
