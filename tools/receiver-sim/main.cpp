// receiver-sim: a GPS receiver on a virtual serial line or a TCP port (see --help).
//
// One thread, one loop: read what the program sent, obey it, once a second queue the
// receiver's output, and let the pacer hand bytes to the pty (or the TCP clients) at the
// line rate. The
// program's rate (tcgetattr on the pty) is compared with the receiver's on every turn;
// while they differ both directions go through the UART resampler and turn to garbage.
#include "command_reader.h"
#include "line_noise.h"
#include "line_pacer.h"
#include "ptylink.h"
#include "receiver_engine.h"
#include "sim_options.h"
#include "tcp_server.h"

#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <map>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#include <string>
#include <vector>

namespace {

volatile sig_atomic_t gStop = 0;
volatile sig_atomic_t gToggleSignal = 0;
volatile sig_atomic_t gReplug = 0;

void onStop(int)
{
    gStop = 1;
}
void onToggle(int)
{
    gToggleSignal = 1;
}
void onReplug(int)
{
    gReplug = 1;
}

int64_t monotonicNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

const char* protocolName(LineProtocol p)
{
    return p == LineProtocol::Nmea ? "NMEA" : "SiRF";
}

class Simulator {
public:
    // Serves either a pty (link) or TCP clients (server), whichever is given.
    Simulator(const SimOptions& options, PtyLink* link, TcpServer* server,
              std::vector<uint8_t> replay)
        : options_(options), link_(link), server_(server), engine_(options.receiver),
          replay_(std::move(replay))
    {}

    int run(double startFraction);

private:
    void receive(double now);
    void hear(CommandReader& reader, const uint8_t* bytes, size_t length, double now);
    void log(const uint8_t* bytes, size_t length);
    uint32_t programRate() const;
    void queue(const uint8_t* bytes, size_t length, int64_t nowNs);
    void queueSecond(double now, int64_t nowNs);
    void send(int64_t nowNs);
    void dropUnreadBacklog();
    void printStatus(double now);
    void readControl(double now);
    void replug(double now);

