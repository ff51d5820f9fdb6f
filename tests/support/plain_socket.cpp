/*
 * Thin wrappers over BSD sockets and Winsock for tests: loopback IPv4 listeners and connections,
 * connected pairs, non-blocking mode, send and receive that classify errors into an Outcome, poll,
 * shutdown and close. startUp must run before Winsock creates sockets, so the functions that
 * create them call it first; elsewhere it does nothing. Failures return kNone or false and close
 * any socket made halfway.
 */
#include "tests/support/plain_socket.h"

#include <cerrno>
#include <cstring>

#ifdef _WIN32
#include <mutex>
#else
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/tcp.h>
#include <unistd.h>
#endif

namespace orvane::test::sock {
namespace {

// Port 0 lets the system choose a free port; address and port are put into network byte order.
sockaddr_in loopback(unsigned short port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    return address;
}

// Any error other than "would block" or "interrupted" counts as a failure.
Outcome outcomeOf(int error)
{
#ifdef _WIN32
    if (error == WSAEWOULDBLOCK)
        return Outcome::WouldBlock;
    if (error == WSAEINTR)
        return Outcome::Interrupted;
#else
    if (error == EAGAIN || error == EWOULDBLOCK)
        return Outcome::WouldBlock;
    if (error == EINTR)
        return Outcome::Interrupted;
#endif
    return Outcome::Failed;
}

Socket newStreamSocket()
{
#ifdef _WIN32
    // Not inherited by the processes a test starts.
    return WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_NO_HANDLE_INHERIT);
#else
    // SOCK_CLOEXEC keeps the socket from passing to processes the test starts.
    return ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
#endif
}

} // namespace

void startUp()
{
#ifdef _WIN32
    // call_once starts Winsock once per process even when several threads call this.
    static std::once_flag once;
    std::call_once(once, [] {
        WSADATA data;
        WSAStartup(MAKEWORD(2, 2), &data);
    });
#endif
}

Socket listenOnLoopback(int backlog, unsigned short &port)
{
    startUp();
    const Socket listener = newStreamSocket();
    if (listener == kNone)
        return kNone;
    // Binding to port 0 and reading the address back with getsockname reports the port the system
    // chose; if any step fails, the listener is closed.
    sockaddr_in address = loopback(0);
    socklen_t length = sizeof address;
    if (::bind(listener, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0 ||
        ::listen(listener, backlog) != 0 ||
        ::getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
        close(listener);
        return kNone;
    }
    port = ntohs(address.sin_port);
    return listener;
}

Socket connectToLoopback(unsigned short port)
{
    startUp();
    const Socket socket = newStreamSocket();
    if (socket == kNone)
        return kNone;
    const sockaddr_in address = loopback(port);
    if (::connect(socket, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        close(socket);
        return kNone;
    }
    return socket;
}

Socket acceptFrom(Socket listener)
{
#ifdef _WIN32
    const Socket socket = ::accept(listener, nullptr, nullptr);
    if (socket != kNone && !setNonBlocking(socket)) {
        close(socket);
        return kNone;
    }
    return socket;
#else
    // accept4 makes the accepted socket non-blocking and close-on-exec in one call; Windows needs
    // the separate step above.
    return ::accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
#endif
}

bool setNonBlocking(Socket socket)
{
#ifdef _WIN32
    u_long on = 1;
    return ::ioctlsocket(socket, FIONBIO, &on) == 0;
#else
    const int flags = ::fcntl(socket, F_GETFL);
    return flags >= 0 && ::fcntl(socket, F_SETFL, flags | O_NONBLOCK) == 0;
#endif
}

void setNoDelay(Socket socket)
{
#ifdef _WIN32
    const BOOL on = TRUE;
    ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char *>(&on), sizeof on);
#else
    const int on = 1;
    ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
#endif
}

bool connectedPair(Socket &first, Socket &second)
{
#ifdef _WIN32
    // Winsock has no socketpair(): a loopback connection serves.
    unsigned short port = 0;
    const Socket listener = listenOnLoopback(1, port);
    if (listener == kNone)
        return false;
    first = connectToLoopback(port);
    // The connection already sits in the listener's queue, so accept returns it; when connect
    // failed there is nothing to accept.
    second = first == kNone ? kNone : ::accept(listener, nullptr, nullptr);
    close(listener);
    if (second == kNone) {
        // close ignores kNone, so this holds when either end failed.
        close(first);
        return false;
    }
    return true;
#else
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return false;
    first = ends[0];
    second = ends[1];
    return true;
#endif
}

std::ptrdiff_t receive(Socket socket, char *buffer, std::size_t size, Outcome &outcome)
{
#ifdef _WIN32
    const int n = ::recv(socket, buffer, int(size), 0);
#else
    const ssize_t n = ::recv(socket, buffer, size, 0);
#endif
    // A result of 0 is Done too: the peer has closed its end.
    outcome = n >= 0 ? Outcome::Done : outcomeOf(lastError());
    return n;
}

std::ptrdiff_t send(Socket socket, const char *data, std::size_t size, Outcome &outcome)
{
#ifdef _WIN32
    const int n = ::send(socket, data, int(size), 0);
#else
    // A peer that has gone must not end the test with SIGPIPE.
    const ssize_t n = ::send(socket, data, size, MSG_NOSIGNAL);
#endif
    outcome = n >= 0 ? Outcome::Done : outcomeOf(lastError());
    return n;
}

int poll(PollEntry *entries, std::size_t count, int timeoutMs)
{
#ifdef _WIN32
    // WSAPoll refuses an invalid socket instead of skipping it: poll only the valid ones.
    PollEntry valid[8];
    std::size_t map[8];
    std::size_t used = 0;
    for (std::size_t i = 0; i < count && used < 8; ++i) {
        entries[i].revents = 0;
        if (entries[i].fd != kNone) {
            valid[used] = entries[i];
            map[used++] = i;
        }
    }
    // With no valid socket, waiting out the timeout and returning 0 behaves as a poll that timed
    // out.
    if (used == 0) {
        ::Sleep(timeoutMs < 0 ? INFINITE : DWORD(timeoutMs));
        return 0;
    }
    const int n = ::WSAPoll(valid, ULONG(used), timeoutMs);
    // revents are copied back only when some socket is ready; otherwise they stay cleared.
    for (std::size_t i = 0; i < used && n > 0; ++i)
        entries[map[i]].revents = valid[i].revents;
    return n;
#else
    // A signal restarts the wait with the full timeout, so the total wait can exceed it.
    for (;;) {
        const int n = ::poll(entries, nfds_t(count), timeoutMs);
        if (n >= 0 || errno != EINTR)
            return n;
    }
#endif
}

void shutDownSending(Socket socket)
{
#ifdef _WIN32
    ::shutdown(socket, SD_SEND);
#else
    ::shutdown(socket, SHUT_WR);
#endif
}

void close(Socket socket)
{
    // kNone is ignored, so callers can close without checking first.
    if (socket == kNone)
        return;
#ifdef _WIN32
    ::closesocket(socket);
#else
    ::close(socket);
#endif
}

int lastError()
{
#ifdef _WIN32
    return ::WSAGetLastError();
#else
    return errno;
#endif
}

std::string errorText(int error)
{
#ifdef _WIN32
    // The zeroed buffer makes a failed lookup return an empty string.
    char text[256] = {};
    ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                     DWORD(error), 0, text, sizeof text, nullptr);
    return text;
#else
    return std::strerror(error);
#endif
}

} // namespace orvane::test::sock
