/*
 * Tests the main window TForm1 and the applicationTitle function by driving a real window against
 * loopback HTTP peers. Each test opens the window through openWindow, whose recording hooks
 * collect shown messages, errors and opened URLs into the fixture's lists and keep the saved-login
 * file cap.log in a fresh temporary folder. A LOGIN press sends a version probe on one connection
 * and then two identical login requests on another. The first login reply's PODPISKA sets the
 * title and the second fills the forecast grid. ScriptedServer replays fixed per-connection
 * scripts. LoopServer answers from the test thread through a callback that can post clicks, keys
 * or close requests in the middle of a call.
 */
#include "app/application_title.h"
#include "app/main_window.h"
#include "controls/link_label.h"
#include "controls/password_box.h"
#include "skin/caption_button.h"
#include "table/forecast_grid.h"
#include "tests/support/gui_test_main.h"
#include "tests/support/http_exchange.h"
#include "tests/support/recording_hooks.h"
#include "tests/support/scripted_server.h"
#include "tests/support/widget_lookup.h"
#include "text/text_codec.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QNetworkProxy>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <utility>

using namespace orvane;
using namespace orvane::test;
using namespace Qt::Literals::StringLiterals;
using Then = Exchange::Then;

// QTest data columns and QFETCH go through QVariant, so the scripts list and Exchange must be
// registered metatypes before *_data slots can use them.
Q_DECLARE_METATYPE(QList<orvane::test::ConnectionScript>)
Q_DECLARE_METATYPE(orvane::test::Exchange)

namespace {

// A 200 with an empty body lets LOGIN go on to the login requests; updatePath shows that 404 and
// 304 lead to the update prompt instead, and serverErrorStaysOnLoginScreen shows that 500 and 503
// lead to a retry message.
const QByteArray kProbeOk = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n";
const QString kMakerSite = u"maker.example"_s;
const QString kConnection = kConnectionMessage.toString();
// Login and password lines, each ended by CRLF, as the window writes the file; failing rows expect
// these bytes to be left in place.
const QByteArray kOld = "old\r\nold\r\n";
// The file a remembered login of "user" and "secret" produces.
const QByteArray kNew = "user\r\nsecret\r\n";

QByteArray loginRequest(const QByteArray &authority, const QByteArray &query)
{
    // The exact request the window sends to the login script; `query` carries raw bytes (login and
    // pass unescaped), so tests compare byte for byte.
    return getRequest("/login/orvane.php?" + query, authority);
}

// The probe connection's whole script: one kProbeOk answer, then Then::Close, so the login
// requests must come on a later connection; login() counts two accepted connections.
const Exchange kProbe = play(kProbeOk, Then::Close);

QByteArray forecastsReply(const QByteArray &title, const QByteArray &profit, int count)
{
    // Builds a forecast body: the title in PODPISKA, the profit, then `count` match elements that
    // differ only in id. Example: ("Gold", "42", 2) gives ids 0 and 1, which login() sees as 2
    // grid rows, "Profit: 42" and "Count: 2".
    QByteArray reply = "<PODPISKA>" + title + "</PODPISKA><profit>" + profit + "</profit>";
    for (int i = 0; i < count; ++i) {
        reply += "<match id=\"" + QByteArray::number(i) + "\"><id>" + QByteArray::number(i) +
                 "</id><time>18:00</time><home> Home </home><away>Away</away><kf>1.85</kf>"
                 "<itog>+</itog><bet>1X</bet><score>1:0</score><liga>England. Premier</liga>"
                 "<orvane>tipster</orvane><musum>85</musum></match>";
    }
    return reply;
}

// First login reply: a title only, which makes the window title "Orvane (VIP)" even when the
// forecast request then fails.
const QByteArray kFirst = ok("<PODPISKA>VIP</PODPISKA>");
// Second login reply: title Gold, profit 42, two matches.
const QByteArray kSecond = ok(forecastsReply("Gold", "42", 2));

// Which screen the page control shows.
QString screenOf(const QObject &form)
{
    // Tells the three screens apart from the current page and the visibility of tabs 0 and 1.
    // Login shows only tab 0 with the first sheet current, forecast shows only tab 1, and "layout"
    // is the second sheet with both tabs visible, which savedLoginAtStart expects after a saved
    // file with too few lines. Anything else is "other".
    const auto *page = widget<QTabWidget>(form, "page");
    const QWidget *current = page->currentWidget();
    const bool about = page->isTabVisible(0);
    const bool forecast = page->isTabVisible(1);
    if (current->objectName() == u"spSkinTabSheet1" && about && !forecast)
        return u"login"_s;
    if (current->objectName() == u"spSkinTabSheet2" && !about && forecast)
        return u"forecast"_s;
    if (current->objectName() == u"spSkinTabSheet2" && about && forecast)
        return u"layout"_s;
    return u"other"_s;
}

QByteArray readFileBytes(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty, so a missing file and a zero-byte one compare
    // equal; login() checks existence separately.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeAll(const QString &path, const QByteArray &content)
{
    QFile file(path);
    // QVERIFY and QCOMPARE return only from this helper, so the failure is recorded but the caller
    // keeps running.
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(content), content.size());
}

// A loopback HTTP peer on the test's own thread. It can read and answer only
// while this thread runs its event loop, so every answered request shows that
// the window's thread kept processing events while it waited.
class LoopServer : public QObject {
public:
    // `answer` is asked for each request's bytes; while `gated`, the answers
    // wait for Release().
    explicit LoopServer(std::function<QByteArray(const QByteArray &request)> answer)
        : m_answer(std::move(answer))
    {
        m_server.setProxy(QNetworkProxy::NoProxy);
        // Port 0 lets the system choose a free port, which authority() then reports.
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // Sockets from nextPendingConnection are children of m_server, so they are destroyed
            // with it.
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
                // Each closed socket is remembered so closedAfter can tell whether the client gave
                // up the connection carrying a given request.
                connect(socket, &QTcpSocket::disconnected, this,
                        [this, socket] { m_closed.insert(socket); });
            }
        });
    }

    QByteArray authority() const
    {
        // The same host:port form that openWindow hands to the window as its service address.
        return "127.0.0.1:" + QByteArray::number(m_server.serverPort());
    }

    void release()
    {
        // std::exchange empties m_held before writing, so the loop works on a snapshot. A null
        // QPointer means the socket is already destroyed, and its answer is dropped.
        for (auto &[socket, reply] : std::exchange(m_held, {})) {
            if (socket)
                socket->write(reply);
        }
    }

    // Holds the answers until the events posted before this call have been handled.
    void releaseAfterPostedEvents()
    {
        // The gate is closed at once, and the lambda is queued behind every event posted so far.
        // Those events (a posted click or key) are therefore handled first by whichever event loop
        // runs next, and only then are the held answers written.
        gated = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                gated = false;
                release();
            },
            Qt::QueuedConnection);
    }

    // Whether the client has closed the connection that carried request `index`.
    bool closedAfter(qsizetype index) const
    {
        // An index not yet seen gives false, so QTRY_VERIFY keeps polling until the request has
        // arrived and its socket has closed.
        return index < m_requestSockets.size() && m_closed.contains(m_requestSockets[index]);
    }

    // Public so an answer callback can close it while read() runs. read() checks it after calling
    // m_answer, so closing it inside the callback also holds the answer to the request that
    // triggered it.
    bool gated = false;
    QList<QByteArray> requests;