    const SimOptions& options_;
    PtyLink* link_;
    TcpServer* server_;
    ReceiverEngine engine_;
    CommandReader reader_;                             // the pty's
    std::map<uint64_t, CommandReader> clientReaders_;  // each TCP client's own
    LinePacer pacer_;
    std::vector<uint8_t> replay_;
    size_t replayPos_ = 0;
    int logFd_ = -1;
    uint32_t programBaud_ = 0;
    uint32_t lastLineBaud_ = 0;
    size_t lastSecondBytes_ = 0;  // what the previous second put on the line
    bool controlOpen_ = false;    // stdin still read for control lines
    std::string control_;
    uint8_t scratch_[16384];
    uint8_t noisy_[LinePacer::kCapacity];
    // --write-chunk: bytes due but held until a whole chunk (or the end of the burst) is.
    uint8_t held_[8192];
    size_t heldCount_ = 0;
    void writeLine(const uint8_t* bytes, size_t length);
    void clearLine()
    {
        pacer_.clear();
        heldCount_ = 0;
    }
};

bool ratesMatch(uint32_t program, uint32_t receiver)
{
    return program == receiver;
}

void Simulator::queue(const uint8_t* bytes, size_t length, int64_t nowNs)
{
    if (length == 0)
        return;
    if (ratesMatch(programBaud_, engine_.baud())) {
        pacer_.push(bytes, length, nowNs);
        lastSecondBytes_ += length;
        return;
    }
    size_t n = resampleBurst(bytes, length, engine_.baud(), programBaud_, noisy_, sizeof noisy_);
    pacer_.push(noisy_, n, nowNs);
    lastSecondBytes_ += n;
}

void Simulator::log(const uint8_t* bytes, size_t length)
{
    if (logFd_ < 0)
        return;
    size_t off = 0;
    while (off < length) {
        ssize_t w = write(logFd_, bytes + off, length - off);
        if (w <= 0)
            break;
        off += static_cast<size_t>(w);
    }
}

// What the receiver makes of bytes from the program: commands obeyed, answers queued.
void Simulator::hear(CommandReader& reader, const uint8_t* bytes, size_t length, double now)
{
    log(bytes, length);
    const uint8_t* heard = bytes;
    size_t heardLength = length;
    uint8_t garbled[4096];
    if (!ratesMatch(programBaud_, engine_.baud())) {
        heardLength = resampleBurst(bytes, heardLength, programBaud_, engine_.baud(), garbled,
                                    sizeof garbled);
        heard = garbled;
    }
    ReceiverCommand commands[32];
    int64_t nowNs = monotonicNs();
    // A burst of more commands than there is room for is read in turns: none is dropped.
    for (size_t offset = 0; offset < heardLength;) {
        size_t used = 0;
        size_t count = reader.feed(heard + offset, heardLength - offset, commands, 32, &used);
        offset += used;
        for (size_t i = 0; i < count; ++i) {
            uint8_t answer[512];
            size_t answerLength = engine_.handle(commands[i], now, answer, sizeof answer);
            if (engine_.lineChangePending() && answerLength == 0)
                clearLine();  // nothing to confirm: the UART is reprogrammed at once
            if (replay_.empty())
                queue(answer, answerLength, nowNs);
        }
    }
}

void Simulator::receive(double now)
{
    if (server_) {
        server_->service([&](uint64_t client, const uint8_t* bytes,
                             size_t length) { hear(clientReaders_[client], bytes, length, now); },
                         [&](uint64_t client) { clientReaders_.erase(client); });
        return;
    }
    uint8_t buf[4096];
    for (;;) {
        ssize_t n = read(link_->master, buf, sizeof buf);
        if (n <= 0)
            return;
        hear(reader_, buf, static_cast<size_t>(n), now);
    }
}

// The rate the program's end is set to. Over TCP there is no UART at the program's end:
// it always hears the receiver as sent.
uint32_t Simulator::programRate() const
{
    return link_ ? static_cast<uint32_t>(ptyLineBaud(*link_)) : engine_.baud();
}

void Simulator::queueSecond(double now, int64_t nowNs)
{
    if (replay_.empty()) {
        size_t n = engine_.secondOutput(now, scratch_, sizeof scratch_);
        queue(scratch_, n, nowNs);
        return;
    }
    engine_.snapshot(now);
    // One second's worth of the capture at the line rate.
    size_t want = engine_.baud() / 10;
    size_t n = 0;
    while (n < want && n < sizeof scratch_) {
        if (replayPos_ >= replay_.size()) {
            if (!options_.loop)
                break;
            replayPos_ = 0;
        }
        scratch_[n++] = replay_[replayPos_++];
    }
    queue(scratch_, n, nowNs);
}

// Bytes written to a line nobody reads are gone on a real wire; a pty would keep them and
// hand a program that opens the port seconds of stale data. Keep at most a second's worth.
void Simulator::dropUnreadBacklog()
{
    if (!link_)
        return;
    int unread = 0;
    if (ioctl(link_->slave, FIONREAD, &unread) == 0 &&
        unread > static_cast<int>(lastSecondBytes_) + 64)
        tcflush(link_->slave, TCIFLUSH);
}

void Simulator::send(int64_t nowNs)
{
    uint32_t pace = programBaud_ ? programBaud_ : engine_.baud();
    const size_t chunk = options_.writeChunk;
    if (chunk == 0) {
        uint8_t out[4096];
        writeLine(out, pacer_.take(nowNs, pace, out, sizeof out));
        return;
    }
    heldCount_ += pacer_.take(nowNs, pace, held_ + heldCount_, sizeof held_ - heldCount_);
    size_t start = 0;
    while (heldCount_ - start >= chunk || (heldCount_ > start && pacer_.pending() == 0)) {
        const size_t n = heldCount_ - start < chunk ? heldCount_ - start : chunk;
        writeLine(held_ + start, n);
        start += n;
    }
    std::memmove(held_, held_ + start, heldCount_ - start);
    heldCount_ -= start;
}

void Simulator::writeLine(const uint8_t* bytes, size_t length)
{
    if (length == 0)
        return;
    if (server_) {
        server_->broadcast(bytes, length);
        return;
    }
    ssize_t w = ::write(link_->master, bytes, length);
    (void)w;  // a full line loses bytes, as a UART with nobody reading does
}

void Simulator::replug(double now)
{
    clearLine();  // what was on its way died with the power
    engine_.replug(now);
    lastLineBaud_ = engine_.baud();
}

void Simulator::readControl(double now)
{
    char buf[256];
    ssize_t n = read(0, buf, sizeof buf);
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
        controlOpen_ = false;
        return;
    }
    if (n < 0)
        return;
    control_.append(buf, static_cast<size_t>(n));
    size_t nl;
    while ((nl = control_.find('\n')) != std::string::npos) {
        std::string line = control_.substr(0, nl);
        control_.erase(0, nl + 1);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
            line.pop_back();
        if (line == "replug")
            replug(now);
        else if (line == "signal")
            engine_.toggleSignalBlocked(now);
        else if (!line.empty())
            std::fprintf(stderr, "receiver-sim: unknown control line \"%s\"\n", line.c_str());
    }
    if (control_.size() > 4096)  // no line end in sight: not a control stream
        control_.clear();
}

