// The TCP side on loopback with real sockets: clients come and go, a client that does not
// read neither stalls the others nor makes the server hold more than its bound.
#include "tcp_server.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <cstring>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

int connectTo(int port, int receiveBuffer = 0)
{
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (receiveBuffer > 0)
        setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

std::string drain(int fd)
{
    std::string got;
    char buf[65536];
    ssize_t n;
    while ((n = recv(fd, buf, sizeof buf, MSG_DONTWAIT)) > 0)
        got.append(buf, static_cast<size_t>(n));
    return got;
}

struct Events {
    std::vector<std::pair<uint64_t, std::string>> received;
    std::vector<uint64_t> gone;
};

void service(TcpServer& server, Events& e)
{
    server.service(
        [&](uint64_t id, const uint8_t* b, size_t n) {
            e.received.push_back({id, std::string(reinterpret_cast<const char*>(b), n)});
        },
        [&](uint64_t id) { e.gone.push_back(id); });
}

}  // namespace

TEST(SimTcpServer, ClientsComeGoAndSpeak)
{
    TcpServer server;
    std::string error;
    ASSERT_TRUE(server.listenOn("localhost", 0, error)) << error;
    EXPECT_EQ(server.endpoint(), "127.0.0.1:" + std::to_string(server.port()));
    Events e;
    int a = connectTo(server.port()), b = connectTo(server.port());
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    usleep(50000);
    service(server, e);
    ASSERT_EQ(server.clientCount(), 2u);

    const std::string line = "$GPGGA,1*00\r\n";
    server.broadcast(reinterpret_cast<const uint8_t*>(line.data()), line.size());
    usleep(50000);
    EXPECT_EQ(drain(a), line);
    EXPECT_EQ(drain(b), line);

    ASSERT_EQ(write(b, "$PMTK101*32\r\n", 13), 13);
    close(a);
    usleep(50000);
    service(server, e);
    ASSERT_EQ(e.received.size(), 1u);
    EXPECT_EQ(e.received[0].second, "$PMTK101*32\r\n");
    ASSERT_EQ(e.gone.size(), 1u);
    EXPECT_NE(e.gone[0], e.received[0].first) << "the one that left is not the one that spoke";
    EXPECT_EQ(server.clientCount(), 1u);

    server.broadcast(reinterpret_cast<const uint8_t*>(line.data()), line.size());
    usleep(50000);
    EXPECT_EQ(drain(b), line) << "the other client goes on";
    close(b);
}

TEST(SimTcpServer, SlowClientDoesNotHoldUpTheOthers)
{
    TcpServer server;
    std::string error;
    ASSERT_TRUE(server.listenOn("127.0.0.1", 0, error)) << error;
    int stuck = connectTo(server.port(), 4096);
    int reader = connectTo(server.port());
    ASSERT_GE(stuck, 0);
    ASSERT_GE(reader, 0);
    usleep(50000);
    Events e;
    service(server, e);
    ASSERT_EQ(server.clientCount(), 2u);
    std::string chunk(1000, 'x');
    // Far beyond what the stuck client and the loopback buffers between can take.
    const size_t kTotal = 12u * 1000 * 1000;
    size_t got = 0;
    auto start = std::chrono::steady_clock::now();
    for (size_t i = 0; i < kTotal / chunk.size(); ++i) {
        server.broadcast(reinterpret_cast<const uint8_t*>(chunk.data()), chunk.size());
        service(server, e);
        got += drain(reader).size();
    }
    for (int i = 0; i < 50 && got < kTotal; ++i) {
        usleep(10000);
        service(server, e);
        got += drain(reader).size();
    }
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(got, kTotal) << "the reading client lost nothing";
    EXPECT_LT(seconds, 10.0) << "never waits on the stuck client";
    std::string late = drain(stuck);
    EXPECT_LT(late.size(), kTotal) << "the stuck one lost what it could not take";
    close(stuck);
    close(reader);
}

TEST(SimTcpServer, RefusedAddressesSayWhy)
{
    TcpServer first;
    std::string error;
    ASSERT_TRUE(first.listenOn("127.0.0.1", 0, error));
    struct Case {
        std::string address;
        int port;
    } cases[] = {{"127.0.0.1", first.port()},
                 {"192.0.2.1", 0},
                 {"not-an-address", 0},
                 {"::ffff:300.1.1.1", 0}};
    for (const Case& c : cases) {
        TcpServer s;
        error.clear();
        EXPECT_FALSE(s.listenOn(c.address, c.port, error)) << c.address;
        EXPECT_NE(error.find(c.address), std::string::npos) << error;
    }
}
