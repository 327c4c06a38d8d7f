#include "simulator_files.h"

#include <cstdlib>

#include "e2e_files.h"

SimulatorFiles::SimulatorFiles()
{
    comNumber_ = std::atoi(environment("PELORIN_SIM_COM").c_str());
    logPath_ = windowsPathOf(environment("PELORIN_SIM_LOG"));
    statusPath_ = windowsPathOf(environment("PELORIN_SIM_STATUS"));
}

std::string SimulatorFiles::received() const
{
    std::string bytes;
    readFileBytes(logPath_, bytes);
    return bytes;
}

std::vector<std::string> SimulatorFiles::statusLines() const
{
    std::string text;
    readFileBytes(statusPath_, text);
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

int SimulatorFiles::waitForStatus(size_t from, const std::vector<std::string>& fields,
                                  DWORD timeoutMs) const
{
    const DWORD start = GetTickCount();
    for (;;) {
        const std::vector<std::string> lines = statusLines();
        for (size_t i = from; i < lines.size(); ++i) {
            const std::string padded = " " + lines[i] + " ";
            bool all = true;
            for (const std::string& field : fields)
                all = all && padded.find(" " + field + " ") != std::string::npos;
            if (all)
                return static_cast<int>(i);
        }
        if (GetTickCount() - start >= timeoutMs)
            return -1;
        Sleep(100);
    }
}

std::string SimulatorFiles::lastStatus() const
{
    const std::vector<std::string> lines = statusLines();
    return lines.empty() ? std::string() : lines.back();
}