std::string faultNames(const SwitchFaults& f)
{
    std::string names;
    auto add = [&](const std::string& name) {
        names += (names.empty() ? "" : ",") + name;
    };
    if (f.ignoreSwitch)
        add("ignore-switch");
    if (f.baudOnly)
        add("baud-only");
    if (f.delaySeconds > 0) {
        char delay[32];
        std::snprintf(delay, sizeof delay, "delay=%g", f.delaySeconds);
        add(delay);
    }
    if (f.garbageAfterSwitch)
        add("garbage");
    if (f.forgetOnReplug)
        add("forget-on-replug");
    return names;
}

void Simulator::printStatus(double now)
{
    bool match = ratesMatch(programBaud_, engine_.baud());
    char line[512];
    std::snprintf(line, sizeof line,
                  "t=%.0f protocol=%s rate=%lu program=%lu %s fix=%s satellites=%d/%d "
                  "commands=%lu last=%s ignored=%lu bad-checksum=%lu%s",
                  now, protocolName(engine_.protocol()), static_cast<unsigned long>(engine_.baud()),
                  static_cast<unsigned long>(programBaud_), match ? "data" : "noise",
                  engine_.fixValid() ? "yes" : "no", engine_.satellitesUsed(),
                  engine_.satellitesInView(), engine_.commandsSeen(), engine_.lastCommand(),
                  engine_.commandsIgnored(), reader_.badChecksums(),
                  engine_.signalBlocked() ? " signal=blocked" : "");
    std::string text = line;
    if (server_)
        text += " clients=" + std::to_string(server_->clientCount());
    // Switches, faults and restarts only once they exist, so a plain run's line is unchanged.
    const SwitchFaults& faults = options_.receiver.faults;
    if (faults.any() || std::strcmp(engine_.switchState(), "-") != 0)
        text += std::string(" switch=") + engine_.switchState();
    if (faults.any())
        text += " faults=" + faultNames(faults);
    RestartKind kind;
    double planned, fixAfter, fix3dAfter;
    if (engine_.restartReport(kind, planned, fixAfter, fix3dAfter)) {
        static const char* const kinds[] = {"hot", "warm", "cold", "factory"};
        char report[160];
        auto seconds = [](double t) {
            char b[24];
            if (t < 0)
                std::snprintf(b, sizeof b, "-");
            else
                std::snprintf(b, sizeof b, "%.1f", t);
            return std::string(b);
        };
        std::snprintf(report, sizeof report, " restart=%s first-fix=%s fix-3d=%s",
                      kinds[static_cast<int>(kind)], seconds(fixAfter).c_str(),
                      seconds(fix3dAfter).c_str());
        text += report;
        if (options_.receiver.timing.staged)
            text += " planned=" + seconds(planned);
    }
    if (*engine_.lastEvent())
        text += std::string(" | ") + engine_.lastEvent();
    std::printf("%s\n", text.c_str());
    std::fflush(stdout);
}

