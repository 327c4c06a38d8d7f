// ptybridge: gives a Win32 test under Wine the Linux side of virtual COM ports.
//
//   ptybridge --ports N [--first-com 20] -- wine test.exe [args]
//
// For each port it makes a pty pair, links the slave into $WINEPREFIX/dosdevices as
// the lowest free COMn, and relays the master end to a loopback TCP socket. The test
// learns its ports from the environment:
//   PELORIN_PORTS=N, PELORIN_COM<i>=COMn, PELORIN_DATA<i>=<tcp port>, PELORIN_CONTROL=<tcp port>
// The data socket carries raw line bytes both ways. The control socket takes text lines:
//   BAUD i    -> the rate the program set on its end ("9600")
//   HANGUP i  -> the device vanishes: pty closed, link removed ("OK")
//   PLUG i    -> the device comes back as the same COMn ("OK")
//   AT i rate valid noise -> writes the hex bytes `valid` when the program's end is at
//                rate, else the hex bytes `noise` ("OK"): a UART at another rate hears
//                garbage, and bytes judged here never wait in a socket while the rate changes
// The bridge exits with the test's status and removes every link it made.
#include "ptylink.h"

#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <string>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr size_t kPendingLimit = 256 * 1024;

struct Bridge {
    PtyLink pty;
    int listener = -1;
    int client = -1;
    int dataPort = 0;
    std::string toLine;  // test -> program, waiting for the pty
    std::string toTest;  // program -> test, waiting for the socket
};

struct ControlClient {
    int fd = -1;
    std::string input;
};

volatile sig_atomic_t gStopSignal = 0;
void onSignal(int sig)
{
    gStopSignal = sig;
}

void setNonBlocking(int fd)
{
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
}

int listenLoopback(int& port)
{
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 4) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        close(fd);
        return -1;
    }
    port = ntohs(addr.sin_port);
    setNonBlocking(fd);
    return fd;
}

// Moves bytes from `from` into `pending`; returns false when `from` is finished.
bool pull(int from, std::string& pending)
{
    char buf[16384];
    ssize_t n = read(from, buf, sizeof buf);
    if (n > 0) {
        pending.append(buf, static_cast<size_t>(n));
        return true;
    }
    return n < 0 && (errno == EAGAIN || errno == EINTR);
}

void push(int to, std::string& pending)
{
    if (to < 0) {
        pending.clear();
        return;
    }
    ssize_t n = write(to, pending.data(), pending.size());
    if (n > 0)
        pending.erase(0, static_cast<size_t>(n));
}

void usage()
{
    std::fprintf(stderr, "usage: ptybridge --ports N [--first-com N] -- command [args]\n");
    std::exit(2);
}

struct BridgeArguments {
    int ports = 0;
    int firstCom = 20;
    char** command = nullptr;  // the test's argv, ending in nullptr
};

BridgeArguments parseArguments(int argc, char** argv)
{
    BridgeArguments args;
    int cmdIndex = -1;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--ports" && i + 1 < argc)
            args.ports = std::atoi(argv[++i]);
        else if (a == "--first-com" && i + 1 < argc)
            args.firstCom = std::atoi(argv[++i]);
        else if (a == "--") {
            cmdIndex = i + 1;
            break;
        } else
            usage();
    }
    if (cmdIndex < 0 || cmdIndex >= argc || args.ports < 0 || args.ports > 16)
        usage();
    args.command = argv + cmdIndex;
    return args;
}

void closeBridges(std::vector<Bridge>& bridges)
{
    for (Bridge& b : bridges) {
        closeLinkedPty(b.pty);
        if (b.client >= 0)
            close(b.client);
        if (b.listener >= 0)
            close(b.listener);
    }
}

// Makes each port's pty, links it as the next free COMn and opens its data socket; the
// test learns them from the environment it inherits.
bool openBridges(const std::string& prefix, int firstCom, std::vector<Bridge>& bridges)
{
    for (size_t i = 0; i < bridges.size(); ++i) {
        Bridge& b = bridges[i];
        std::string error;
        if (!openLinkedPty(prefix, firstCom, b.pty, error)) {
            std::fprintf(stderr, "ptybridge: %s\n", error.c_str());
            return false;
        }
        setNonBlocking(b.pty.master);
        b.listener = listenLoopback(b.dataPort);
        std::string idx = std::to_string(i + 1);
        setenv(("PELORIN_COM" + idx).c_str(), ("COM" + std::to_string(b.pty.comNumber)).c_str(), 1);
        setenv(("PELORIN_DATA" + idx).c_str(), std::to_string(b.dataPort).c_str(), 1);
        setenv(("PELORIN_PTY" + idx).c_str(), b.pty.slavePath.c_str(), 1);
    }
    return true;
}

