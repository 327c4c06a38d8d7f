#include "host_processes.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

long long ourProcessTicks(const char* name)
{
    char prefix[1024] = "";
    if (!GetEnvironmentVariableA("WINEPREFIX", prefix, sizeof prefix))
        return -1;
    const std::string wanted = std::string("WINEPREFIX=") + prefix;
    WIN32_FIND_DATAA entry;
    HANDLE find = FindFirstFileA("Z:\\proc\\*", &entry);
    if (find == INVALID_HANDLE_VALUE)
        return -1;
    long long ticks = -1;
    do {
        const std::string pid = entry.cFileName;
        if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream comm("Z:\\proc\\" + pid + "\\comm");
        std::string command;
        if (!std::getline(comm, command) || command.compare(0, std::strlen(name), name) != 0)
            continue;
        std::ifstream environment("Z:\\proc\\" + pid + "\\environ", std::ios::binary);
        const std::string env((std::istreambuf_iterator<char>(environment)),
                              std::istreambuf_iterator<char>());
        bool ours = false;
        for (size_t at = 0; at < env.size(); at = env.find('\0', at) + 1) {
            if (env.compare(at, wanted.size() + 1, wanted + '\0') == 0 ||
                env.compare(at, wanted.size() + 1, wanted + '/') == 0)
                ours = true;
            if (env.find('\0', at) == std::string::npos)
                break;
        }
        if (!ours)
            continue;
        std::ifstream stat("Z:\\proc\\" + pid + "\\stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        const size_t close = text.rfind(')');
        if (close == std::string::npos)
            continue;
        std::istringstream fields(text.substr(close + 2));
        std::string field;
        long long utime = 0, stime = 0;
        for (int i = 3; i <= 15 && fields >> field; ++i) {
            if (i == 14)
                utime = std::stoll(field);
            if (i == 15)
                stime = std::stoll(field);
        }
        ticks = utime + stime;
        break;
    } while (FindNextFileA(find, &entry));
    FindClose(find);
    return ticks;
}

double ticksPercentOfCore(long long before, long long after, DWORD elapsedMs)
{
    if (before < 0 || after < before || elapsedMs == 0)
        return -1.0;
    return 100.0 * static_cast<double>(after - before) / kProcTicksPerSecond * 1000.0 / elapsedMs;
}