int Simulator::run(double startFraction)
{
    if (!options_.logFile.empty()) {
        logFd_ = open(options_.logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (logFd_ < 0) {
            std::fprintf(stderr, "receiver-sim: %s: %s\n", options_.logFile.c_str(),
                         std::strerror(errno));
            return 1;
        }
    }
    if (options_.stdinControl) {
        controlOpen_ = true;
        fcntl(0, F_SETFL, fcntl(0, F_GETFL) | O_NONBLOCK);
    }
    const int64_t startNs = monotonicNs();
    auto simTime = [&](int64_t ns) {
        return (ns - startNs) / 1e9 + startFraction;
    };
    double nextTick = std::ceil(startFraction);
    while (!gStop) {
        int64_t nowNs = monotonicNs();
        double now = simTime(nowNs);
        if (options_.duration > 0 && now - startFraction >= options_.duration)
            break;
        if (gToggleSignal) {
            gToggleSignal = 0;
            engine_.toggleSignalBlocked(now);
        }
        if (gReplug) {
            gReplug = 0;
            replug(now);
        }
        if (controlOpen_)
            readControl(now);
        engine_.advance(now);
        uint32_t program = programRate();
        if (program != programBaud_ || engine_.baud() != lastLineBaud_) {
            // The waveform on the wire changed: what was queued is no longer what arrives.
            clearLine();
            programBaud_ = program;
            lastLineBaud_ = engine_.baud();
        }
        receive(now);
        if (engine_.lineChangePending() && pacer_.pending() == 0) {
            engine_.applyLineChange();
            lastLineBaud_ = engine_.baud();
        }
        if (now >= nextTick) {
            dropUnreadBacklog();
            lastSecondBytes_ = 0;
            queueSecond(std::floor(now), nowNs);
            if (options_.status)
                printStatus(std::floor(now));
            nextTick = std::floor(now) + 1;
        }
        send(nowNs);
        // Wake for the next byte time (at most a few ms away) or for input.
        std::vector<pollfd> fds;
        if (server_)
            server_->addPollFds(fds);
        else
            fds.push_back({link_->master, POLLIN, 0});
        int timeoutMs = pacer_.pending() ? 2 : 10;
        poll(fds.data(), fds.size(), timeoutMs);
    }
    if (logFd_ >= 0)
        close(logFd_);
    return 0;
}

bool loadReplay(const std::string& path, std::vector<uint8_t>& bytes)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        bytes.insert(bytes.end(), buf, buf + n);
    std::fclose(f);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    SimOptions options;
    std::string error;
    if (!parseOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "receiver-sim: %s\n%s", error.c_str(), kUsage);
        return 2;
    }
    if (options.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    std::vector<uint8_t> replay;
    if (!options.replayFile.empty() &&
        (!loadReplay(options.replayFile, replay) || replay.empty())) {
        std::fprintf(stderr, "receiver-sim: %s: cannot read or empty\n",
                     options.replayFile.c_str());
        return 1;
    }

    // Run on this machine's UTC, with whole receiver seconds on whole UTC seconds.
    double startFraction = 0;
    if (!options.startTimeGiven) {
        timespec real{};
        clock_gettime(CLOCK_REALTIME, &real);
        options.receiver.startUnixSeconds = real.tv_sec;
        startFraction = real.tv_nsec / 1e9;
    }

    struct sigaction stop {};
    stop.sa_handler = onStop;
    sigaction(SIGINT, &stop, nullptr);
    sigaction(SIGTERM, &stop, nullptr);
    sigaction(SIGHUP, &stop, nullptr);
    struct sigaction toggle {};
    toggle.sa_handler = onToggle;
    sigaction(SIGUSR1, &toggle, nullptr);
    struct sigaction replug {};
    replug.sa_handler = onReplug;
    sigaction(SIGUSR2, &replug, nullptr);
    signal(SIGPIPE, SIG_IGN);

    if (options.tcpPort >= 0) {
        TcpServer server;
        if (!server.listenOn(options.tcpBind, options.tcpPort, error)) {
            std::fprintf(stderr, "receiver-sim: %s\n", error.c_str());
            return 1;
        }
        std::printf("TCP %s\n", server.endpoint().c_str());
        std::fflush(stdout);
        Simulator simulator(options, nullptr, &server, std::move(replay));
        return simulator.run(startFraction);
    }

    PtyLink link;
    bool ok;
    if (options.noLink)
        ok = openLinkedPty("", 0, link, error);
    else if (options.comNumber)
        ok = linkPtyAs(currentWinePrefix(), options.comNumber, link, error);
    else
        ok = openLinkedPty(currentWinePrefix(), 20, link, error);
    if (!ok) {
        std::fprintf(stderr, "receiver-sim: %s\n", error.c_str());
        closeLinkedPty(link);
        return 1;
    }
    fcntl(link.master, F_SETFL, fcntl(link.master, F_GETFL) | O_NONBLOCK);
    if (options.noLink)
        std::printf("%s\n", link.slavePath.c_str());
    else
        std::printf("COM%d %s\n", link.comNumber, link.slavePath.c_str());
    std::fflush(stdout);

    int rc;
    {
        Simulator simulator(options, &link, nullptr, std::move(replay));
        rc = simulator.run(startFraction);
    }
    closeLinkedPty(link);
    return rc;
}
