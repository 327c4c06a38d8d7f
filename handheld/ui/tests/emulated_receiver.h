// A receiver with a will of its own on the far end of a virtual COM port, for the tests of
// verified switches: it speaks one protocol at one rate, reads the switch commands the
// program sends ($PSRF100, messages 129 and 134) and follows them, or fails to in one of the
// ways real receivers do. At any other line rate than its own the program gets garbage, as
// from a real UART.
//
// AnsweringReceiver is the simple kind for tests that read the program's bytes themselves:
// it never reads, and sends a valid NMEA sentence and a valid SiRF frame at every rate, so
// any switch verifies.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

#include "receiver_records.h"
#include "receiver_side.h"
#include "virtual_receiver.h"

enum class SwitchFault {
    None,
    IgnoreSwitch,      // never acts on a switch command
    BaudNotProtocol,   // takes the new rate, keeps its protocol
    Delayed,           // takes the switch after delayMs, silent meanwhile
    GarbageAtNewRate,  // takes the setting, then sends only noise
    PowerOnDefault,    // loses power on the switch and comes back at NMEA 4800
};

inline std::string emulatedGga()
{
    return nmeaSentence("GPGGA,123519.000,4807.038,N,01131.000,E,1,04,0.9,545.4,M,46.9,M,,");
}

inline std::string emulatedNavData()
{
    NavDataWire m;
    m.x = 4163224;
    m.y = 852312;
    m.z = 4730567;
    m.mode1 = 4;
    m.hdop = 5;
    m.week = 2400;
    m.timeOfWeek = 36000000;
    m.satellites = 4;
    m.prn[0] = 5;
    m.prn[1] = 14;
    m.prn[2] = 22;
    m.prn[3] = 30;
    return navDataFrame(m);
}

inline std::string emulatedNoise(uint32_t& seed, size_t size)
{
    std::string bytes;
    for (size_t i = 0; i < size; ++i) {
        seed = seed * 1103515245u + 12345u;
        char byte = static_cast<char>(seed >> 16);
        // No frame or sentence start, so noise can never pass for a unit.
        if (byte == '$' || byte == static_cast<char>(0xA0))
            byte = 'x';
        bytes.push_back(byte);
    }
    return bytes;
}

class EmulatedReceiver {
public:
    EmulatedReceiver(VirtualReceiver& device, int32_t protocol, int32_t baud, SwitchFault fault,
                     DWORD delayMs = 0)
        : device_(device), protocol_(protocol), baud_(baud), fault_(fault), delayMs_(delayMs)
    {
        device_.discardInput();
        thread_ = std::thread([this] { body(); });
    }
    ~EmulatedReceiver()
    {
        stop_.store(true);
        thread_.join();
    }
    EmulatedReceiver(const EmulatedReceiver&) = delete;
    EmulatedReceiver& operator=(const EmulatedReceiver&) = delete;

    int32_t protocol() const
    {
        return protocol_.load();
    }
    int32_t baud() const
    {
        return baud_.load();
    }
    int switchesSeen() const
    {
        return switches_.load();
    }

private:
    // Reads what the program sent (never waiting longer than 100 ms), acts on the switch
    // commands in it, then sends one unit at its setting. A switch takes effect once the
    // command's last byte has been read, so what follows it is sent at the new setting; the
    // bridge decides at the moment each unit enters the program's queue whether the line is
    // at the receiver's rate (the unit) or not (noise), as a UART would.
    void body()
    {
        std::string input;
        uint32_t seed = 12345;
        while (!stop_.load()) {
            input += device_.receive(100, 20);
            takeCommands(input);
            if (pending_ && GetTickCount() - pendingSince_ >= delayMs_) {
                pending_ = false;
                protocol_.store(pendingProtocol_);
                baud_.store(pendingBaud_);
            }
            if (pending_)
                continue;  // silent until the delayed switch
            const std::string unit =
                protocol_.load() == ProtocolSirf ? emulatedNavData() : emulatedGga();
            const std::string noise = emulatedNoise(seed, unit.size());
            device_.sendAtRate(static_cast<unsigned long>(baud_.load()), noisy_ ? noise : unit,
                               noise);
        }
    }