private:
    void read(QTcpSocket *socket)
    {
        // Bytes are buffered per socket, because one readyRead can carry part of a request or more
        // than one request.
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        // Each header block ending in a blank line counts as one request. Example: a buffer
        // holding two complete GETs yields two requests in one call, in order.
        for (qsizetype end; (end = buffer.indexOf("\r\n\r\n")) >= 0;) {
            const QByteArray request = buffer.first(end + 4);
            buffer.remove(0, end + 4);
            requests.append(request);
            // Kept parallel to `requests`: entry i is the socket that carried request i, which
            // closedAfter looks up.
            m_requestSockets.append(socket);
            // The answer is built, and so the callback runs, for every request, even while gated;
            // `requests` already includes this one when the callback sees it.
            m_held.append({socket, m_answer(request)});
            if (!gated)
                release();
        }
    }

    std::function<QByteArray(const QByteArray &)> m_answer;
    // Before the server: its sockets report their close as they are destroyed with it.
    QList<const QTcpSocket *> m_requestSockets;
    QSet<const QTcpSocket *> m_closed;
    QTcpServer m_server;
    // Partial header blocks wait here until the rest arrives.
    QHash<QTcpSocket *, QByteArray> m_buffers;
    // QPointer so an answer held past its socket's destruction is skipped in release().
    QList<std::pair<QPointer<QTcpSocket>, QByteArray>> m_held;
};

// The probe's file, then the two login replies, again and again.
std::function<QByteArray(const QByteArray &)> loginAnswers(std::function<void()> during = {})
{
    // `logins` counts non-probe requests: even counts get kFirst and odd ones kSecond. Example:
    // probe, login, login, Refresh are answered kProbeOk, kFirst, kSecond, kFirst, and a second
    // LOGIN's probe again matches the prefix.
    return [during, logins = 0](const QByteArray &request) mutable {
        // Runs before the answer is chosen for every request, the probe included, while the
        // server's read handler is on the stack.
        if (during)
            during();
        if (request.startsWith("GET /refresh/"))
            return kProbeOk;
        return logins++ % 2 == 0 ? kFirst : kSecond;
    };
}

// Calls `onPaint` for every paint event of widgets of one window.
class PaintWatch : public QObject {
public:
    PaintWatch(QWidget *window, std::function<void()> onPaint)
        : m_window(window), m_onPaint(std::move(onPaint))
    {
        // An application-wide filter sees paint events of all child widgets, which a filter on the
        // window alone would not.
        qApp->installEventFilter(this);
    }
    ~PaintWatch() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only paint events of widgets whose top-level window is the watched one count. Returning
        // false lets every paint proceed.
        if (event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget *>(watched)->window() == m_window)
            m_onPaint();
        return false;
    }

private:
    QWidget *m_window;
    std::function<void()> m_onPaint;
};

// As the window manager's close button sends it.
void requestClose(QWidget *window)
{
    QCloseEvent close;
    // Sent to the QWindow, not the widget, so it takes the same route as a platform close.
    // sendEvent delivers it at once, inside whatever callback calls this.
    QCoreApplication::sendEvent(window->windowHandle(), &close);
}

// A left click at `at` in `widget`, handed to its window as the display hands
// input over: through the window, not straight to the widget.
void postClick(QWidget *widget, QPoint at)
{
    // Posted, not sent: the press and release wait in the queue until some event loop processes
    // posted events. The local position is relative to the top-level widget, which matches the
    // window handle's coordinates.
    QWindow *window = widget->window()->windowHandle();
    const QPointF local = widget->mapTo(widget->window(), at);
    const QPointF global = widget->mapToGlobal(at);
    // The press carries the left button as held, and the release carries no held buttons, as a
    // real click reports them.
    QCoreApplication::postEvent(window, new QMouseEvent(QEvent::MouseButtonPress, local, global,
                                                        Qt::LeftButton, Qt::LeftButton, {}));
    QCoreApplication::postEvent(
        window, new QMouseEvent(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, {}, {}));
}

bool busyCursorShown()
{
    const QCursor *cursor = QGuiApplication::overrideCursor();
    // True only while an override cursor is set and its shape is the wait cursor; with no override
    // it is false.
    return cursor && cursor->shape() == Qt::WaitCursor;
}

} // namespace

// Qt Test runs the private slots in declaration order, calls init() before each test and each row,
// and feeds each *_data slot's rows to the test of the same name.
class TestMainWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void applicationTitle_data();
    void applicationTitle();
    void window();
    void savedLoginAtStart_data();
    void savedLoginAtStart();
    void login_data();
    void login();
    void loginOutcome_data();
    void loginOutcome();
    void updatePath_data();
    void updatePath();
    void serverErrorStaysOnLoginScreen_data();
    void serverErrorStaysOnLoginScreen();
    void refresh_data();
    void refresh();
    void saveFailureStaysOnLoginScreen();
    void repaintsWithBusyCursorWhileWaiting();
    void closeDuringCall_data();
    void closeDuringCall();
    void destroyDuringStalledCall();
    void clickDuringCallRunsAfterIt();
    void editedPasswordGoesOutByteForByte_data();
    void editedPasswordGoesOutByteForByte();
    void linkLabelOpensTheMakersSite();
    void inputDuringCallIsHeldUntilItEnds();
    void keyDuringCallGoesToTheMessageBox_data();
    void keyDuringCallGoesToTheMessageBox();