// Starts the test; -1 if it could not be forked.
pid_t startTest(char** command)
{
    pid_t child = fork();
    if (child == 0) {
        // A bridge killed outright (a CTest timeout) takes the test with it, so no test
        // process is left holding CTest's output pipe.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() == 1)
            _exit(127);
        execvp(command[0], command);
        std::perror("ptybridge: exec");
        _exit(127);
    }
    return child;
}

// The poll set, in the order the handlers below read it back: the control listener, each
// control client, then per bridge its listener, its pty and its test socket.
std::vector<pollfd> pollSet(int control, const std::vector<ControlClient>& controls,
                            const std::vector<Bridge>& bridges)
{
    std::vector<pollfd> fds;
    fds.push_back({control, POLLIN, 0});
    for (const ControlClient& c : controls)
        fds.push_back({c.fd, POLLIN, 0});
    for (const Bridge& b : bridges) {
        fds.push_back({b.listener, POLLIN, 0});
        short lineEvents = 0, testEvents = 0;
        if (b.toTest.size() < kPendingLimit)
            lineEvents |= POLLIN;
        if (!b.toLine.empty())
            lineEvents |= POLLOUT;
        if (b.toLine.size() < kPendingLimit)
            testEvents |= POLLIN;
        if (!b.toTest.empty())
            testEvents |= POLLOUT;
        fds.push_back({b.pty.master, lineEvents, 0});
        fds.push_back({b.client, testEvents, 0});
    }
    return fds;
}

bool unhex(const char* text, std::string& bytes)
{
    bytes.clear();
    for (; text[0] != '\0' && text[0] != ' '; text += 2) {
        unsigned value = 0;
        if (text[1] == '\0' || std::sscanf(text, "%2x", &value) != 1)
            return false;
        bytes.push_back(static_cast<char>(value));
    }
    return true;
}

// "AT i rate valid noise": the line rate is read right before the write, with the bytes the
// test has sent earlier already on the line, so which of the two goes out is decided at
// the moment it enters the program's queue.
std::string sendAtRate(const std::string& line, Bridge& b)
{
    unsigned long rate = 0;
    int skipped = 0;
    int index = 0;
    if (std::sscanf(line.c_str(), "AT %d %lu %n", &index, &rate, &skipped) != 2 || skipped == 0)
        return "ERR\n";
    const char* valid = line.c_str() + skipped;
    const char* space = std::strchr(valid, ' ');
    std::string validBytes, noiseBytes;
    if (space == nullptr || !unhex(valid, validBytes) || !unhex(space + 1, noiseBytes))
        return "ERR\n";
    if (b.pty.master < 0)
        return "OK\n";
    push(b.pty.master, b.toLine);
    if (!b.toLine.empty()) {
        b.toLine += noiseBytes;  // the line is full: judged later, so only noise
        return "OK\n";
    }
    b.toLine = ptyLineBaud(b.pty) == rate ? validBytes : noiseBytes;
    push(b.pty.master, b.toLine);
    return "OK\n";
}

// One control line ("BAUD 1", "HANGUP 1", "PLUG 1", "AT 1 ...") and its answer.
std::string answerControl(const std::string& line, std::vector<Bridge>& bridges,
                          const std::string& prefix)
{
    char verb[16] = {};
    int index = 0;
    const int ports = static_cast<int>(bridges.size());
    if (std::sscanf(line.c_str(), "%15s %d", verb, &index) != 2 || index < 1 || index > ports)
        return "ERR\n";
    Bridge& b = bridges[static_cast<size_t>(index - 1)];
    std::string v = verb, error;
    if (v == "AT")
        return sendAtRate(line, b);
    if (v == "BAUD")
        return std::to_string(ptyLineBaud(b.pty)) + "\n";
    if (v == "HANGUP") {
        int com = b.pty.comNumber;
        closeLinkedPty(b.pty);
        b.pty.comNumber = com;
        b.toLine.clear();
        return "OK\n";
    }
    if (v == "PLUG" && b.pty.master < 0 && linkPtyAs(prefix, b.pty.comNumber, b.pty, error)) {
        setNonBlocking(b.pty.master);
        return "OK\n";
    }
    return "ERR\n";
}

