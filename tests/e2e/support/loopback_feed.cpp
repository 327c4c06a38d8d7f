#include "loopback_feed.h"

#include <ws2tcpip.h>

#include <cstdio>

#include "nmea_text.h"

namespace {

constexpr DWORD kSliceMs = 10;

}  // namespace

LoopbackFeed::LoopbackFeed(std::string payload, uint32_t bytesPerSecond, bool repeat)
    : payload_(std::move(payload)), bytesPerSecond_(bytesPerSecond), repeat_(repeat)
{
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0)
        return;
    listener_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int length = sizeof address;
    if (listener_ == INVALID_SOCKET ||
        bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener_, 4) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return;
    thread_ = CreateThread(nullptr, 0, &LoopbackFeed::threadMain, this, 0, nullptr);
    if (thread_ != nullptr)
        port_ = ntohs(address.sin_port);
}

LoopbackFeed::~LoopbackFeed()
{
    stop_.store(true);
    if (thread_ != nullptr) {
        // Its every wait is one slice or one select of 50 ms.
        WaitForSingleObject(thread_, 10000);
        CloseHandle(thread_);
    }
    if (client_ != INVALID_SOCKET)
        closesocket(client_);
    if (listener_ != INVALID_SOCKET)
        closesocket(listener_);
    WSACleanup();
}

DWORD WINAPI LoopbackFeed::threadMain(void* self)
{
    static_cast<LoopbackFeed*>(self)->run();
    return 0;
}

bool LoopbackFeed::acceptOne()
{
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(listener_, &readable);
    // Only a feed with nobody to feed waits here.
    timeval wait = {0, client_ == INVALID_SOCKET ? 50 * 1000 : 0};
    if (select(0, &readable, nullptr, nullptr, &wait) <= 0)
        return false;
    SOCKET s = ::accept(listener_, nullptr, nullptr);
    if (s == INVALID_SOCKET)
        return false;
    u_long nonBlocking = 1;
    ioctlsocket(s, FIONBIO, &nonBlocking);
    if (client_ != INVALID_SOCKET)
        closesocket(client_);
    client_ = s;
    sentToCurrent_.store(0);
    connections_.fetch_add(1);
    return true;
}

void LoopbackFeed::run()
{
    uint64_t offset = 0;  // into the payload, over and over when it repeats
    ULONGLONG started = 0;
    while (!stop_.load()) {
        // A newer connection replaces the current one (the program connected again).
        if (acceptOne()) {
            offset = 0;
            started = GetTickCount64();
            continue;
        }
        if (client_ == INVALID_SOCKET)
            continue;
        if (!repeat_ && offset >= payload_.size()) {
            Sleep(kSliceMs);
            continue;
        }
        uint64_t allowed = payload_.size() * 64;
        if (bytesPerSecond_ > 0) {
            const uint64_t due = (GetTickCount64() - started + kSliceMs) * bytesPerSecond_ / 1000;
            allowed = due > sentToCurrent_.load() ? due - sentToCurrent_.load() : 0;
        }
        bool blocked = allowed == 0;
        while (allowed > 0 && !blocked) {
            const size_t at = static_cast<size_t>(offset % payload_.size());
            size_t piece = payload_.size() - at;
            if (!repeat_ && offset >= payload_.size())
                break;
            if (piece > allowed)
                piece = static_cast<size_t>(allowed);
            if (piece > 65536)
                piece = 65536;
            const int n = send(client_, payload_.data() + at, static_cast<int>(piece), 0);
            if (n <= 0) {
                if (WSAGetLastError() != WSAEWOULDBLOCK) {
                    closesocket(client_);  // the program let go; the next connection follows
                    client_ = INVALID_SOCKET;
                }
                blocked = true;
                break;
            }
            offset += static_cast<uint64_t>(n);
            allowed -= static_cast<uint64_t>(n);
            sentToCurrent_.fetch_add(static_cast<uint64_t>(n));
            if (!repeat_ && offset >= payload_.size())
                finishedAt_.store(GetTickCount64());
        }
        if (blocked || bytesPerSecond_ > 0)
            Sleep(blocked && bytesPerSecond_ == 0 ? 1 : kSliceMs);
    }
}

bool LoopbackFeed::waitForFlow(uint32_t afterConnection, uint64_t bytes, DWORD timeoutMs) const
{
    const ULONGLONG start = GetTickCount64();
    for (;;) {
        if (connections_.load() > afterConnection && sentToCurrent_.load() > bytes)
            return true;
        if (GetTickCount64() - start >= timeoutMs)
            return false;
        Sleep(20);
    }
}

std::string nmeaEpochs(int first, int count)
{
    std::string text;
    for (int i = first; i < first + count; ++i) {
        const int second = i % 86400;
        char time[16], gga[128], rmc[128];
        snprintf(time, sizeof time, "%02d%02d%02d.00", second / 3600, second / 60 % 60,
                 second % 60);
        snprintf(gga, sizeof gga, "GPGGA,%s,4807.%03d,N,01131.000,E,1,08,0.9,545.4,M,47.0,M,,",
                 time, i % 1000);
        snprintf(rmc, sizeof rmc, "GPRMC,%s,A,4807.%03d,N,01131.000,E,0.5,0.0,241226,,,A", time,
                 i % 1000);
        text += nmeaSentence(gga) + nmeaSentence(rmc);
    }
    return text;
}