    static uint32_t big(const std::string& s, size_t at, int bytes)
    {
        uint32_t value = 0;
        for (int i = 0; i < bytes; ++i)
            value = (value << 8) | static_cast<unsigned char>(s[at + i]);
        return value;
    }

    // Finds the switch commands in what arrived and drops what was looked at.
    void takeCommands(std::string& input)
    {
        for (;;) {
            size_t nmea = input.find("$PSRF100,");
            if (nmea != std::string::npos) {
                size_t end = input.find('*', nmea);
                if (end == std::string::npos)
                    return;
                int protocol = 0, baud = 0;
                if (std::sscanf(input.c_str() + nmea, "$PSRF100,%d,%d,", &protocol, &baud) == 2)
                    onSwitch(protocol == 1 ? ProtocolNmea : ProtocolSirf, baud);
                input.erase(0, end + 1);
                continue;
            }
            size_t frame = input.find("\xA0\xA2");
            if (frame == std::string::npos || input.size() < frame + 5) {
                if (input.size() > 4096)
                    input.clear();
                return;
            }
            const size_t length = big(input, frame + 2, 2);
            if (input.size() < frame + 4 + length + 4)
                return;
            const unsigned id = static_cast<unsigned char>(input[frame + 4]);
            if (id == 129 && length >= 24)
                onSwitch(ProtocolNmea, static_cast<int32_t>(big(input, frame + 4 + 22, 2)));
            else if (id == 134 && length >= 5)
                onSwitch(ProtocolSirf, static_cast<int32_t>(big(input, frame + 5, 4)));
            input.erase(0, frame + 4 + length + 4);
        }
    }

    void onSwitch(int32_t protocol, int32_t baud)
    {
        switches_.fetch_add(1);
        switch (fault_) {
        case SwitchFault::None:
            protocol_.store(protocol);
            baud_.store(baud);
            break;
        case SwitchFault::IgnoreSwitch:
            break;
        case SwitchFault::BaudNotProtocol:
            baud_.store(baud);
            break;
        case SwitchFault::Delayed:
            pending_ = true;
            pendingSince_ = GetTickCount();
            pendingProtocol_ = protocol;
            pendingBaud_ = baud;
            break;
        case SwitchFault::GarbageAtNewRate:
            protocol_.store(protocol);
            baud_.store(baud);
            noisy_ = true;
            break;
        case SwitchFault::PowerOnDefault:
            protocol_.store(ProtocolNmea);
            baud_.store(4800);
            break;
        }
    }

    VirtualReceiver& device_;
    std::atomic<int32_t> protocol_;
    std::atomic<int32_t> baud_;
    const SwitchFault fault_;
    const DWORD delayMs_;
    std::atomic<int> switches_{0};
    std::atomic<bool> stop_{false};
    // Thread only.
    bool noisy_ = false;
    bool pending_ = false;
    DWORD pendingSince_ = 0;
    int32_t pendingProtocol_ = 0;
    int32_t pendingBaud_ = 0;
    std::thread thread_;
};

class AnsweringReceiver {
public:
    explicit AnsweringReceiver(VirtualReceiver& device) : device_(device)
    {
        thread_ = std::thread([this] {
            while (!stop_.load()) {
                device_.sendWithin(emulatedGga() + emulatedNavData(), 100);
                Sleep(100);
            }
        });
    }
    ~AnsweringReceiver()
    {
        stop_.store(true);
        thread_.join();
    }
    AnsweringReceiver(const AnsweringReceiver&) = delete;
    AnsweringReceiver& operator=(const AnsweringReceiver&) = delete;

private:
    VirtualReceiver& device_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};
