#include "tcp_server.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

TcpServer::~TcpServer()
{
    for (Client& c : clients_)
        close(c.fd);
    if (listener_ >= 0)
        close(listener_);
}

bool TcpServer::listenOn(const std::string& address, int port, std::string& error)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    // Numeric addresses only, so starting never waits on a name server.
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV | AI_NUMERICHOST;
    addrinfo* found = nullptr;
    std::string service = std::to_string(port);
    const std::string host = address == "localhost" ? "127.0.0.1" : address;
    int rc = getaddrinfo(host.c_str(), service.c_str(), &hints, &found);
    if (rc != 0) {
        error = "cannot listen on " + address + ": " + gai_strerror(rc);
        return false;
    }
    int fd = -1;
    std::string lastError = "no address";
    for (addrinfo* a = found; a; a = a->ai_next) {
        fd = socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, a->ai_protocol);
        if (fd < 0) {
            lastError = std::strerror(errno);
            continue;
        }
        int one = 1;
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        if (bind(fd, a->ai_addr, a->ai_addrlen) == 0 && listen(fd, 8) == 0) {
            ipv6_ = a->ai_family == AF_INET6;
            break;
        }
        lastError = std::strerror(errno);
        close(fd);
        fd = -1;
    }
    freeaddrinfo(found);
    if (fd < 0) {
        error = "cannot listen on " + address + " port " + service + ": " + lastError;
        return false;
    }
    sockaddr_storage bound{};
    socklen_t length = sizeof bound;
    getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &length);
    char text[INET6_ADDRSTRLEN] = "?";
    if (bound.ss_family == AF_INET6) {
        auto* in6 = reinterpret_cast<sockaddr_in6*>(&bound);
        inet_ntop(AF_INET6, &in6->sin6_addr, text, sizeof text);
        port_ = ntohs(in6->sin6_port);
    } else {
        auto* in4 = reinterpret_cast<sockaddr_in*>(&bound);
        inet_ntop(AF_INET, &in4->sin_addr, text, sizeof text);
        port_ = ntohs(in4->sin_port);
    }
    address_ = text;
    listener_ = fd;
    return true;
}

std::string TcpServer::endpoint() const
{
    std::string host = ipv6_ ? "[" + address_ + "]" : address_;
    return host + ":" + std::to_string(port_);
}

void TcpServer::addPollFds(std::vector<pollfd>& fds) const
{
    if (listener_ >= 0)
        fds.push_back({listener_, POLLIN, 0});
    for (const Client& c : clients_)
        fds.push_back({c.fd, static_cast<short>(POLLIN | (c.backlog.empty() ? 0 : POLLOUT)), 0});
}

void TcpServer::flush(Client& c)
{
    while (!c.backlog.empty()) {
        ssize_t n = send(c.fd, c.backlog.data(), c.backlog.size(), MSG_NOSIGNAL);
        if (n <= 0)
            return;  // full for now, or gone (found by the next read)
        c.backlog.erase(0, static_cast<size_t>(n));
    }
}

void TcpServer::service(const std::function<void(uint64_t, const uint8_t*, size_t)>& received,
                        const std::function<void(uint64_t)>& gone)
{
    for (;;) {
        int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0)
            break;
        if (clients_.size() >= kMaxClients) {
            close(fd);  // a full house: the newcomer is turned away, the others keep going
            continue;
        }
        int one = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        clients_.push_back({fd, nextId_++, {}});
    }
    for (size_t i = 0; i < clients_.size();) {
        Client& c = clients_[i];
        bool open = true;
        for (;;) {
            uint8_t buf[4096];
            ssize_t n = recv(c.fd, buf, sizeof buf, 0);
            if (n > 0) {
                received(c.id, buf, static_cast<size_t>(n));
                continue;
            }
            if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
                open = false;
            break;
        }
        if (open)
            flush(c);
        if (!open) {
            uint64_t id = c.id;
            close(c.fd);
            clients_.erase(clients_.begin() + static_cast<std::ptrdiff_t>(i));
            gone(id);
            continue;
        }
        ++i;
    }
}

void TcpServer::broadcast(const uint8_t* bytes, size_t length)
{
    for (Client& c : clients_) {
        if (c.backlog.size() + length > kClientBacklog)
            continue;  // as a line nobody reads: these bytes are lost for this client
        c.backlog.append(reinterpret_cast<const char*>(bytes), length);
        flush(c);
    }
}
