// Runs the simulator binary on a pty of its own (--no-link) and plays the program's side:
// at the receiver's rate it must read valid sentences, at any other rate only garbage, and
// the commands it sends must be obeyed (and logged).
#include "stream_checker.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <fstream>
#include <poll.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

class SimProcess {
public:
    explicit SimProcess(std::vector<std::string> args)
    {
        int out[2], in[2];
        if (pipe(out) != 0)
            return;
        if (pipe(in) != 0) {
            close(out[0]);
            close(out[1]);
            return;
        }
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], 1);
            dup2(in[0], 0);
            close(out[0]);
            close(out[1]);
            close(in[0]);
            close(in[1]);
            std::vector<char*> argv;
            static std::string path = RECEIVER_SIM_PATH;
            argv.push_back(path.data());
            for (auto& a : args)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(path.c_str(), argv.data());
            _exit(127);
        }
        close(out[1]);
        close(in[0]);
        stdout_ = out[0];
        stdin_ = in[1];
    }

    ~SimProcess()
    {
        if (pid_ > 0 && !reaped_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (stdout_ >= 0)
            close(stdout_);
        if (stdin_ >= 0)
            close(stdin_);
    }

    // Writes a line to the simulator's stdin.
    bool tell(const std::string& line)
    {
        std::string text = line + "\n";
        return write(stdin_, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    }

    // Reads stdout up to the first newline (the pty path), within a few seconds.
    std::string firstLine()
    {
        std::string line;
        char c;
        while (line.size() < 200) {
            pollfd p{stdout_, POLLIN, 0};
            if (poll(&p, 1, 5000) <= 0 || read(stdout_, &c, 1) != 1)
                break;
            if (c == '\n')
                return line;
            line += c;
        }
        return "";
    }

    int signal(int number)
    {
        return kill(pid_, number);
    }

    // Ends the simulator with SIGTERM; returns its exit status and the rest of its stdout.
    int stop(std::string& rest)
    {
        kill(pid_, SIGTERM);
        int status = -1;
        for (int i = 0; i < 300; ++i) {
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                reaped_ = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        char buf[4096];
        ssize_t n;
        fcntl(stdout_, F_SETFL, O_NONBLOCK);
        while ((n = read(stdout_, buf, sizeof buf)) > 0)
            rest.append(buf, static_cast<size_t>(n));
        return reaped_ && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
    int stdout_ = -1;
    int stdin_ = -1;
    bool reaped_ = false;
};

speed_t speedOf(unsigned baud)
{
    switch (baud) {
    case 4800:
        return B4800;
    case 9600:
        return B9600;
    case 19200:
        return B19200;
    case 38400:
        return B38400;
    default:
        return B57600;
    }
}

void setRate(int fd, unsigned baud)
{
    termios t{};
    tcgetattr(fd, &t);
    cfmakeraw(&t);
    cfsetispeed(&t, speedOf(baud));
    cfsetospeed(&t, speedOf(baud));
    tcsetattr(fd, TCSANOW, &t);
    // Let the simulator notice, then drop what it sent before.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    tcflush(fd, TCIFLUSH);
}

std::vector<uint8_t> readFor(int fd, double seconds)
{
    std::vector<uint8_t> all;
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 20) > 0) {
            uint8_t buf[4096];
            ssize_t n = read(fd, buf, sizeof buf);
            if (n > 0)
                all.insert(all.end(), buf, buf + n);
        }
    }
    return all;
}

void send(int fd, const char* body)
{
    unsigned char sum = 0;
    for (const char* p = body; *p; ++p)
        sum ^= static_cast<unsigned char>(*p);
    char line[120];
    int n = std::snprintf(line, sizeof line, "$%s*%02x\r\n", body, sum);
    ASSERT_EQ(write(fd, line, static_cast<size_t>(n)), n);
}

}  // namespace