private:
    std::unique_ptr<TForm1> openWindow(const QByteArray &authority,
                                       std::function<void(PlatformHooks &)> adjust = {});
    // The saved-login file lives in the per-test folder that the hooks also receive.
    QString capLogPath() const { return m_dir->filePath(u"cap.log"_s); }
    void pressLogin(TForm1 &form)
    {
        // A synchronous click: every test checks results right after it returns, so the LOGIN
        // handler finishes its network calls before the click returns.
        QTest::mouseClick(widget<QPushButton>(form, "spSkinXFormButton1"), Qt::LeftButton);
    }

    // Replaced in init(), so every test and data row starts with an empty folder, and the previous
    // folder is removed with its QTemporaryDir.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Filled by the recording hooks: shown messages, reported errors and opened URLs, in the order
    // they happened.
    QStringList m_messages;
    QStringList m_errors;
    QList<QUrl> m_opened;
    // Bound but not listening: connections to its port are refused.
    QTcpSocket m_refused;
};

void TestMainWindow::initTestCase()
{
    // The version probe honours the system's proxy settings; these exchanges stay on loopback.
    for (const char *name :
         {"http_proxy", "https_proxy", "all_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY"})
        qunsetenv(name);
    // No proxy for this socket either, so the bind is on the plain loopback address.
    m_refused.setProxy(QNetworkProxy::NoProxy);
    // Port 0 picks a free port and keeps it reserved for the whole run; loginOutcome's unreachable
    // rows use it as their service address.
    QVERIFY(m_refused.bind(QHostAddress::LocalHost, 0));
}

void TestMainWindow::init()
{
    // Runs before every test function and every data row, so no saved-login file or recorded
    // output carries over.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_messages.clear();
    m_errors.clear();
    m_opened.clear();
}

std::unique_ptr<TForm1> TestMainWindow::openWindow(const QByteArray &authority,
                                                   std::function<void(PlatformHooks &)> adjust)
{
    // The recording hooks append to the fixture's lists and keep files under the per-test folder.
    PlatformHooks hooks = recordingHooks(m_messages, m_errors, m_opened, m_dir->path());
    hooks.probeTimeout = std::chrono::seconds(20);
    // Called after the defaults are set, so a test can replace any hook;
    // keyDuringCallGoesToTheMessageBox swaps in a real message box this way.
    if (adjust)
        adjust(hooks);
    // The service address and the maker site; the link label shows the site and the update URL is
    // built on it.
    auto form = std::make_unique<TForm1>(ServiceEndpoints{authority, kMakerSite}, hooks);
    form->show();
    // Only a warning: the tests then go on with the window as shown.
    if (!QTest::qWaitForWindowExposed(form.get()))
        qWarning("window not exposed");
    return form;
}

void TestMainWindow::applicationTitle_data()
{
    // Rows show the rule: take the file name after the last separator, cut it at its first dot,
    // keep the first character as it is and lower-case the rest. Example: "/opt/ORVANE.EXE" gives
    // "ORVANE", then "Orvane". A name starting with a dot leaves nothing.
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");

    QTest::newRow("lower case name") << u"/usr/bin/orvane"_s << u"orvane"_s;
    QTest::newRow("capitals after the first") << u"/opt/ORVANE.EXE"_s << u"Orvane"_s;
    QTest::newRow("cut at the first dot") << u"Orvane.v5.exe"_s << u"Orvane"_s;
    QTest::newRow("dots in folders") << u"/a.b/c.d/OrVaNe"_s << u"Orvane"_s;
    QTest::newRow("cyrillic") << u"/x/ПРОГНОЗ.exe"_s << u"Прогноз"_s;
    QTest::newRow("dot first") << u"/x/.orvane"_s << QString();
}

void TestMainWindow::applicationTitle()
{
    QFETCH(QString, path);
    QFETCH(QString, title);
    QCOMPARE(orvane::applicationTitle(path), title);
}

void TestMainWindow::window()
{
    // No button is pressed, so the service address is never contacted.
    const auto form = openWindow("127.0.0.1:1");
    QCOMPARE(form->objectName(), u"Form1"_s);
    QCOMPARE(form->windowTitle(), u"Orvane"_s);
    // The client area is fixed at 800 x 623 inside the frame; the window cannot be resized.
    QCOMPARE(form->clientRect().size(), QSize(800, 623));
    // The page control fills the whole client area.
    QCOMPARE(widget<QTabWidget>(*form, "page")->geometry(), form->clientRect());
    // Equal minimum and maximum sizes are what make the window unresizable.
    QCOMPARE(form->minimumSize(), form->maximumSize());
    // The outer size is the fixed client size grown by the frame's margins on every side.
    QCOMPARE(form->size(), QSize(800, 623).grownBy(form->frameThickness()));
    QCOMPARE(widget<LinkLabel>(*form, "spSkinLinkLabel1")->text(), kMakerSite);
}

void TestMainWindow::savedLoginAtStart_data()
{
    // A null array means no file at all; the "empty" row's non-null empty array writes a zero-byte
    // file.
    QTest::addColumn<QByteArray>("content"); // null: no file
    QTest::addColumn<bool>("folder");
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<QStringList>("errors");
    QTest::addColumn<QString>("screen");

    // Any readable file ticks the remember box. The first line becomes the login and the second
    // the password, with CRLF or LF endings and extra lines ignored. Too few lines report "List
    // index out of bounds (n)" through the error hook, where n is the first missing index (1 for
    // "solo", 0 for an empty file), and leave the "layout" screen.
    QTest::newRow("none") << QByteArray() << false << QString() << QString() << false
                          << QStringList() << u"login"_s;
    QTest::newRow("folder") << QByteArray() << true << QString() << QString() << false
                            << QStringList() << u"login"_s;
    QTest::newRow("two lines") << QByteArray("u\r\np\r\n") << false << u"u"_s << u"p"_s << true
                               << QStringList() << u"login"_s;
    QTest::newRow("cyrillic, LF, more lines")
        << QByteArray("\xc8\xe2\xe0\xed\n\xef\xe0\xf0\xee\xeb\xfc\nthird\n") << false << u"Иван"_s
        << u"пароль"_s << true << QStringList() << u"login"_s;
    QTest::newRow("one line") << QByteArray("solo") << false << u"solo"_s << QString() << true
                              << QStringList{u"List index out of bounds (1)"_s} << u"layout"_s;
    QTest::newRow("empty") << QByteArray("") << false << QString() << QString() << true
                           << QStringList{u"List index out of bounds (0)"_s} << u"layout"_s;
}

