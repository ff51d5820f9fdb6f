/*
 * Implements ScriptedServer. An acceptor thread polls the listener and gives each scripted
 * connection its own worker thread; connections beyond the scripts are closed at once. A worker
 * reads a whole request head, records it, and writes the reply whole, dribbled, cut or followed by
 * repeated filler. When its script ends, it closes the socket gracefully or abruptly and marks its
 * index closed. Every blocking wait also polls a wake-up pair, so one byte from the destructor
 * ends all threads. Recorded requests and closed flags share one mutex, and waitForClosed waits on
 * its condition variable.
 */
#include "tests/support/scripted_server.h"

#include "tests/support/plain_socket.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace orvane::test {
namespace {

// A request ends at the first blank line. Bytes after it stay in the buffer and start the next
// read.
constexpr QByteArrayView kEndOfHead = "\r\n\r\n";

enum class Wait { Ready, TimedOut, Stop };
enum class Read { Whole, Closed, Stop };
enum class Ending { Graceful, Abrupt };

// Ends the test process with the last socket error's text. It is used where the server cannot go
// on: setup and poll.
[[noreturn]] void fail(const char *what)
{
    qFatal("ScriptedServer: %s failed: %s", what, sock::errorText(sock::lastError()).c_str());
}

} // namespace

struct ScriptedServer::State {
    QList<ConnectionScript> scripts; // read-only once the threads run
    sock::Socket listenFd = sock::kNone;
    // wakeRead becomes readable, and stays so, when the server is being destroyed.
    sock::Socket wakeRead = sock::kNone;
    sock::Socket wakeWrite = sock::kNone;
    quint16 port = 0;
    // Counts every accepted connection, scripted or not. It is atomic because the test thread
    // reads it while the acceptor increments it.
    std::atomic<int> accepted{0};

    mutable std::mutex mutex;
    QList<QByteArray> requests;
    // Grown on demand by markClosed, since connections may finish in any order.
    std::vector<bool> closed; // by accepted connection
    mutable std::condition_variable closedChanged;

    std::thread acceptor;
    std::vector<std::thread> workers; // one per scripted connection; touched by the acceptor only

    Wait wait(sock::Socket fd, short events, int timeoutMs) const;
    bool pause(int ms) const { return wait(sock::kNone, 0, ms) != Wait::Stop; }
    Read readRequest(sock::Socket fd, QByteArray &buffer, QByteArray &request);
    bool send(sock::Socket fd, const char *data, qsizetype size) const;
    bool dribble(sock::Socket fd, const char *data, qsizetype size, int pauseMs) const;
    void stall(sock::Socket fd) const;
    void record(QByteArray request);
    void markClosed(int index);
    void acceptLoop();
    Ending play(sock::Socket fd, const ConnectionScript &script);
    void serve(sock::Socket fd, int index);
};

// Both entries are polled together, so even a plain pause returns as soon as wakeRead turns
// readable.
Wait ScriptedServer::State::wait(sock::Socket fd, short events, int timeoutMs) const
{
    // Without a socket to watch, this is a sleep that the server's end interrupts.
    sock::PollEntry fds[2] = {{wakeRead, sock::kReadable, 0}, {fd, events, 0}};
    const int n = sock::poll(fds, 2, timeoutMs);
    if (n < 0)
        fail("poll");
    // The wake entry is checked first, so Stop wins even when the watched socket is ready as well.
    if (fds[0].revents != 0)
        return Wait::Stop;
    // With a negative timeout, poll never returns 0, so only Ready or Stop come back.
    return n == 0 ? Wait::TimedOut : Wait::Ready;
}

// `buffer` holds bytes that arrived after the previous request and is carried across calls.
Read ScriptedServer::State::readRequest(sock::Socket fd, QByteArray &buffer, QByteArray &request)
{
    qsizetype searchFrom = 0;
    for (;;) {
        const qsizetype end = buffer.indexOf(kEndOfHead, searchFrom);
        if (end >= 0) {
            request = buffer.left(end + kEndOfHead.size());
            buffer.remove(0, request.size());
            return Read::Whole;
        }
        // The last three bytes are scanned again, so a terminator split across reads is still
        // found. "GET / HTTP/1.1\r\n\r" has 17 bytes, so the next search starts at 14, and an
        // arriving "\n" completes the match there.
        searchFrom = qMax<qsizetype>(0, buffer.size() - (kEndOfHead.size() - 1));
        if (wait(fd, sock::kReadable, -1) == Wait::Stop)
            return Read::Stop;
        char chunk[16384];
        sock::Outcome outcome;
        const std::ptrdiff_t n = sock::receive(fd, chunk, sizeof chunk, outcome);
        if (n > 0) {
            buffer.append(chunk, n);
            continue;
        }
        if (outcome == sock::Outcome::WouldBlock || outcome == sock::Outcome::Interrupted)
            continue;
        // On end of stream or failure, a partial request is still recorded, so tests see what the
        // client sent before it closed.
        if (!buffer.isEmpty())
            record(std::exchange(buffer, {}));
        return Read::Closed;
    }
}

