#include "tcp_source.h"

#include <ws2tcpip.h>

#include <gtest/gtest.h>

#include <mutex>
#include <string>

#include "manual_clock.h"
#include "source_test_support.h"

namespace {

// What the source handed over, collected on its thread.
struct Collected {
    std::mutex lock;
    std::string bytes;
    int statusChanges = 0;

    static void onData(void* context, const uint8_t* data, DWORD count)
    {
        auto* self = static_cast<Collected*>(context);
        std::lock_guard<std::mutex> guard(self->lock);
        self->bytes.append(reinterpret_cast<const char*>(data), count);
    }
    static void onStatus(void* context)
    {
        auto* self = static_cast<Collected*>(context);
        std::lock_guard<std::mutex> guard(self->lock);
        ++self->statusChanges;
    }
    std::string text()
    {
        std::lock_guard<std::mutex> guard(lock);
        return bytes;
    }
    ReceiverSourceCallbacks callbacks()
    {
        return ReceiverSourceCallbacks{this, &Collected::onData, &Collected::onStatus};
    }
};

// A receiver server on loopback: listens on a free port and accepts one client at a time.
struct LoopbackServer {
    SOCKET listener = INVALID_SOCKET;
    uint16_t port = 0;

    LoopbackServer()
    {
        WSADATA data;
        WSAStartup(MAKEWORD(2, 2), &data);
        listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(listener, 4);
        int length = sizeof address;
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
    }
    ~LoopbackServer()
    {
        closesocket(listener);
        WSACleanup();
    }
    SOCKET accept(DWORD timeoutMs)
    {
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(listener, &readable);
        timeval wait = {static_cast<long>(timeoutMs / 1000),
                        static_cast<long>(timeoutMs % 1000 * 1000)};
        if (select(0, &readable, nullptr, nullptr, &wait) <= 0)
            return INVALID_SOCKET;
        return ::accept(listener, nullptr, nullptr);
    }
};

std::wstring statusOf(const TcpSource& source)
{
    wchar_t text[kSourceStatusLength];
    source.status(text, kSourceStatusLength);
    return text;
}

// Sentences from the server reach onData; a command goes back over the same connection.
TEST(TcpSource, ReadsAndWritesOverOneConnection)
{
    LoopbackServer server;
    Collected collected;
    TcpSource source;
    ASSERT_TRUE(source.start(L"127.0.0.1", server.port, collected.callbacks()));
    SOCKET client = server.accept(5000);
    ASSERT_NE(client, INVALID_SOCKET);
    ASSERT_TRUE(waitFor([&] { return source.state() == TcpSourceState::Connected; }, 5000));
    EXPECT_NE(statusOf(source).find(L"Connected to 127.0.0.1:"), std::wstring::npos);

    const std::string sentence = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,,,,*0A\r\n";
    send(client, sentence.data(), static_cast<int>(sentence.size()), 0);
    ASSERT_TRUE(waitFor([&] { return collected.text() == sentence; }, 5000)) << collected.text();

    const char command[] = "$PSRF101,0,0,0,0,0,0,12,4*10\r\n";
    ASSERT_EQ(source.write(reinterpret_cast<const uint8_t*>(command), sizeof command - 1),
              sizeof command - 1);
    char received[64] = {};
    int got = 0;
    ASSERT_TRUE(waitFor(
        [&] {
            const int n = recv(client, received + got, sizeof received - 1 - got, 0);
            if (n > 0)
                got += n;
            return got >= static_cast<int>(sizeof command - 1);
        },
        5000));
    EXPECT_STREQ(received, command);
    closesocket(client);
    source.stop();
    EXPECT_EQ(source.state(), TcpSourceState::Idle);
    source.stop();  // twice is harmless
}

// A server that drops the connection: the source says so, waits, and connects again.
TEST(TcpSource, ReconnectsAfterTheConnectionDrops)
{
    LoopbackServer server;
    Collected collected;
    TcpSource source;
    source.firstRetryMs = 50;
    ASSERT_TRUE(source.start(L"localhost", server.port, collected.callbacks()));
    SOCKET first = server.accept(5000);
    ASSERT_NE(first, INVALID_SOCKET);
    ASSERT_TRUE(waitFor([&] { return source.connectionCount() == 1; }, 5000));
    closesocket(first);
    ASSERT_TRUE(waitFor([&] { return source.state() != TcpSourceState::Connected; }, 5000));
    SOCKET second = server.accept(5000);
    ASSERT_NE(second, INVALID_SOCKET);
    ASSERT_TRUE(waitFor([&] { return source.connectionCount() == 2; }, 5000));
    send(second, "$GPRMC\r\n", 8, 0);
    ASSERT_TRUE(waitFor([&] { return collected.text() == "$GPRMC\r\n"; }, 5000));
    closesocket(second);
    source.stop();
}

// Nothing listening: a plain message, retried, and a stop that does not wait for the retry.
TEST(TcpSource, RefusedConnectionSaysSo)
{
    uint16_t port;
    {
        LoopbackServer closed;  // a port that was free a moment ago
        port = closed.port;
    }
    Collected collected;
    TcpSource source;
    source.firstRetryMs = 60000;
    ASSERT_TRUE(source.start(L"127.0.0.1", port, collected.callbacks()));
    ASSERT_TRUE(waitFor([&] { return source.state() == TcpSourceState::WaitingToRetry; }, 10000));
    const std::wstring status = statusOf(source);
    const std::wstring where = L"Cannot connect to 127.0.0.1:" + std::to_wstring(port);
    EXPECT_TRUE(status.rfind(where + L" (connection refused)", 0) == 0 ||
                status.rfind(where + L" (timed out)", 0) == 0)
        << std::string(status.begin(), status.end());
    EXPECT_TRUE(source.failure() == TcpFailure::Refused ||
                source.failure() == TcpFailure::TimedOut);
    EXPECT_NE(status.find(L"retrying in 60 s"), std::wstring::npos);
    const ULONGLONG before = GetTickCount64();
    source.stop();
    EXPECT_LT(GetTickCount64() - before, 2000u);

    EXPECT_FALSE(source.start(L"", 5000, collected.callbacks()));
    EXPECT_FALSE(source.start(L"127.0.0.1", 0, collected.callbacks()));
    EXPECT_EQ(source.write(reinterpret_cast<const uint8_t*>("x"), 1), 0u);
}

// Every failure has its few words for the status box; none is a bare number.
TEST(TcpSource, EveryFailureHasWords)
{
    struct Case {
        TcpFailure failure;
        const wchar_t* words;
    };
    const Case cases[] = {{TcpFailure::None, L""},
                          {TcpFailure::Refused, L"connection refused"},
                          {TcpFailure::NoSuchHost, L"no such host"},
                          {TcpFailure::TimedOut, L"timed out"},
                          {TcpFailure::Unreachable, L"network unreachable"},
                          {TcpFailure::Closed, L"closed by the receiver"},
                          {TcpFailure::Other, L"network error"}};
    for (const Case& c : cases)
        EXPECT_EQ(std::wstring(tcpFailureWords(c.failure)), c.words);
}

}  // namespace