void TestMainWindow::savedLoginAtStart()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, folder);
    QFETCH(QString, login);
    QFETCH(QString, password);
    QFETCH(bool, ticked);
    QFETCH(QStringList, errors);
    QFETCH(QString, screen);

    if (folder)
        QVERIFY(QDir(m_dir->path()).mkdir(u"cap.log"_s));
    if (!content.isNull())
        writeAll(capLogPath(), content);

    const auto form = openWindow("127.0.0.1:1");
    QCOMPARE(widget<QLineEdit>(*form, "loginedit")->text(), login);
    // The password box holds code-page bytes, so they are converted back to compare with the
    // expected text.
    QCOMPARE(fromCp1251(widget<PasswordBox>(*form, "passedit")->text()), password);
    QCOMPARE(widget<QCheckBox>(*form, "zap")->isChecked(), ticked);
    QCOMPARE(m_errors, errors);
    QCOMPARE(screenOf(*form), screen);
    // A bad file only reports through the error hook; no message is shown.
    QCOMPARE(m_messages, QStringList());
}

void TestMainWindow::login_data()
{
    // Each row sets the saved file at start, the tick and both fields, then expects the raw query
    // bytes and the file afterwards.
    QTest::addColumn<QByteArray>("before"); // the saved-login file at start; null: none
    QTest::addColumn<bool>("remember");
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QByteArray>("query");
    QTest::addColumn<QByteArray>("after"); // null: no file

    // Ticked, the file is rewritten as login CRLF password CRLF, replacing any old content.
    // Unticked, an existing file is removed.
    QTest::newRow("remember") << QByteArray() << true << u"user"_s << u"secret"_s
                              << QByteArray("login=user&pass=secret") << kNew;
    QTest::newRow("remember over old")
        << kOld << true << u"user"_s << u"secret"_s << QByteArray("login=user&pass=secret") << kNew;
    QTest::newRow("forget") << kOld << false << u"user"_s << u"secret"_s
                            << QByteArray("login=user&pass=secret") << QByteArray();
    QTest::newRow("forget, no file") << QByteArray() << false << u"u"_s << u"p"_s
                                     << QByteArray("login=u&pass=p") << QByteArray();
    QTest::newRow("empty fields") << QByteArray() << true << QString() << QString()
                                  << QByteArray("login=&pass=") << QByteArray("\r\n\r\n");
    // Nothing is escaped: spaces and the code-page bytes go out as they are, and the "&x=1" in the
    // password appears on the wire as a further parameter while the file keeps it inside the
    // password line.
    QTest::newRow("cyrillic, raw") << QByteArray() << true << u" Иван П"_s << u"п&x=1"_s
                                   << QByteArray("login= \xc8\xe2\xe0\xed \xcf&pass=\xef&x=1")
                                   << QByteArray(" \xc8\xe2\xe0\xed \xcf\r\n\xef&x=1\r\n");
}

void TestMainWindow::login()
{
    QFETCH(QByteArray, before);
    QFETCH(bool, remember);
    QFETCH(QString, login);
    QFETCH(QString, password);
    QFETCH(QByteArray, query);
    QFETCH(QByteArray, after);

    if (!before.isNull())
        writeAll(capLogPath(), before);
    // One script per accepted connection: the probe's, then the login connection answering its two
    // requests.
    ScriptedServer server({{kProbe}, {play(kFirst), play(kSecond)}});
    const auto form = openWindow(server.authority());
    widget<QLineEdit>(*form, "loginedit")->setText(login);
    // The box takes bytes, so the password is converted to the code page first.
    widget<PasswordBox>(*form, "passedit")->setText(toCp1251(password));
    widget<QCheckBox>(*form, "zap")->setChecked(remember);
    pressLogin(*form);

    QCOMPARE(m_messages, QStringList());
    QCOMPARE(m_errors, QStringList());
    const QList<QByteArray> requests = server.requests();
    QCOMPARE(requests.size(), 3);
    // Only the probe's request line is fixed; VERIFY2 prints the whole request if it differs.
    QVERIFY2(requests[0].startsWith("GET /refresh/orvane5.txt HTTP/1.1\r\n"),
             requests[0].constData());
    QCOMPARE(requests[1], loginRequest(server.authority(), query));
    // Both login requests are identical: the first reply gives the title and the second gives the
    // forecasts.
    QCOMPARE(requests[2], requests[1]);
    QCOMPARE(server.connectionsAccepted(), 2); // the probe's, then the one client's

    // sliced(6) drops "login=", and "&pass=" becomes "|". Example: "login=user&pass=secret"
    // becomes "user|secret", which must match the stored credentials.
    QCOMPARE(form->credentials().login + '|' + form->credentials().password,
             query.sliced(6).replace("&pass=", "|"));
    QCOMPARE(form->windowTitle(), u"Orvane (Gold)"_s);
    QCOMPARE(screenOf(*form), u"forecast"_s);
    QCOMPARE(widget<ForecastGrid>(*form, "NG")->RowCount(), 2);
    QCOMPARE(widget<QLabel>(*form, "pr1")->text(), u"Profit: 42"_s);
    QCOMPARE(widget<QLabel>(*form, "pr2")->text(), u"Count: 2"_s);
    // Together with the next check, this tells a missing file (null `after`) from an empty one,
    // which readFileBytes alone cannot.
    QCOMPARE(QFileInfo::exists(capLogPath()), !after.isNull());
    QCOMPARE(readFileBytes(capLogPath()), after);
}

void TestMainWindow::editedPasswordGoesOutByteForByte_data()
{
    QTest::addColumn<QString>("typed");     // typed into the box, character by character
    QTest::addColumn<QString>("clipboard"); // then pasted with Ctrl+V at the end
    QTest::addColumn<int>("backspaces");    // then deleted from the end
    QTest::addColumn<QByteArray>("sent");

    // Example: "#1" and everything after it is missing from the wire query but kept in the saved
    // file.
    QTest::newRow("typed Cyrillic and blanks")
        << u"п ар&#1"_s << QString() << 0 << QByteArray("\xef \xe0\xf0&#1");
    // The pasted CR and LF are dropped, so "ab" plus pasted "c\r\nd" leaves "abcd".
    QTest::newRow("pasted, line break dropped")
        << u"ab"_s << u"c\r\nd"_s << 0 << QByteArray("abcd");
    QTest::newRow("deleted") << u"secret!!"_s << QString() << 2 << QByteArray("secret");
    // "✓" has no byte in the code page and becomes '?', while "€" maps to a byte of its own.
    QTest::newRow("outside the code page") << u"x€y✓"_s << QString() << 0 << QByteArray("x\x88y?");
}