// The whole line: data at the right rate (paced like a 9600 UART), noise at a wrong one,
// a command sent at a wrong rate unheard, one sent at the right rate obeyed and logged.
TEST(ReceiverSimEndToEnd, RightRateGivesDataWrongRateGivesNoise)
{
    char dir[] = "/tmp/receiver-sim-e2e-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    std::string log = std::string(dir) + "/received.log";
    SimProcess sim({"--no-link", "--baud", "9600", "--ttff", "1,1,1,1", "--log", log, "--status",
                    "--duration", "30"});
    std::string path = sim.firstLine();
    ASSERT_EQ(path.rfind("/dev/", 0), 0u) << path;
    int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(fd, 0) << path << ": " << std::strerror(errno);

    setRate(fd, 9600);
    auto good = readFor(fd, 3.2);
    auto lines = check::validSentences(good);
    int gga = 0;
    for (auto& l : lines)
        gga += l.rfind("$GPGGA,", 0) == 0 ? 1 : 0;
    EXPECT_GE(gga, 2) << std::string(good.begin(), good.end());
    EXPECT_LE(good.size(), 4u * 960) << "9600 baud carries 960 bytes a second";

    setRate(fd, 19200);
    send(fd, "PMTK103");  // heard as garbage by a receiver at 9600
    auto noise = readFor(fd, 2.5);
    EXPECT_GT(noise.size(), 100u) << "the line is not silent at the wrong rate";
    EXPECT_TRUE(check::validSentences(noise).empty());

    setRate(fd, 9600);
    send(fd, "PSRF100,0,9600,8,1,0");  // to SiRF binary at the same rate
    auto binary = readFor(fd, 3.0);
    auto frames = check::validFrames(binary);
    bool navigation = false;
    for (auto& f : frames)
        navigation |= f[0] == 2 && f.size() == 41;
    EXPECT_TRUE(navigation) << frames.size() << " frames";

    close(fd);
    std::string status;
    EXPECT_EQ(sim.stop(status), 0) << "ends cleanly on SIGTERM";
    // The last status line counts the one command the receiver could hear.
    while (!status.empty() && status.back() == '\n')
        status.pop_back();
    std::string lastLine = status.substr(status.rfind('\n') + 1);
    EXPECT_NE(lastLine.find("protocol=SiRF rate=9600"), std::string::npos) << lastLine;
    EXPECT_NE(lastLine.find("commands=1 last=$PSRF100"), std::string::npos) << lastLine;

    std::ifstream in(log, std::ios::binary);
    std::string logged((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(logged.find("$PMTK103*30\r\n"), std::string::npos)
        << "raw bytes are logged whatever the rate";
    EXPECT_NE(logged.find("$PSRF100,0,9600,8,1,0*"), std::string::npos);
    std::remove(log.c_str());
    rmdir(dir);
}

// --replay sends a capture at the line rate, again and again with --loop.
TEST(ReceiverSimEndToEnd, ReplaysACapture)
{
    char dir[] = "/tmp/receiver-sim-replay-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    std::string capture = std::string(dir) + "/capture.nmea";
    {
        std::ofstream out(capture, std::ios::binary);
        out << "$GPGGA,123519.000,4807.0380,N,01131.0000,E,1,08,0.9,545.4,M,46.9,M,,*59\r\n";
    }
    SimProcess sim(
        {"--no-link", "--baud", "4800", "--replay", capture, "--loop", "--duration", "20"});
    std::string path = sim.firstLine();
    int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(fd, 0) << path;
    setRate(fd, 4800);
    auto got = readFor(fd, 2.5);
    auto lines = check::validSentences(got);
    EXPECT_GE(lines.size(), 5u);
    for (auto& l : lines)
        EXPECT_EQ(l, "$GPGGA,123519.000,4807.0380,N,01131.0000,E,1,08,0.9,545.4,M,46.9,M,,*59\r\n");
    EXPECT_LE(got.size(), 3u * 480);
    close(fd);
    std::string rest;
    EXPECT_EQ(sim.stop(rest), 0);
    std::remove(capture.c_str());
    rmdir(dir);
}

// Linked into a prefix it takes the lowest free COM number from 20 (or the one asked for),
// says so, and removes its link when it ends.
TEST(ReceiverSimEndToEnd, LinksAsComPortAndCleansUp)
{
    char prefix[] = "/tmp/receiver-sim-prefix-XXXXXX";
    ASSERT_NE(mkdtemp(prefix), nullptr);
    std::string dosdevices = std::string(prefix) + "/dosdevices";
    ASSERT_EQ(mkdir(dosdevices.c_str(), 0755), 0);
    ASSERT_EQ(symlink("/dev/null", (dosdevices + "/com20").c_str()), 0);  // taken by someone else
    setenv("WINEPREFIX", prefix, 1);
    struct Case {
        std::vector<std::string> args;
        std::string com;
    } cases[] = {{{"--duration", "20"}, "COM21"}, {{"--com", "7", "--duration", "20"}, "COM7"}};
    for (const Case& c : cases) {
        SimProcess sim(c.args);
        std::string line = sim.firstLine();
        ASSERT_EQ(line.rfind(c.com + " /dev/", 0), 0u) << line;
        std::string link = dosdevices + "/com" + c.com.substr(3);
        char target[256] = {};
        ASSERT_GT(readlink(link.c_str(), target, sizeof target - 1), 0) << link;
        EXPECT_EQ(line.substr(c.com.size() + 1), target);
        std::string rest;
        EXPECT_EQ(sim.stop(rest), 0);
        EXPECT_NE(access(link.c_str(), F_OK), 0) << "link removed: " << link;
    }
    unsetenv("WINEPREFIX");
    unlink((dosdevices + "/com20").c_str());
    rmdir(dosdevices.c_str());
    rmdir(prefix);
}

// SIGUSR1 blocks the signal (the fix is lost) and a second one unblocks it (the fix returns
// after the hot start's time).
TEST(ReceiverSimEndToEnd, SigusrOneTogglesTheFix)
{
    SimProcess sim({"--no-link", "--baud", "38400", "--ttff", "1,1,1,1", "--duration", "30"});
    std::string path = sim.firstLine();
    int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(fd, 0) << path;
    setRate(fd, 38400);
    auto qualities = [&](double seconds) {
        std::string q;
        for (auto& l : check::validSentences(readFor(fd, seconds)))
            if (l.rfind("$GPGGA,", 0) == 0)
                q += check::fieldsOf(l)[6];
        return q;
    };
    std::string before = qualities(2.2);
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(before.back(), '1') << before;
    ASSERT_EQ(sim.signal(SIGUSR1), 0);
    std::string blocked = qualities(2.2);
    EXPECT_NE(blocked.find('0'), std::string::npos) << blocked;
    EXPECT_EQ(blocked.back(), '0') << blocked;
    ASSERT_EQ(sim.signal(SIGUSR1), 0);
    std::string after = qualities(3.2);
    EXPECT_EQ(after.back(), '1') << after;
    close(fd);
    std::string rest;
    EXPECT_EQ(sim.stop(rest), 0);
}

// A receiver that forgets its setting on a power cycle: switched to SiRF 38400, replugged by
// SIGUSR2 or by "replug" on stdin, it speaks NMEA at 9600 again; the status line says so.
TEST(ReceiverSimEndToEnd, ReplugFallsBackToPowerOnSetting)
{
    for (bool bySignal : {true, false}) {
        SimProcess sim({"--no-link", "--baud", "9600", "--ttff", "1,1,1,1", "--fault",
                        "forget-on-replug", "--stdin-control", "--status", "--duration", "30"});
        std::string path = sim.firstLine();
        int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        ASSERT_GE(fd, 0) << path;
        setRate(fd, 9600);
        send(fd, "PSRF100,0,38400,8,1,0");
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        setRate(fd, 38400);
        EXPECT_FALSE(check::validFrames(readFor(fd, 2.2)).empty()) << "switched to SiRF 38400";
        if (bySignal)
            ASSERT_EQ(sim.signal(SIGUSR2), 0);
        else
            ASSERT_TRUE(sim.tell("replug"));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        setRate(fd, 9600);
        auto lines = check::validSentences(readFor(fd, 2.2));
        EXPECT_FALSE(lines.empty()) << (bySignal ? "SIGUSR2" : "stdin");
        close(fd);
        std::string status;
        EXPECT_EQ(sim.stop(status), 0);
        EXPECT_NE(status.find("switch=replug-default faults=forget-on-replug | replugged: back to "
                              "its power-on NMEA 9600"),
                  std::string::npos)
            << status;
    }
}

// A cold start with the acquisition model: the status line reports the kind, the planned
// time and, once it came, the time to the first fix within the configured range.
TEST(ReceiverSimEndToEnd, StatusReportsTheTimeToFix)
{
    SimProcess sim({"--no-link", "--baud", "38400", "--ttff", "1,2,20-30,40", "--time-scale", "0.1",
                    "--status", "--duration", "30"});
    std::string path = sim.firstLine();
    int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(fd, 0) << path;
    setRate(fd, 38400);
    readFor(fd, 1.2);
    send(fd, "PMTK103");
    readFor(fd, 5.5);
    close(fd);
    std::string status;
    EXPECT_EQ(sim.stop(status), 0);
    size_t at = status.rfind("restart=cold first-fix=");
    ASSERT_NE(at, std::string::npos) << status;
    double fix = std::atof(status.c_str() + at + std::strlen("restart=cold first-fix="));
    // Drawn in 2-3 s, seen at the next whole-second epoch.
    EXPECT_GE(fix, 2.0) << status;
    EXPECT_LE(fix, 4.0) << status;
    EXPECT_NE(status.find(" planned="), std::string::npos) << status;
    EXPECT_NE(status.find("| Cold start: fix in "), std::string::npos) << status;
}

namespace {

int connectLoopback(int port)
{
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        close(fd);
        return -1;
    }
    fcntl(fd, F_SETFL, O_NONBLOCK);
    return fd;
}

size_t ggaCount(const std::vector<uint8_t>& bytes)
{
    size_t n = 0;
    for (auto& l : check::validSentences(bytes))
        n += l.rfind("$GPGGA,", 0) == 0 ? 1 : 0;
    return n;
}

}  // namespace

// --tcp: two clients get the receiver's sentences, one leaves and the other goes on, a
// command sent over the connection is obeyed for everyone, a late client joins in.
TEST(ReceiverSimEndToEnd, ServesTcpClients)
{
    SimProcess sim({"--tcp", "0", "--baud", "38400", "--status", "--duration", "30"});
    std::string line = sim.firstLine();
    ASSERT_EQ(line.rfind("TCP 127.0.0.1:", 0), 0u) << line;
    int port = std::atoi(line.c_str() + std::strlen("TCP 127.0.0.1:"));
    int a = connectLoopback(port), b = connectLoopback(port);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    EXPECT_GE(ggaCount(readFor(a, 2.2)), 2u);
    EXPECT_GE(ggaCount(readFor(b, 0.1)), 2u) << "the second client had the same";
    close(a);
    EXPECT_GE(ggaCount(readFor(b, 2.2)), 2u) << "a client leaving stops nothing";

    send(b, "PSRF100,0,38400,8,1,0");
    readFor(b, 0.5);
    int c = connectLoopback(port);
    ASSERT_GE(c, 0);
    auto late = readFor(c, 2.2);
    EXPECT_FALSE(check::validFrames(late).empty()) << "switched to SiRF by the command";
    EXPECT_TRUE(check::validSentences(late).empty());
    EXPECT_FALSE(check::validFrames(readFor(b, 0.1)).empty());
    close(b);
    close(c);
    std::string status;
    EXPECT_EQ(sim.stop(status), 0);
    EXPECT_NE(status.find("protocol=SiRF rate=38400 program=38400 data"), std::string::npos)
        << status;
    EXPECT_NE(status.find(" clients=2 "), std::string::npos) << status;
}

// An address it cannot listen on ends the simulator at once with the reason.
TEST(ReceiverSimEndToEnd, TcpAddressRefused)
{
    SimProcess sim({"--tcp", "0", "--tcp-bind", "192.0.2.1", "--duration", "10"});
    EXPECT_EQ(sim.firstLine(), "");
    std::string rest;
    EXPECT_EQ(sim.stop(rest), 1);
}