namespace {

struct BackoffCase {
    const char* name;
    int dataMs;            // how long the server sends before it closes; 0: closes at once
    DWORD expectedWaitMs;  // the wait after the fourth connection ends
};

// A server that accepts and closes (or sends a little and closes) gets ever longer waits, as
// if it refused; one whose data flowed for the steady time gets the first wait again.
TEST(TcpSource, WaitsLongerAfterConnectionsThatBringNothing)
{
    const BackoffCase cases[] = {
        {"accepted and closed at once", 0, 160},
        {"a line and closed", 1, 160},
        {"data for less than the steady time", 299, 160},
        {"data for the steady time", 300, 20},
    };
    for (const BackoffCase& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackServer server;
        Collected collected;
        // The data's times are the source's clock, stepped here: a loaded machine changes
        // nothing.
        ManualClock clock;
        TcpSource source;
        source.clock = &clock;
        source.firstRetryMs = 20;
        source.longestRetryMs = 160;
        source.steadyDataMs = 300;
        source.steadyDataBytes = 0x7FFFFFFF;
        ASSERT_TRUE(source.start(L"127.0.0.1", server.port, collected.callbacks()));
        for (uint32_t connection = 1; connection <= 4; ++connection) {
            SOCKET client = server.accept(10000);
            ASSERT_NE(client, INVALID_SOCKET) << "connection " << connection;
            ASSERT_TRUE(waitFor([&] { return source.connectionCount() == connection; }, 10000));
            const bool steadyOne = c.dataMs > 1 && connection == 4;
            if (c.dataMs > 0) {
                // One line; on the connection that is to be steady, another once the steady
                // time has passed, waited for, so the source saw them that far apart.
                const auto sendLine = [&] {
                    const size_t before = collected.text().size();
                    send(client, "$GPRMC\r\n", 8, 0);
                    return waitFor([&] { return collected.text().size() > before; }, 10000);
                };
                ASSERT_TRUE(sendLine());
                if (steadyOne) {
                    clock.advanceMs(c.dataMs);
                    ASSERT_TRUE(sendLine());
                }
            }
            closesocket(client);
            // Once the wait is over the next connection completes in the listener's queue
            // before it is accepted, so either shows the drop was taken.
            ASSERT_TRUE(waitFor(
                [&] {
                    return source.connectionCount() > connection ||
                           source.state() == TcpSourceState::WaitingToRetry;
                },
                10000))
                << "connection " << connection;
        }
        // Waits of 20, 40, 80, 160 without a reset.
        EXPECT_EQ(source.retryWaitMs(), c.expectedWaitMs);
        source.stop();
    }
}

}  // namespace