// What the user typed, pasted and deleted in the box reaches the wire and the
// saved-login file unchanged (the "#" rest of a password stops at the wire,
// as any "#" in a URL does).
void TestMainWindow::editedPasswordGoesOutByteForByte()
{
    QFETCH(QString, typed);
    QFETCH(QString, clipboard);
    QFETCH(int, backspaces);
    QFETCH(QByteArray, sent);

    ScriptedServer server({{kProbe}, {play(kFirst), play(kSecond)}});
    const auto form = openWindow(server.authority());
    widget<QLineEdit>(*form, "loginedit")->setText(u"u"_s);
    widget<QCheckBox>(*form, "zap")->setChecked(true);
    PasswordBox *box = widget<PasswordBox>(*form, "passedit");
    box->setFocus();
    for (const QChar c : typed) { // as a keyboard sends them, Cyrillic included
        // Key code 0 with only text, so the box must build its bytes from the event's text, as it
        // would for a keyboard layout input.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(box, &press);
    }
    if (!clipboard.isNull()) {
        QGuiApplication::clipboard()->setText(clipboard);
        // The cursor sits after the typed text, so the paste lands at the end.
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    }
    for (int i = 0; i < backspaces; ++i)
        QTest::keyClick(box, Qt::Key_Backspace);
    // The box's bytes already equal `sent` before anything is sent.
    QCOMPARE(box->text(), sent);
    pressLogin(*form);

    QByteArray onTheWire = sent;
    if (const qsizetype hash = onTheWire.indexOf('#'); hash >= 0)
        onTheWire.truncate(hash);
    QCOMPARE(server.requests().value(1),
             loginRequest(server.authority(), "login=u&pass=" + onTheWire));
    // Ticked, so the file holds login CRLF password CRLF with the edited password unchanged.
    QCOMPARE(readFileBytes(capLogPath()), "u\r\n" + sent + "\r\n");
}

void TestMainWindow::loginOutcome_data()
{
    // Rows with no scripts use m_refused's port. `file` is kOld when the failure comes before the
    // first reply is accepted and kNew once the file has been written.
    QTest::addColumn<QList<ConnectionScript>>("scripts"); // none: the service refuses connections
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("pr1");
    QTest::addColumn<QByteArray>("file");

    using Scripts = QList<ConnectionScript>;
    const QString login = u"login"_s;
    const QString forecast = u"forecast"_s;
    const QString untitled = u"Orvane"_s;
    // The length of the reply's header block including its blank line, so head + 12 points 12
    // bytes into the body, which is still inside the PODPISKA element.
    const qsizetype head = ok("<PODPISKA>Partial</PODPISKA>").indexOf("\r\n\r\n") + 4;

    // A reply containing "Fail" anywhere is a refusal; the next row shows that even a league named
    // "Failures" counts.
    QTest::newRow("refused") << Scripts{{kProbe}, {play(ok("Login Failed"))}}
                             << QStringList{u"Autorization Failed!"_s} << login << untitled << 0
                             << QString() << kOld;
    QTest::newRow("Fail inside the data")
        << Scripts{{kProbe}, {play(ok("<PODPISKA>x</PODPISKA><liga>Failures</liga>"))}}
        << QStringList{u"Autorization Failed!"_s} << login << untitled << 0 << QString() << kOld;
    // A refused forecast request shows its own message but stays on the forecast screen with the
    // title from the first reply.
    QTest::newRow("forecasts refused") << Scripts{{kProbe}, {play(kFirst), play(ok("Failed"))}}
                                       << QStringList{u"Ошибка авторизации!"_s} << forecast
                                       << u"Orvane (VIP)"_s << 0 << QString() << kNew;
    // Empty bodies are accepted: the title becomes "Orvane ()" and the profit label is empty.
    QTest::newRow("empty replies are no failure")
        << Scripts{{kProbe}, {play(ok("")), play(ok(""))}} << QStringList() << forecast
        << u"Orvane ()"_s << 0 << u"Profit: "_s << kNew;

    // A failure with nothing received is not an empty success.
    QTest::newRow("probe unreachable")
        << Scripts() << QStringList{kConnection} << login << untitled << 0 << QString() << kOld;
    // Only the probe's connection is scripted.
    QTest::newRow("login unreachable") << Scripts{{kProbe}} << QStringList{kConnection} << login
                                       << untitled << 0 << QString() << kOld;
    // Content-Length is given, but the headers never end in a blank line before the close.
    QTest::newRow("login cut in its headers")
        << Scripts{{kProbe}, {play("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n", Then::Close)}}
        << QStringList{kConnection} << login << untitled << 0 << QString() << kOld;
    QTest::newRow("forecasts unreachable")
        << Scripts{{kProbe}, {play(kFirst, Then::Close)}} << QStringList{kConnection} << forecast
        << u"Orvane (VIP)"_s << 0 << QString() << kNew;
    // A body cut short is read as the whole reply, as before.
    QTest::newRow("login cut in its body")
        << Scripts{{kProbe}, {play(ok("<PODPISKA>Partial</PODPISKA>"), Then::Close, head + 12)}}
        << QStringList{kConnection} << forecast << u"Orvane ()"_s << 0 << QString() << kNew;
}

void TestMainWindow::loginOutcome()
{
    QFETCH(QList<ConnectionScript>, scripts);
    QFETCH(QStringList, messages);
    QFETCH(QString, screen);
    QFETCH(QString, title);
    QFETCH(int, rows);
    QFETCH(QString, pr1);
    QFETCH(QByteArray, file);

    // A saved file ticks the remember box at start, so any login that gets past its first reply
    // rewrites the file as kNew.
    writeAll(capLogPath(), kOld);
    std::unique_ptr<ScriptedServer> server;
    // The refused port is the default and is replaced by a scripted server when the row has
    // scripts.
    QByteArray authority = "127.0.0.1:" + QByteArray::number(m_refused.localPort());
    if (!scripts.isEmpty()) {
        server = std::make_unique<ScriptedServer>(scripts);
        authority = server->authority();
    }
    const auto form = openWindow(authority);
    widget<QLineEdit>(*form, "loginedit")->setText(u"user"_s);
    // The box takes bytes directly.
    widget<PasswordBox>(*form, "passedit")->setText("secret");
    pressLogin(*form);

    QCOMPARE(m_messages, messages);
    QCOMPARE(m_errors, QStringList());
    QCOMPARE(screenOf(*form), screen);
    QCOMPARE(form->windowTitle(), title);
    QCOMPARE(widget<ForecastGrid>(*form, "NG")->RowCount(), rows);
    QCOMPARE(widget<QLabel>(*form, "pr1")->text(), pr1);
    // No row's reply contains a match element, so the count label is never filled.
    QCOMPARE(widget<QLabel>(*form, "pr2")->text(), QString());
    QCOMPARE(readFileBytes(capLogPath()), file);
}