// Loops until every byte is written. A full send buffer waits for writability, and an interrupt
// retries. Another failure or the server's end gives false. A size of 0 returns true at once.
bool ScriptedServer::State::send(sock::Socket fd, const char *data, qsizetype size) const
{
    while (size > 0) {
        sock::Outcome outcome;
        const std::ptrdiff_t n = sock::send(fd, data, std::size_t(size), outcome);
        if (n > 0) {
            data += n;
            size -= n;
        } else if (outcome == sock::Outcome::WouldBlock) {
            if (wait(fd, sock::kWritable, -1) == Wait::Stop)
                return false;
        } else if (outcome != sock::Outcome::Interrupted) {
            return false;
        }
    }
    return true;
}

// Sends one byte per write, pausing before each byte but the first. With size 3, that is write,
// pause, write, pause, write: two pauses.
bool ScriptedServer::State::dribble(sock::Socket fd, const char *data, qsizetype size,
                                    int pauseMs) const
{
    for (qsizetype i = 0; i < size; ++i) {
        if (i > 0 && !pause(pauseMs))
            return false;
        if (!send(fd, data + i, 1))
            return false;
    }
    return true;
}

void ScriptedServer::State::stall(sock::Socket fd) const
{
    // Whatever the client still sends is read and dropped, so that its arrival cannot wake
    // poll() over and over.
    while (wait(fd, sock::kReadable, -1) == Wait::Ready) {
        char chunk[4096];
        sock::Outcome outcome;
        const std::ptrdiff_t n = sock::receive(fd, chunk, sizeof chunk, outcome);
        // WouldBlock falls through to another wait. Only end of stream, a failure or Stop end the
        // stall.
        if (n == 0 || outcome == sock::Outcome::Failed)
            return;
    }
}

void ScriptedServer::State::record(QByteArray request)
{
    const std::lock_guard lock(mutex);
    requests.append(std::move(request));
}

void ScriptedServer::State::markClosed(int index)
{
    const std::lock_guard lock(mutex);
    // Connection 2 may close before connection 0, so missing entries are filled with false up to
    // this index.
    if (std::size_t(index) >= closed.size())
        closed.resize(std::size_t(index) + 1);
    closed[std::size_t(index)] = true;
    // All waiters are woken, since each may wait for a different index.
    closedChanged.notify_all();
}

namespace {

// The client sees every byte sent, then end of stream. Unread input would make close()
// send a reset instead, and a reset can discard data the client has not read yet.
void closeGracefully(sock::Socket fd)
{
    // Sending is shut first, so the client reads every reply byte and then end of stream.
    sock::shutDownSending(fd);
    char chunk[4096];
    sock::Outcome outcome; // the socket does not block: this reads what is there
    // Stops at end of stream, at WouldBlock or on failure.
    while (sock::receive(fd, chunk, sizeof chunk, outcome) > 0) {
    }
    sock::close(fd);
}

} // namespace

// Each exchange first needs a whole request. A client close or the server's end before that ends
// the connection abruptly.
Ending ScriptedServer::State::play(sock::Socket fd, const ConnectionScript &script)
{
    QByteArray buffer; // bytes read past the end of the request before
    QByteArray request;
    for (const Exchange &exchange : script) {
        if (readRequest(fd, buffer, request) != Read::Whole)
            return Ending::Abrupt;
        record(request);

        // With a 100-byte reply, cutAfter 40 sends 40 bytes and closes. cutAfter 500 sends all 100
        // and still closes.
        const bool cut = exchange.cutAfter >= 0;
        const qsizetype length =
            cut ? qMin(exchange.cutAfter, exchange.reply.size()) : exchange.reply.size();
        bool sent = true;
        if (exchange.delivery == Exchange::Delivery::Dribble) {
            // dribbleFrom is clamped to [0, length]. With length 40 and dribbleFrom 10, 10 bytes
            // go in one write and 30 are dribbled; a negative value dribbles everything.
            const qsizetype whole = qBound<qsizetype>(0, exchange.dribbleFrom, length);
            sent = send(fd, exchange.reply.constData(), whole) &&
                   dribble(fd, exchange.reply.constData() + whole, length - whole,
                           exchange.dribblePauseMs);
        } else {
            sent = send(fd, exchange.reply.constData(), length);
            // Filler follows only an uncut reply. With a 4-byte `repeated` and repeatedBytes 10,
            // the writes are 4, 4 and 2.
            for (qsizetype left = cut || exchange.repeated.isEmpty() ? 0 : exchange.repeatedBytes;
                 sent && left > 0; left -= exchange.repeated.size()) {
                sent =
                    send(fd, exchange.repeated.constData(), qMin(left, exchange.repeated.size()));
            }
        }
        if (!sent)
            return Ending::Abrupt;
        // A cut reply always closes, whatever `then` says.
        if (cut || exchange.then == Exchange::Then::Close)
            return Ending::Graceful;
        if (exchange.then == Exchange::Then::Stall) {
            // The connection never returns to its script and is closed abruptly once the stall
            // ends.
            stall(fd);
            return Ending::Abrupt;
        }
    }
    // Once the script is used up, one more request is awaited and recorded before the graceful
    // close, so the client's extra request appears in requests().
    if (readRequest(fd, buffer, request) == Read::Whole)
        record(request);
    return Ending::Graceful;
}

