#pragma once
// The few socket operations the stand-in service needs, one file per system:
// POSIX sockets on Linux, Winsock on Windows.
#include <cstdint>

namespace flowstub {

// A socket as the system numbers it (an int on Linux, a SOCKET on Windows);
// OpenSSL takes either through SSL_set_fd.
using SocketHandle = std::intptr_t;
constexpr SocketHandle kNoSocket = -1;

// Listens on 127.0.0.1:port (0: a free port chosen by the system) and gives
// the port taken; throws with the system's reason when it cannot.
SocketHandle ListenOnLoopback(uint16_t port, uint16_t& boundPort);
// Whether the socket has something to read (or a client to accept) within
// the time.
bool WaitReadable(SocketHandle socket, int milliseconds);
// The next client, or kNoSocket. Its reads and writes give up after
// `timeoutSeconds` of silence, so a client that stalls cannot hang the stub.
SocketHandle AcceptClient(SocketHandle listener, int timeoutSeconds);
void CloseSocket(SocketHandle socket);

}  // namespace flowstub