void TestMainWindow::updatePath_data()
{
    QTest::addColumn<QByteArray>("reply");

    QTest::newRow("404") << QByteArray("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n");
    QTest::newRow("304") << QByteArray("HTTP/1.1 304 Not Modified\r\n\r\n");
}

void TestMainWindow::updatePath()
{
    QFETCH(QByteArray, reply);

    writeAll(capLogPath(), kOld);
    // The login replies are scripted but never requested: only the probe goes out.
    ScriptedServer server({{play(reply, Then::Close)}, {play(kFirst), play(kSecond)}});
    const auto form = openWindow(server.authority());
    widget<QLineEdit>(*form, "loginedit")->setText(u"user"_s);
    pressLogin(*form);

    // The message keeps its "\n\r" line breaks exactly as shown.
    QCOMPARE(m_messages, QStringList{u"Update New Version Programm Please!\n\rGo to site "
                                     u"maker.example\n\rОбновите программу с сайта!"_s});
    QCOMPARE(m_opened.size(), 1);
    QCOMPARE(m_opened[0].toString(),
             u"http://maker.example/index.php?option=com_content&view=article&id=54&Itemid=19"
             u"#скачать"_s);
    // The window is hidden after the update prompt.
    QVERIFY(!form->isVisible());
    QCOMPARE(server.requests().size(), 1);
    // No login was sent, so the credentials stay default.
    QCOMPARE(form->credentials(), Credentials());
    QCOMPARE(readFileBytes(capLogPath()), kOld);
}

void TestMainWindow::serverErrorStaysOnLoginScreen_data()
{
    QTest::addColumn<QByteArray>("reply");

    QTest::newRow("503") << QByteArray(
        "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\n\r\n");
    QTest::newRow("500") << QByteArray("HTTP/1.1 500 Oops\r\nContent-Length: 0\r\n\r\n");
}

// The server could not say whether this version is current: no update path,
// and once it answers again the next LOGIN goes through.
void TestMainWindow::serverErrorStaysOnLoginScreen()
{
    QFETCH(QByteArray, reply);

    writeAll(capLogPath(), kOld);
    // The failing probe's connection, a second probe for the retry, then the login pair.
    ScriptedServer server({{play(reply, Then::Close)}, {kProbe}, {play(kFirst), play(kSecond)}});
    const auto form = openWindow(server.authority());
    widget<QLineEdit>(*form, "loginedit")->setText(u"user"_s);
    pressLogin(*form);

    const QStringList told{u"The forecast server cannot answer right now. Try again later."_s};
    QCOMPARE(m_messages, told);
    QCOMPARE(m_opened, QList<QUrl>());
    QVERIFY(form->isVisible());
    QCOMPARE(screenOf(*form), u"login"_s);
    QCOMPARE(server.requests().size(), 1);
    QCOMPARE(form->credentials(), Credentials());
    QCOMPARE(readFileBytes(capLogPath()), kOld);

    pressLogin(*form);
    QCOMPARE(screenOf(*form), u"forecast"_s);
    QCOMPARE(m_messages, told);
    // Four requests: both probes plus the two login requests.
    QCOMPARE(server.requests().size(), 4);
}

void TestMainWindow::refresh_data()
{
    // Appended to the login connection's script after its kFirst answer: the tail's first play
    // answers the second login request and the rest answer Refresh.
    QTest::addColumn<ConnectionScript>("tail"); // after the two login replies
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("pr1");
    QTest::addColumn<QString>("pr2");

    QTest::newRow("new list") << ConnectionScript{play(kSecond),
                                                  play(ok(forecastsReply("S", "-7", 3)))}
                              << QStringList() << u"Orvane (S)"_s << 3 << u"Profit: -7"_s
                              << u"Count: 3"_s;
    // No matches empties the grid but keeps "Count: 2" from LOGIN.
    QTest::newRow("no forecasts keeps the count")
        << ConnectionScript{play(kSecond), play(ok(forecastsReply("S", "5", 0)))} << QStringList()
        << u"Orvane (S)"_s << 0 << u"Profit: 5"_s << u"Count: 2"_s;
    // A refusal empties the grid but keeps the title and both labels.
    QTest::newRow("refused") << ConnectionScript{play(kSecond), play(ok("Failed"))}
                             << QStringList{u"Ошибка авторизации!"_s} << u"Orvane (Gold)"_s << 0
                             << u"Profit: 42"_s << u"Count: 2"_s;
    QTest::newRow("empty reply") << ConnectionScript{play(kSecond), play(ok(""))} << QStringList()
                                 << u"Orvane ()"_s << 0 << u"Profit: "_s << u"Count: 2"_s;
    // The connection closes after LOGIN, so Refresh reaches nothing and everything stays as LOGIN
    // left it.
    QTest::newRow("unreachable keeps everything")
        << ConnectionScript{play(kSecond, Then::Close)} << QStringList{kConnection}
        << u"Orvane (Gold)"_s << 2 << u"Profit: 42"_s << u"Count: 2"_s;
}

void TestMainWindow::refresh()
{
    QFETCH(ConnectionScript, tail);
    QFETCH(QStringList, messages);
    QFETCH(QString, title);
    QFETCH(int, rows);
    QFETCH(QString, pr1);
    QFETCH(QString, pr2);

    ScriptedServer server({{kProbe}, ConnectionScript{play(kFirst)} + tail});
    const auto form = openWindow(server.authority());
    // The fields are never filled, so LOGIN and Refresh both send an empty login and pass.
    pressLogin(*form);
    QCOMPARE(widget<ForecastGrid>(*form, "NG")->RowCount(), 2);
    const qsizetype before = server.requests().size();
    QTest::mouseClick(widget<QPushButton>(*form, "spSkinXFormButton2"), Qt::LeftButton);

    QCOMPARE(m_messages, messages);
    QCOMPARE(form->windowTitle(), title);
    QCOMPARE(widget<ForecastGrid>(*form, "NG")->RowCount(), rows);
    QCOMPARE(widget<QLabel>(*form, "pr1")->text(), pr1);
    QCOMPARE(widget<QLabel>(*form, "pr2")->text(), pr2);
    QCOMPARE(screenOf(*form), u"forecast"_s);
    // The unreachable row is skipped here, since its request count is not checked.
    if (messages != QStringList{kConnection}) {
        QCOMPARE(server.requests().size(), before + 1);
        QCOMPARE(server.requests().last(), loginRequest(server.authority(), "login=&pass="));
    }
}