void ScriptedServer::State::serve(sock::Socket fd, int index)
{
    // An abrupt ending skips the shutdown and drain and closes at once.
    if (play(fd, scripts.at(index)) == Ending::Graceful)
        closeGracefully(fd);
    else
        sock::close(fd);
    // Marked only after the socket is closed, so waitForClosed returns once the client can see the
    // close.
    markClosed(index);
}

void ScriptedServer::State::acceptLoop()
{
    // Runs until the destructor's wake byte. With no timeout, wait gives only Ready or Stop.
    while (wait(listenFd, sock::kReadable, -1) == Wait::Ready) {
        const sock::Socket fd = sock::acceptFrom(listenFd);
        if (fd == sock::kNone) {
            // Out of descriptors and the like: back off rather than spin on a ready socket.
            if (!pause(20))
                return;
            continue;
        }
        sock::setNoDelay(fd); // dribbled bytes go alone
        // The fetch_add result is this connection's index, so the n-th accepted connection plays
        // scripts[n].
        const int index = accepted.fetch_add(1);
        if (index < scripts.size()) {
            workers.emplace_back([this, fd, index] { serve(fd, index); });
        } else {
            // An unscripted connection is closed gracefully and still marked closed, so
            // waitForClosed works for it too.
            closeGracefully(fd);
            markClosed(index);
        }
    }
}

// The wake pair is made before the listener and the thread, since every wait polls wakeRead. The
// acceptor holds a reference to State, which lives on the heap behind m_state. Any setup failure
// is fatal.
ScriptedServer::ScriptedServer(QList<ConnectionScript> scripts) : m_state(new State)
{
    State &s = *m_state;
    s.scripts = std::move(scripts);

    sock::startUp();
    if (!sock::connectedPair(s.wakeRead, s.wakeWrite))
        fail("the wake-up pair");
    // listenOnLoopback fills s.port with the port the system chose.
    s.listenFd = sock::listenOnLoopback(SOMAXCONN, s.port);
    if (s.listenFd == sock::kNone || !sock::setNonBlocking(s.listenFd))
        fail("listening on loopback");

    s.acceptor = std::thread([&s] { s.acceptLoop(); });
}

ScriptedServer::~ScriptedServer()
{
    State &s = *m_state;
    const char byte = 1;
    sock::Outcome outcome;
    // Retries while the byte is only delayed. The byte is never read, so wakeRead stays readable
    // and every later wait returns Stop.
    while (sock::send(s.wakeWrite, &byte, 1, outcome) < 0 && outcome != sock::Outcome::Failed) {
    }
    // The acceptor is joined first: it is the only thread that adds workers, so the vector is
    // stable afterwards.
    s.acceptor.join();
    for (std::thread &worker : s.workers)
        worker.join();
    // Sockets are closed only after every thread has ended, so no poll still watches them.
    sock::close(s.listenFd);
    sock::close(s.wakeRead);
    sock::close(s.wakeWrite);
}

quint16 ScriptedServer::port() const
{
    return m_state->port;
}

QByteArray ScriptedServer::authority() const
{
    return QByteArray("127.0.0.1:") + QByteArray::number(m_state->port);
}

QList<QByteArray> ScriptedServer::requests() const
{
    // Copies the list under the lock, since workers may still be appending.
    const std::lock_guard lock(m_state->mutex);
    return m_state->requests;
}

int ScriptedServer::connectionsAccepted() const
{
    return m_state->accepted.load();
}

bool ScriptedServer::waitForClosed(int connection, std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(m_state->mutex);
    // An index beyond the vector means that connection has not closed yet. At timeout, the
    // predicate's last value is returned.
    return m_state->closedChanged.wait_for(lock, timeout, [&] {
        return std::size_t(connection) < m_state->closed.size() &&
               m_state->closed[std::size_t(connection)];
    });
}

} // namespace orvane::test
