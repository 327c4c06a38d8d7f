// The Linux side of a virtual COM port, seen from a Win32 test running under Wine.
//
// The test runs under the native ptybridge, which made a pty, linked it into the prefix
// as COMn and relays its device end to loopback sockets. Construct with the 1-based index
// of the port (as many as the test asked for with PORTS n).
#pragma once

#include <cstddef>
#include <string>

class VirtualReceiver {
public:
    explicit VirtualReceiver(int index = 1);
    ~VirtualReceiver();
    VirtualReceiver(const VirtualReceiver&) = delete;
    VirtualReceiver& operator=(const VirtualReceiver&) = delete;

    // Number of ports the bridge made for this test (0 when not run under the bridge).
    static int portCount();

    bool ok() const
    {
        return dataSocket_ != kNoSocket;
    }
    const std::wstring& comName() const
    {
        return comName_;
    }  // L"COM21"
    const std::string& comNameA() const
    {
        return comNameA_;
    }  // "COM21"
    int comNumber() const
    {
        return comNumber_;
    }

    // Bytes the device sends to the program. Returns false if the bridge is gone.
    bool send(const void* data, size_t size);
    bool send(const std::string& text)
    {
        return send(text.data(), text.size());
    }
    // As much of the bytes as the bridge takes within timeoutMs; returns how many that was
    // (never blocks longer, so a thread that floods the line can always be stopped).
    size_t sendWithin(const void* data, size_t size, unsigned timeoutMs);
    size_t sendWithin(const std::string& text, unsigned timeoutMs)
    {
        return sendWithin(text.data(), text.size(), timeoutMs);
    }

    // Bytes as a device at `rate` sends them: `valid` reaches the program when its end of the
    // line is at that rate at the moment the bytes enter its queue, `noise` otherwise (what
    // a UART at another rate would make of them). Decided by the bridge, so no byte judged at
    // one rate is still on its way when the program changes to another. False if the bridge
    // did not take them.
    bool sendAtRate(unsigned long rate, const std::string& valid, const std::string& noise);

    // Bytes the program sent to the device: waits up to timeoutMs for the first byte, then
    // takes whatever follows within quietMs of silence. Returns what arrived (maybe empty).
    std::string receive(unsigned timeoutMs, unsigned quietMs = 100);
    // Waits until at least `count` bytes arrived or timeoutMs passed.
    std::string receiveCount(size_t count, unsigned timeoutMs);
    // Drops anything the program sent so far.
    void discardInput();

    // The line rate the program set on its end (from the pty's termios); 0 if unknown.
    unsigned long lineBaud();
    // The device vanishes (pty closed, link removed) / comes back under the same COMn.
    bool hangUp();
    bool plugIn();

private:
    static constexpr unsigned long long kNoSocket = ~0ull;
    std::string control(const std::string& command);

    int index_;
    int comNumber_ = 0;
    std::wstring comName_;
    std::string comNameA_;
    unsigned long long dataSocket_ = kNoSocket;
    unsigned long long controlSocket_ = kNoSocket;
};
