/*
 * Does with Winsock what the POSIX twin does with descriptors: a loopback listener, a timed poll,
 * accepted clients with time limits, and closing. ListenOnLoopback is the one place that starts
 * Winsock, so it must come before the other calls, which work on handles that stem from it.
 */
#include "sendflows/test_server/stub_socket.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <mutex>
#include <stdexcept>
#include <string>

namespace flowstub {
namespace {

// If WSAStartup fails, the exception leaves the once_flag unset, so the next call tries again.
void StartWinsock() {
    static std::once_flag started;
    std::call_once(started, [] {
        WSADATA data;
        if (WSAStartup(MAKEWORD(2, 2), &data) != 0) throw std::runtime_error("WSAStartup failed");
    });
}

// Winsock keeps one last error per thread, so this has to run before another socket call replaces
// it.
std::string LastSocketError() { return "Winsock error " + std::to_string(WSAGetLastError()); }

}  // namespace

SocketHandle ListenOnLoopback(uint16_t port, uint16_t& boundPort) {
    StartWinsock();
    // Not inherited: the programs the tests start must not hold the stub's port.
    SOCKET listener = WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_NO_HANDLE_INHERIT);
    if (listener == INVALID_SOCKET) throw std::runtime_error("socket failed: " + LastSocketError());
    // Windows' SO_REUSEADDR would let a second listener steal the port; the
    // exclusive form refuses it instead.
    BOOL one = TRUE;
    setsockopt(listener, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&one), sizeof one);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listener, 16) != 0) {
        // Read before closesocket, which may set an error of its own.
        std::string error = LastSocketError();
        closesocket(listener);
        throw std::runtime_error("cannot listen on 127.0.0.1:" + std::to_string(port) + ": " + error);
    }
    int length = sizeof address;
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    boundPort = ntohs(address.sin_port);
    return static_cast<SocketHandle>(listener);
}

bool WaitReadable(SocketHandle socket, int milliseconds) {
    WSAPOLLFD fd{static_cast<SOCKET>(socket), POLLRDNORM, 0};
    // Zero (timeout) and SOCKET_ERROR, which is -1, both give false.
    return WSAPoll(&fd, 1, milliseconds) > 0;
}

SocketHandle AcceptClient(SocketHandle listener, int timeoutSeconds) {
    SOCKET client = accept(static_cast<SOCKET>(listener), nullptr, nullptr);
    if (client == INVALID_SOCKET) return kNoSocket;
    // accept has no flag against inheritance, so it is cleared on the new handle.
    SetHandleInformation(reinterpret_cast<HANDLE>(client), HANDLE_FLAG_INHERIT, 0);
    // Winsock wants these limits as a DWORD of milliseconds, not a timeval: 5 seconds become 5000.
    DWORD timeout = static_cast<DWORD>(timeoutSeconds) * 1000;
    setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout), sizeof timeout);
    setsockopt(client, SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&timeout), sizeof timeout);
    return static_cast<SocketHandle>(client);
}

void CloseSocket(SocketHandle socket) {
    // INVALID_SOCKET has all bits set, so as a SocketHandle it equals kNoSocket.
    if (socket != kNoSocket) closesocket(static_cast<SOCKET>(socket));
}

}  // namespace flowstub
