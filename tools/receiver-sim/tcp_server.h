// The receiver's output served over TCP, as a serial-to-network bridge or a receiver
// server's raw port does: every client gets the same bytes, and what a client sends goes
// to the receiver as commands. A client that stops reading only loses its own data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <poll.h>
#include <string>
#include <vector>

class TcpServer {
public:
    static constexpr size_t kMaxClients = 16;
    static constexpr size_t kClientBacklog = 64 * 1024;  // bytes a slow client may lag

    TcpServer() = default;
    ~TcpServer();
    TcpServer(const TcpServer&) = delete;
    TcpServer& operator=(const TcpServer&) = delete;

    // Listens on address:port (port 0: any free one). False with a message in error.
    bool listenOn(const std::string& address, int port, std::string& error);
    // "127.0.0.1:4001", "[::1]:4001": where it listens.
    std::string endpoint() const;
    int port() const
    {
        return port_;
    }

    // The descriptors to wait on (listener and clients) appended to fds.
    void addPollFds(std::vector<pollfd>& fds) const;

    // Accepts new clients, reads what clients sent (handed to received with the client's
    // id), drops the ones that left (gone is told their id), and sends what is waiting.
    void service(const std::function<void(uint64_t, const uint8_t*, size_t)>& received,
                 const std::function<void(uint64_t)>& gone);

    // Queues bytes for every client; a client too far behind skips them.
    void broadcast(const uint8_t* bytes, size_t length);

    size_t clientCount() const
    {
        return clients_.size();
    }

private:
    struct Client {
        int fd;
        uint64_t id;
        std::string backlog;
    };
    void flush(Client& c);

    int listener_ = -1;
    int port_ = 0;
    std::string address_;
    bool ipv6_ = false;
    uint64_t nextId_ = 1;
    std::vector<Client> clients_;
};