void TestMainWindow::saveFailureStaysOnLoginScreen()
{
    // The login connection's three replies cover both presses: one before the save fails and two
    // for the retry. The last script answers the second press's probe.
    ScriptedServer server({{kProbe}, {play(kFirst), play(kFirst), play(kSecond)}, {kProbe}});
    const auto form = openWindow(server.authority());
    // The folder is made after the window opened, so the start-up read finds nothing but the save
    // at login fails.
    QVERIFY(QDir(m_dir->path()).mkdir(u"cap.log"_s));
    widget<QCheckBox>(*form, "zap")->setChecked(true);
    pressLogin(*form);

    QCOMPARE(m_errors.size(), 1);
    const QString path = QDir::toNativeSeparators(capLogPath());
    // The error names the path with native separators.
    QVERIFY2(m_errors[0].startsWith(u"Cannot create file \""_s + path + u"\". "_s),
             qPrintable(m_errors[0]));
    QVERIFY(m_errors[0].endsWith(u'.'));
    QCOMPARE(form->windowTitle(), u"Orvane (VIP)"_s);
    QCOMPARE(screenOf(*form), u"login"_s);
    // The save happens after the first reply and before the forecast request, so its failure stops
    // LOGIN there.
    QCOMPARE(server.requests().size(), 2); // no forecasts loaded

    // Unticked, the file is deleted instead (a folder stays) and the login goes through.
    widget<QCheckBox>(*form, "zap")->setChecked(false);
    pressLogin(*form);
    QCOMPARE(m_errors.size(), 1);
    QCOMPARE(screenOf(*form), u"forecast"_s);
    QCOMPARE(widget<ForecastGrid>(*form, "NG")->RowCount(), 2);
    // The unticked login removes the file; a folder is left in place, and the login still goes
    // through.
    QVERIFY(QFileInfo(capLogPath()).isDir());
}

void TestMainWindow::repaintsWithBusyCursorWhileWaiting()
{
    TForm1 *window = nullptr;
    QList<bool> busy;
    // Each answer records whether the wait cursor is on and asks for a repaint. The gate stays
    // closed, so every reply waits until the window actually paints, which can only happen if it
    // keeps processing events during the call.
    LoopServer server(loginAnswers([&] {
        busy.append(busyCursorShown());
        window->update(); // answered once the window has repainted
    }));
    server.gated = true;
    const auto form = openWindow(server.authority());
    window = form.get();
    // Every paint of the window releases the held answers.
    PaintWatch watch(window, [&] { server.release(); });
    pressLogin(*form);

    QCOMPARE(server.requests.size(), 3);
    // All three waits, the probe's included, showed the wait cursor.
    QCOMPARE(busy, QList<bool>({true, true, true}));
    // The override cursor is removed once LOGIN ends.
    QVERIFY(!QGuiApplication::overrideCursor());
    QCOMPARE(screenOf(*form), u"forecast"_s);
    QCOMPARE(widget<ForecastGrid>(*form, "NG")->RowCount(), 2);
}

// The server never answers the request that the close comes with: the
// handler can only return because nothing waited for it.
void TestMainWindow::closeDuringCall_data()
{
    QTest::addColumn<int>("stallAt"); // 0 probe, 1 and 2 the login requests, 3 Refresh's
    // Each row names the request that stalls, whether the login is remembered, the expected file
    // and row count, and how the close arrives.
    QTest::addColumn<bool>("remember");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("byButton"); // the frame's close button, else the window manager

    QTest::newRow("probe") << 0 << true << kOld << 0 << false;
    QTest::newRow("probe, close button") << 0 << true << kOld << 0 << true;
    QTest::newRow("login request, close button") << 1 << true << kOld << 0 << true;
    QTest::newRow("login request") << 1 << true << kOld << 0 << false;
    QTest::newRow("login request, not remembered") << 1 << false << kOld << 0 << false;
    // The file was written before the request went out.
    QTest::newRow("forecast request of LOGIN") << 2 << true << kNew << 0 << false;
    // The grid keeps LOGIN's two rows when Refresh's call is the one closed.
    QTest::newRow("forecast request of Refresh") << 3 << true << kNew << 2 << false;
}

void TestMainWindow::closeDuringCall()
{
    QFETCH(int, stallAt);
    QFETCH(bool, remember);
    QFETCH(QByteArray, file);
    QFETCH(int, rows);
    QFETCH(bool, byButton);

    writeAll(capLogPath(), kOld);
    TForm1 *window = nullptr;
    LoopServer *loop = nullptr;
    LoopServer server(loginAnswers([&] {
        // The request at index stallAt is already counted when the callback runs. Its answer is
        // held for good, and the close arrives during the wait: as a posted click on the frame's
        // close button, handled by the next event loop run, or as a close event delivered at once.
        if (loop->requests.size() == stallAt + 1) {
            loop->gated = true;
            if (byButton)
                postClick(window->frameButton(SkinnedWindow::FrameButton::Close), {5, 5});
            else
                requestClose(window);
        }
    }));
    // Set after construction, because the callback captures it by reference before the server
    // exists.
    loop = &server;
    auto form = openWindow(server.authority());
    window = form.get();
    widget<QLineEdit>(*form, "loginedit")->setText(u"user"_s);
    widget<PasswordBox>(*form, "passedit")->setText("secret");
    widget<QCheckBox>(*form, "zap")->setChecked(remember);
    pressLogin(*form);
    // For the Refresh row, LOGIN must have completed before Refresh is clicked.
    if (stallAt == 3) {
        QVERIFY(form->isVisible());
        QTest::mouseClick(widget<QPushButton>(*form, "spSkinXFormButton2"), Qt::LeftButton);
    }

    // Nothing was sent after the stalled request.
    QCOMPARE(server.requests.size(), stallAt + 1);
    QVERIFY(!form->isVisible());
    QCOMPARE(m_messages, QStringList());
    QCOMPARE(m_errors, QStringList());
    QCOMPARE(readFileBytes(capLogPath()), file);
    QCOMPARE(widget<ForecastGrid>(*form, "NG")->RowCount(), rows);
    QVERIFY(!QGuiApplication::overrideCursor());
    // The client closed the connection carrying the stalled request.
    QTRY_VERIFY(server.closedAfter(stallAt)); // the call was given up, not left running
    form.reset();
}

