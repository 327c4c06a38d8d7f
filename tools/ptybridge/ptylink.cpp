#include "ptylink.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pty.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

std::string dosdevicesDir(const std::string& prefix)
{
    return prefix + "/dosdevices";
}

std::string comLinkPath(const std::string& prefix, int n)
{
    return dosdevicesDir(prefix) + "/com" + std::to_string(n);
}

bool makeRawPair(PtyLink& link, std::string& error)
{
    char name[256] = {};
    termios tio{};
    cfmakeraw(&tio);
    cfsetispeed(&tio, B38400);
    cfsetospeed(&tio, B38400);
    if (openpty(&link.master, &link.slave, name, &tio, nullptr) != 0) {
        error = std::string("openpty: ") + std::strerror(errno);
        return false;
    }
    fcntl(link.master, F_SETFD, FD_CLOEXEC);
    fcntl(link.slave, F_SETFD, FD_CLOEXEC);
    link.slavePath = name;
    return true;
}

// Our own links point at /dev/pts; a link that points there but whose pty is gone is stale.
bool isStaleLink(const std::string& path)
{
    char target[256] = {};
    ssize_t n = readlink(path.c_str(), target, sizeof target - 1);
    if (n <= 0 || std::strncmp(target, "/dev/pts/", 9) != 0)
        return false;
    struct stat st {};
    return stat(target, &st) != 0;
}

}  // namespace

std::string currentWinePrefix()
{
    if (const char* p = std::getenv("WINEPREFIX"); p && *p)
        return p;
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "") + "/.wine";
}

bool openLinkedPty(const std::string& winePrefix, int firstCom, PtyLink& link, std::string& error)
{
    if (!makeRawPair(link, error))
        return false;
    if (winePrefix.empty())
        return true;
    mkdir(dosdevicesDir(winePrefix).c_str(), 0755);
    for (int n = firstCom < 1 ? 1 : firstCom; n <= 256; ++n) {
        std::string path = comLinkPath(winePrefix, n);
        if (symlink(link.slavePath.c_str(), path.c_str()) == 0) {
            link.comNumber = n;
            link.linkPath = path;
            return true;
        }
        if (errno != EEXIST) {
            error = path + ": " + std::strerror(errno);
            closeLinkedPty(link);
            return false;
        }
    }
    error = "no free COM number in " + dosdevicesDir(winePrefix);
    closeLinkedPty(link);
    return false;
}

bool linkPtyAs(const std::string& winePrefix, int comNumber, PtyLink& link, std::string& error)
{
    if (link.master < 0 && !makeRawPair(link, error))
        return false;
    mkdir(dosdevicesDir(winePrefix).c_str(), 0755);
    std::string path = comLinkPath(winePrefix, comNumber);
    if (isStaleLink(path))
        unlink(path.c_str());
    if (symlink(link.slavePath.c_str(), path.c_str()) != 0) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    link.comNumber = comNumber;
    link.linkPath = path;
    return true;
}

void closeLinkedPty(PtyLink& link)
{
    if (!link.linkPath.empty()) {
        unlink(link.linkPath.c_str());
        link.linkPath.clear();
    }
    if (link.master >= 0)
        close(link.master);
    if (link.slave >= 0)
        close(link.slave);
    link.master = link.slave = -1;
}

unsigned long ptyLineBaud(const PtyLink& link)
{
    termios tio{};
    int fd = link.slave >= 0 ? link.slave : link.master;
    if (fd < 0 || tcgetattr(fd, &tio) != 0)
        return 0;
    switch (cfgetospeed(&tio)) {
    case B300:
        return 300;
    case B600:
        return 600;
    case B1200:
        return 1200;
    case B2400:
        return 2400;
    case B4800:
        return 4800;
    case B9600:
        return 9600;
    case B19200:
        return 19200;
    case B38400:
        return 38400;
    case B57600:
        return 57600;
    case B115200:
        return 115200;
    case B230400:
        return 230400;
    default:
        return 0;
    }
}
