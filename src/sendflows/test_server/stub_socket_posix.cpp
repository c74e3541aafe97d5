/*
 * Opens, polls, accepts and closes IPv4 loopback TCP sockets through the POSIX calls, carrying
 * each descriptor in the wider SocketHandle and narrowing it back to int at the system call.
 * ListenOnLoopback gives the listener that WaitReadable can poll and AcceptClient takes clients
 * from. Whoever receives a handle owns it and ends it with CloseSocket.
 */
#include "sendflows/test_server/stub_socket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <stdexcept>
#include <string>

namespace flowstub {

SocketHandle ListenOnLoopback(uint16_t port, uint16_t& boundPort) {
    // A client that hangs up mid-answer (the flood's whole point) is a failed
    // write, not the end of the process.
    std::signal(SIGPIPE, SIG_IGN);
    int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener < 0) throw std::runtime_error(std::string("socket failed: ") + std::strerror(errno));
    int one = 1;
    // Lets a restarted stub take the same fixed port while connections of its last run are still
    // in TIME_WAIT; otherwise bind could fail with EADDRINUSE.
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listener, 16) != 0) {
        // close may overwrite errno, so the reason is kept first.
        int error = errno;
        close(listener);
        throw std::runtime_error("cannot listen on 127.0.0.1:" + std::to_string(port) + ": " + std::strerror(error));
    }
    // With port 0 the number exists only after bind, so it is read back from the socket.
    socklen_t length = sizeof address;
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    boundPort = ntohs(address.sin_port);
    return listener;
}

bool WaitReadable(SocketHandle socket, int milliseconds) {
    pollfd fd{static_cast<int>(socket), POLLIN, 0};
    // poll gives 0 on timeout and -1 on error; both count as not readable.
    return poll(&fd, 1, milliseconds) > 0;
}

SocketHandle AcceptClient(SocketHandle listener, int timeoutSeconds) {
    int client = accept4(static_cast<int>(listener), nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) return kNoSocket;
    timeval timeout{timeoutSeconds, 0};
    setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    setsockopt(client, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    return client;
}

void CloseSocket(SocketHandle socket) {
    if (socket != kNoSocket) close(static_cast<int>(socket));
}

}  // namespace flowstub