// Destroyed at once after the close, while its worker may still be inside the
// stalled call: the destructor cancels it rather than waiting for the server.
void TestMainWindow::destroyDuringStalledCall()
{
    TForm1 *window = nullptr;
    LoopServer *loop = nullptr;
    LoopServer server(loginAnswers([&] {
        // A size of 2 means the first login request has just arrived.
        if (loop->requests.size() == 2) {
            loop->gated = true;
            requestClose(window);
        }
    }));
    loop = &server;
    auto form = openWindow(server.authority());
    window = form.get();
    pressLogin(*form);
    QElapsedTimer destroying;
    destroying.start();
    // Destroyed right after the close, while the stalled request is still unanswered.
    form.reset();
    // Waiting for the network would take the 30 s of silence the client allows.
    QVERIFY2(destroying.elapsed() < 10'000, QByteArray::number(destroying.elapsed()).constData());
    // The stalled request's connection is closed by the client.
    QTRY_VERIFY(server.closedAfter(1));
    QCOMPARE(m_messages, QStringList());
}

void TestMainWindow::inputDuringCallIsHeldUntilItEnds()
{
    TForm1 *window = nullptr;
    LoopServer *loop = nullptr;
    LoopServer server(loginAnswers([&] {
        // The callback posts a click on Refresh, then queues the release behind it. Had the window
        // delivered the click during the wait, `pressed` would have seen the gate still closed.
        if (loop->requests.size() != 4) // Refresh's request, after LOGIN's three
            return;
        QPushButton *refresh = widget<QPushButton>(*window, "spSkinXFormButton2");
        postClick(refresh, refresh->rect().center());
        loop->releaseAfterPostedEvents(); // once the click is handled
    }));
    loop = &server;
    const auto form = openWindow(server.authority());
    window = form.get();
    pressLogin(*form);
    // LOGIN's three requests; the fourth is the Refresh clicked below.
    QCOMPARE(server.requests.size(), 3);

    QList<bool> pressedWhileWaiting;
    QPushButton *refresh = widget<QPushButton>(*form, "spSkinXFormButton2");
    // Records the gate's state at each press: the direct click sees it open, and the posted one
    // must see it open too.
    connect(refresh, &QPushButton::pressed, [&] { pressedWhileWaiting << server.gated; });
    QTest::mouseClick(refresh, Qt::LeftButton);

    // The click reached the button only once the first Refresh had ended, and
    // then ran a Refresh of its own.
    QTRY_COMPARE(server.requests.size(), 5);
    QCOMPARE(pressedWhileWaiting, QList<bool>({false, false}));
}

// Typed while a refused LOGIN waits: the message box the refusal opens reads
// it, as it is the next to read input, and closes.
void TestMainWindow::keyDuringCallGoesToTheMessageBox_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    QTest::newRow("Return, the default button") << int(Qt::Key_Return) << u"\r"_s;
    QTest::newRow("space, the focused button") << int(Qt::Key_Space) << u" "_s;
}

void TestMainWindow::keyDuringCallGoesToTheMessageBox()
{
    QFETCH(int, key);
    QFETCH(QString, text);

    TForm1 *window = nullptr;
    LoopServer *loop = nullptr;
    // Each non-probe request posts a key press and release to the window, queues the release
    // behind them and answers "Fail", which refuses the login.
    LoopServer server([&](const QByteArray &request) {
        if (request.startsWith("GET /refresh/"))
            return kProbeOk;
        for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
            QCoreApplication::postEvent(window->windowHandle(), new QKeyEvent(type, key, {}, text));
        loop->releaseAfterPostedEvents(); // once the key has been handled
        return ok("Fail");
    });
    loop = &server;
    QList<int> closedWith;
    const auto form = openWindow(server.authority(), [&](PlatformHooks &hooks) {
        // A real message box replaces the recorded one, so the key has a box to land in; its exec
        // result shows which key closed it.
        hooks.showMessage = [this, &closedWith](const QString &message) {
            m_messages << message;
            QMessageBox box(QMessageBox::NoIcon, u"Orvane"_s, message, QMessageBox::Ok);
            // The timer uses the box as its context, so it is dropped if the box closes first; -1
            // would show the key never arrived.
            QTimer::singleShot(20'000, &box, [&box] { box.done(-1); }); // only if the key is lost
            closedWith << box.exec();
        };
    });
    window = form.get();
    pressLogin(*form);

    QCOMPARE(m_messages, QStringList{u"Autorization Failed!"_s});
    // Ok means the posted key, not the timer, closed the box.
    QCOMPARE(closedWith, QList<int>{QMessageBox::Ok});
    QCOMPARE(screenOf(*form), u"login"_s);
}

void TestMainWindow::linkLabelOpensTheMakersSite()
{
    const auto form = openWindow("127.0.0.1:1");
    LinkLabel *link = widget<LinkLabel>(*form, "spSkinLinkLabel1");
    // A click 3 pixels in from the left, halfway down the label.
    QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(3, link->height() / 2));
    QCOMPARE(m_opened, QList<QUrl>{QUrl(u"http://maker.example"_s)});
}

void TestMainWindow::clickDuringCallRunsAfterIt()
{
    TForm1 *window = nullptr;
    int answered = 0;
    // The first answer, the probe's, clicks LOGIN from inside the running call; click() is
    // synchronous, so this second LOGIN must be put off rather than nested.
    LoopServer server(loginAnswers([&] {
        if (answered++ == 0)
            widget<QPushButton>(*window, "spSkinXFormButton1")->click();
    }));
    const auto form = openWindow(server.authority());
    window = form.get();
    pressLogin(*form);

    // Not started inside the first: its probe comes after the first's requests.
    QTRY_COMPARE(server.requests.size(), 6);
    QList<bool> probes;
    for (const QByteArray &request : std::as_const(server.requests))
        probes.append(request.startsWith("GET /refresh/"));
    // The second probe comes only after the first LOGIN's three requests.
    QCOMPARE(probes, QList<bool>({true, false, false, true, false, false}));
    QCOMPARE(m_messages, QStringList());
}

// TestMainWindow is declared with Q_OBJECT in this .cpp, so its moc output is included right
// after.
ORVANE_GUI_TEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
