// The bridge from outside, as a Win32 test under it sees it: the environment names the
// ports, bytes cross between the pty and the data socket both ways, the control socket
// reports the program's rate and pulls and restores the device, and the test's exit
// status comes back as the bridge's.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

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
    return fd;
}

std::string readSome(int fd, size_t want, int timeoutMs = 3000)
{
    std::string got;
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (got.size() < want && std::chrono::steady_clock::now() < end) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 20) > 0) {
            char buf[512];
            ssize_t n = read(fd, buf, sizeof buf);
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR))
                break;
            if (n > 0)
                got.append(buf, static_cast<size_t>(n));
        }
    }
    return got;
}

std::string ask(int control, const std::string& line)
{
    std::string text = line + "\n";
    if (write(control, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
        return "";
    std::string reply;
    while (reply.find('\n') == std::string::npos) {
        std::string part = readSome(control, 1);
        if (part.empty())
            break;
        reply += part;
    }
    return reply;
}

bool exists(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

}  // namespace

TEST(PtyBridge, RelaysControlsAndPassesTheExitStatus)
{
    char dir[] = "/tmp/ptybridge-test-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string prefix = dir, dosdevices = prefix + "/dosdevices";
    ASSERT_EQ(mkdir(dosdevices.c_str(), 0755), 0);
    const std::string envFile = prefix + "/env", stopFile = prefix + "/stop";
    const std::string script = "env > '" + envFile + ".tmp' && mv '" + envFile + ".tmp' '" +
                               envFile + "'; while [ ! -e '" + stopFile +
                               "' ]; do sleep 0.05; done; exit 3";
    pid_t bridge = fork();
    if (bridge == 0) {
        setenv("WINEPREFIX", prefix.c_str(), 1);
        execl(PTYBRIDGE_PATH, "ptybridge", "--ports", "1", "--first-com", "30", "--", "sh", "-c",
              script.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    ASSERT_GT(bridge, 0);
    std::map<std::string, std::string> env;
    for (int i = 0; i < 200 && env.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
        std::ifstream in(envFile);
        for (std::string line; std::getline(in, line);)
            if (line.rfind("PELORIN_", 0) == 0)
                env[line.substr(0, line.find('='))] = line.substr(line.find('=') + 1);
    }
    ASSERT_EQ(env["PELORIN_PORTS"], "1");
    ASSERT_EQ(env["PELORIN_COM1"], "COM30");
    const std::string link = dosdevices + "/com30";
    ASSERT_TRUE(exists(link));

    int pty = open(env["PELORIN_PTY1"].c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(pty, 0) << env["PELORIN_PTY1"];
    termios t{};
    tcgetattr(pty, &t);
    cfmakeraw(&t);
    cfsetispeed(&t, B9600);
    cfsetospeed(&t, B9600);
    tcsetattr(pty, TCSANOW, &t);
    // Both at once, so the bridge takes them in one round (once a round that took a control
    // connection read its other events from the wrong entries and stalled on the control).
    int data = connectLoopback(std::atoi(env["PELORIN_DATA1"].c_str()));
    int control = connectLoopback(std::atoi(env["PELORIN_CONTROL"].c_str()));
    ASSERT_GE(data, 0);
    ASSERT_GE(control, 0);

    // Both directions; the test's side first, since what the line sends before the data
    // connection is taken is lost (as on a wire nobody listens to).
    const std::string toTest = "$PMTK101*32\r\n", toProgram = "$GPGGA,1*00\r\n";
    ASSERT_EQ(write(data, toProgram.data(), toProgram.size()),
              static_cast<ssize_t>(toProgram.size()));
    EXPECT_EQ(readSome(pty, toProgram.size()), toProgram);
    ASSERT_EQ(write(pty, toTest.data(), toTest.size()), static_cast<ssize_t>(toTest.size()));
    EXPECT_EQ(readSome(data, toTest.size()), toTest);

    // The control lines.
    struct Case {
        const char* line;
        const char* reply;
    } before[] = {{"BAUD 1", "9600\n"},
                  {"BAUD 2", "ERR\n"},
                  {"WHAT 1", "ERR\n"},
                  {"PLUG 1", "ERR\n"}};  // already plugged
    for (const Case& c : before)
        EXPECT_EQ(ask(control, c.line), c.reply) << c.line;

    // Bytes of a device at a rate: what the program gets depends on its end's rate when the
    // bridge writes them ("$G" valid, "xx" noise).
    struct AtCase {
        const char* line;
        const char* reply;
        std::string arrives;
    } atRate[] = {{"AT 1 9600 2447 7878", "OK\n", "$G"},
                  {"AT 1 4800 2447 7878", "OK\n", "xx"},
                  {"AT 1 9600 2447", "ERR\n", ""},
                  {"AT 1 9600 24g7 7878", "ERR\n", ""},
                  {"AT 2 9600 24 78", "ERR\n", ""}};
    for (const AtCase& c : atRate) {
        EXPECT_EQ(ask(control, c.line), c.reply) << c.line;
        EXPECT_EQ(readSome(pty, c.arrives.size(), c.arrives.empty() ? 100 : 3000), c.arrives)
            << c.line;
    }
    close(pty);
    EXPECT_EQ(ask(control, "HANGUP 1"), "OK\n");
    EXPECT_FALSE(exists(link)) << "the device vanished";
    EXPECT_EQ(ask(control, "PLUG 1"), "OK\n");
    EXPECT_TRUE(exists(link)) << "back as the same COM name";

    std::ofstream(stopFile).put('\n');
    int status = -1;
    for (int i = 0; i < 200; ++i) {
        if (waitpid(bridge, &status, WNOHANG) == bridge)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    ASSERT_TRUE(WIFEXITED(status)) << "the bridge ends with its test";
    EXPECT_EQ(WEXITSTATUS(status), 3);
    EXPECT_FALSE(exists(link)) << "links removed at the end";
    close(data);
    close(control);
    unlink(envFile.c_str());
    unlink(stopFile.c_str());
    rmdir(dosdevices.c_str());
    rmdir(dir);
}
