#include "virtual_receiver.h"

#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>

#include <cstdlib>

namespace {

int envInt(const std::string& name)
{
    const char* v = std::getenv(name.c_str());
    return v ? std::atoi(v) : 0;
}

SOCKET connectLoopback(int port)
{
    static bool started = [] {
        WSADATA wsa;
        return WSAStartup(MAKEWORD(2, 2), &wsa) == 0;
    }();
    if (!started || port <= 0)
        return INVALID_SOCKET;
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET)
        return s;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<u_short>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        closesocket(s);
        return INVALID_SOCKET;
    }
    BOOL one = TRUE;
    setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&one), sizeof one);
    return s;
}

// Waits until the socket has bytes (or is closed); false on timeout.
bool waitReadable(SOCKET s, unsigned timeoutMs)
{
    fd_set set;
    FD_ZERO(&set);
    FD_SET(s, &set);
    timeval tv{static_cast<long>(timeoutMs / 1000), static_cast<long>((timeoutMs % 1000) * 1000)};
    return select(0, &set, nullptr, nullptr, &tv) > 0;
}

}  // namespace

int VirtualReceiver::portCount()
{
    return envInt("PELORIN_PORTS");
}

VirtualReceiver::VirtualReceiver(int index) : index_(index)
{
    const std::string idx = std::to_string(index);
    if (const char* com = std::getenv(("PELORIN_COM" + idx).c_str())) {
        comNameA_ = com;
        comName_.assign(comNameA_.begin(), comNameA_.end());
        comNumber_ = std::atoi(com + 3);
    }
    dataSocket_ = connectLoopback(envInt("PELORIN_DATA" + idx));
    controlSocket_ = connectLoopback(envInt("PELORIN_CONTROL"));
    // The bridge accepts asynchronously; a short round trip makes sure the data
    // connection is the current one before the test starts talking.
    if (ok())
        control("BAUD " + idx);
}

VirtualReceiver::~VirtualReceiver()
{
    if (dataSocket_ != kNoSocket)
        closesocket(static_cast<SOCKET>(dataSocket_));
    if (controlSocket_ != kNoSocket)
        closesocket(static_cast<SOCKET>(controlSocket_));
}

bool VirtualReceiver::send(const void* data, size_t size)
{
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        int chunk = size > 65536 ? 65536 : static_cast<int>(size);
        int n = ::send(static_cast<SOCKET>(dataSocket_), p, chunk, 0);
        if (n <= 0)
            return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

size_t VirtualReceiver::sendWithin(const void* data, size_t size, unsigned timeoutMs)
{
    SOCKET s = static_cast<SOCKET>(dataSocket_);
    if (dataSocket_ == kNoSocket)
        return 0;
    // Non-blocking for this call only: a blocking send waits for the kernel buffers to
    // drain, which with megabytes queued for a slow reader can take minutes.
    u_long on = 1, off = 0;
    if (ioctlsocket(s, FIONBIO, &on) != 0)
        return 0;
    const char* p = static_cast<const char*>(data);
    size_t done = 0;
    const DWORD start = GetTickCount();
    while (done < size) {
        int chunk = size - done > 65536 ? 65536 : static_cast<int>(size - done);
        int n = ::send(s, p + done, chunk, 0);
        if (n > 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        if (n == 0 || WSAGetLastError() != WSAEWOULDBLOCK)
            break;
        DWORD elapsed = GetTickCount() - start;
        if (elapsed >= timeoutMs)
            break;
        unsigned left = timeoutMs - elapsed;
        fd_set set;
        FD_ZERO(&set);
        FD_SET(s, &set);
        timeval tv{static_cast<long>(left / 1000), static_cast<long>((left % 1000) * 1000)};
        if (select(0, nullptr, &set, nullptr, &tv) < 0)
            break;
    }
    ioctlsocket(s, FIONBIO, &off);
    return done;
}

std::string VirtualReceiver::receive(unsigned timeoutMs, unsigned quietMs)
{
    std::string out;
    SOCKET s = static_cast<SOCKET>(dataSocket_);
    unsigned wait = timeoutMs;
    char buf[4096];
    while (waitReadable(s, wait)) {
        int n = recv(s, buf, sizeof buf, 0);
        if (n <= 0)
            break;
        out.append(buf, static_cast<size_t>(n));
        wait = quietMs;
    }
    return out;
}

std::string VirtualReceiver::receiveCount(size_t count, unsigned timeoutMs)
{
    std::string out;
    SOCKET s = static_cast<SOCKET>(dataSocket_);
    const DWORD start = GetTickCount();
    char buf[4096];
    while (out.size() < count) {
        DWORD elapsed = GetTickCount() - start;
        if (elapsed >= timeoutMs || !waitReadable(s, timeoutMs - elapsed))
            break;
        int n = recv(s, buf, sizeof buf, 0);
        if (n <= 0)
            break;
        out.append(buf, static_cast<size_t>(n));
    }
    return out;
}

void VirtualReceiver::discardInput()
{
    receive(0, 0);
}

std::string VirtualReceiver::control(const std::string& command)
{
    SOCKET s = static_cast<SOCKET>(controlSocket_);
    if (controlSocket_ == kNoSocket)
        return {};
    std::string line = command + "\n";
    if (::send(s, line.data(), static_cast<int>(line.size()), 0) <= 0)
        return {};
    std::string reply;
    char c;
    while (waitReadable(s, 5000) && recv(s, &c, 1, 0) == 1 && c != '\n')
        reply += c;
    return reply;
}

unsigned long VirtualReceiver::lineBaud()
{
    return std::strtoul(control("BAUD " + std::to_string(index_)).c_str(), nullptr, 10);
}

bool VirtualReceiver::sendAtRate(unsigned long rate, const std::string& valid,
                                 const std::string& noise)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string command = "AT " + std::to_string(index_) + " " + std::to_string(rate) + " ";
    for (const std::string* bytes : {&valid, &noise}) {
        for (char c : *bytes) {
            const unsigned char byte = static_cast<unsigned char>(c);
            command.push_back(kDigits[byte >> 4]);
            command.push_back(kDigits[byte & 15]);
        }
        if (bytes == &valid)
            command.push_back(' ');
    }
    return control(command) == "OK";
}

bool VirtualReceiver::hangUp()
{
    return control("HANGUP " + std::to_string(index_)) == "OK";
}

bool VirtualReceiver::plugIn()
{
    return control("PLUG " + std::to_string(index_)) == "OK";
}
