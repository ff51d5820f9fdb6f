#pragma once

// Plain TCP sockets for the test peers, on Linux and on Windows (Winsock 2).
// Everything that differs between the two stays in this header and its source.

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#endif

#include <cstddef>
#include <string>

namespace orvane::test::sock {

#ifdef _WIN32
using Socket = SOCKET;
inline constexpr Socket kNone = INVALID_SOCKET;
using PollEntry = WSAPOLLFD;
#else
using Socket = int;
inline constexpr Socket kNone = -1;
using PollEntry = pollfd;
#endif

enum class Outcome { Done, WouldBlock, Interrupted, Failed };

// Call before the first socket; safe to call again.
void startUp();

// A loopback IPv4 listener on a port the system chooses; kNone on failure.
// `backlog` 0 is the smallest queue the system allows.
Socket listenOnLoopback(int backlog, unsigned short &port);
// A blocking connection to 127.0.0.1:`port`; kNone on failure.
Socket connectToLoopback(unsigned short port);
// Accepts a waiting connection, non-blocking like the listener; kNone when none waits.
Socket acceptFrom(Socket listener);
bool setNonBlocking(Socket socket);
void setNoDelay(Socket socket);

// Both ends of a connected pair: a byte written to one wakes a poll of the other.
bool connectedPair(Socket &first, Socket &second);

// Bytes moved, or -1 with `outcome` saying why none were (0 bytes read: end of stream).
std::ptrdiff_t receive(Socket socket, char *buffer, std::size_t size, Outcome &outcome);
std::ptrdiff_t send(Socket socket, const char *data, std::size_t size, Outcome &outcome);

// Waits for the entries' events; the number ready, 0 on timeout, -1 on failure.
// An entry whose socket is kNone is ignored. A negative timeout waits forever.
int poll(PollEntry *entries, std::size_t count, int timeoutMs);
inline constexpr short kReadable = POLLIN;
inline constexpr short kWritable = POLLOUT;

// No more bytes from this end; the peer then reads end of stream.
void shutDownSending(Socket socket);
void close(Socket socket);

// The last failure's number and text, for fatal messages.
int lastError();
std::string errorText(int error);

} // namespace orvane::test::sock