// Reads control clients whose poll entry fired (from fds[k] on) and answers each line;
// drops the ones that closed. Advances k past their entries.
void serveControlClients(std::vector<ControlClient>& controls, const std::vector<pollfd>& fds,
                         size_t& k, std::vector<Bridge>& bridges, const std::string& prefix)
{
    for (size_t c = 0; c < controls.size(); ++c) {
        if (!(fds[k++].revents & (POLLIN | POLLHUP | POLLERR)))
            continue;
        char buf[256];
        ssize_t n = read(controls[c].fd, buf, sizeof buf);
        if (n <= 0) {
            close(controls[c].fd);
            controls[c].fd = -1;
            continue;
        }
        controls[c].input.append(buf, static_cast<size_t>(n));
        size_t nl;
        while ((nl = controls[c].input.find('\n')) != std::string::npos) {
            std::string line = controls[c].input.substr(0, nl);
            controls[c].input.erase(0, nl + 1);
            std::string reply = answerControl(line, bridges, prefix);
            (void)!write(controls[c].fd, reply.data(), reply.size());
        }
    }
    std::vector<ControlClient> open;
    for (ControlClient& c : controls)
        if (c.fd >= 0)
            open.push_back(c);
    controls.swap(open);
}

// Moves one bridge's bytes: a new test connection replaces the old one, the pty's bytes go
// to the test and the test's to the pty.
void relayBridge(Bridge& b, short acceptEv, short lineEv, short testEv)
{
    if (acceptEv & POLLIN) {
        int fd = accept4(b.listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd >= 0) {
            if (b.client >= 0)
                close(b.client);
            setNonBlocking(fd);
            int one = 1;
            setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            b.client = fd;
            testEv = 0;  // the poll entry was for the old client
        }
    }
    if (b.pty.master >= 0) {
        if (lineEv & POLLIN)
            pull(b.pty.master, b.toTest);
        if (lineEv & POLLOUT)
            push(b.pty.master, b.toLine);
    }
    if (b.client >= 0) {
        if (testEv & (POLLIN | POLLHUP)) {
            if (!pull(b.client, b.toLine)) {
                close(b.client);
                b.client = -1;
            }
        }
        if (b.client >= 0 && (testEv & POLLOUT))
            push(b.client, b.toTest);
    }
    if (b.pty.master < 0)
        b.toLine.clear();
}

// Relays until the test ends (passing SIGINT/SIGTERM on to it); returns its wait status.
int relayUntilTestEnds(pid_t child, int control, std::vector<Bridge>& bridges,
                       const std::string& prefix)
{
    std::vector<ControlClient> controls;
    int status = 0;
    for (;;) {
        if (gStopSignal) {
            kill(child, SIGTERM);
            gStopSignal = 0;
        }
        if (waitpid(child, &status, WNOHANG) == child)
            break;
        std::vector<pollfd> fds = pollSet(control, controls, bridges);
        if (poll(fds.data(), fds.size(), 50) < 0 && errno != EINTR)
            break;
        size_t k = 0;
        const bool newControl = fds[k++].revents & POLLIN;
        serveControlClients(controls, fds, k, bridges, prefix);
        for (Bridge& b : bridges) {
            short acceptEv = fds[k++].revents;
            short lineEv = fds[k++].revents;
            short testEv = fds[k++].revents;
            relayBridge(b, acceptEv, lineEv, testEv);
        }
        // Only now: a client taken before the others are served would have no entry in this
        // round's poll set and shift every entry after it.
        if (newControl) {
            int fd = accept4(control, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0)
                controls.push_back({fd, {}});
        }
    }
    for (ControlClient& c : controls)
        close(c.fd);
    return status;
}

int exitCodeOf(int status)
{
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 1);
}

}  // namespace

int main(int argc, char** argv)
{
    const BridgeArguments args = parseArguments(argc, argv);
    const std::string prefix = currentWinePrefix();
    std::vector<Bridge> bridges(static_cast<size_t>(args.ports));
    int controlPort = 0;
    int control = listenLoopback(controlPort);
    if (control < 0) {
        std::perror("ptybridge: control socket");
        return 2;
    }
    if (!openBridges(prefix, args.firstCom, bridges)) {
        closeBridges(bridges);
        return 2;
    }
    setenv("PELORIN_PORTS", std::to_string(args.ports).c_str(), 1);
    setenv("PELORIN_CONTROL", std::to_string(controlPort).c_str(), 1);

    signal(SIGINT, onSignal);
    signal(SIGTERM, onSignal);
    signal(SIGPIPE, SIG_IGN);

    pid_t child = startTest(args.command);
    if (child < 0) {
        std::perror("ptybridge: fork");
        closeBridges(bridges);
        return 2;
    }
    int status = relayUntilTestEnds(child, control, bridges, prefix);
    closeBridges(bridges);
    close(control);
    return exitCodeOf(status);
}
