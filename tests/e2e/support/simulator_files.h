// The receiver simulator as a test under with_receiver_sim.sh sees it: its COM port, the
// log of bytes the program sent it, and its status file (one line a second:
// "t=12 protocol=NMEA rate=9600 program=9600 data fix=yes satellites=8/11 ...").
#pragma once

#include <windows.h>

#include <string>
#include <vector>

class SimulatorFiles {
public:
    SimulatorFiles();
    // False when the test was not started through the wrapper.
    bool ok() const
    {
        return comNumber_ > 0;
    }
    int comNumber() const
    {
        return comNumber_;
    }
    std::string comName() const
    {
        return "COM" + std::to_string(comNumber_);
    }

    std::string received() const;
    std::vector<std::string> statusLines() const;
    // Status lines from line `from` on (0-based, the port line included in the count).
    size_t statusLineCount() const
    {
        return statusLines().size();
    }
    // Waits for a status line at or after index `from` that holds every one of `fields`
    // ("fix=yes", "protocol=NMEA"); returns its index or -1.
    int waitForStatus(size_t from, const std::vector<std::string>& fields, DWORD timeoutMs) const;
    std::string lastStatus() const;

private:
    int comNumber_ = 0;
    std::wstring logPath_;
    std::wstring statusPath_;
};
