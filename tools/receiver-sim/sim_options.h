// Command line of receiver-sim.
#pragma once

#include "receiver_engine.h"

#include <string>

struct SimOptions {
    ReceiverSettings receiver;
    bool startTimeGiven = false;  // else the receiver runs on this machine's UTC
    int comNumber = 0;            // 0 = the lowest free from 20
    bool noLink = false;
    std::string replayFile;
    bool loop = false;
    std::string logFile;
    bool status = false;
    double duration = 0;        // seconds; 0 = until a signal
    bool stdinControl = false;  // obey "replug" and "signal" lines on stdin
    double ttffSpreadPercent = 0;
    int tcpPort = -1;  // serve on TCP instead of a pty; 0 = any free port
    std::string tcpBind = "127.0.0.1";
    size_t writeChunk = 0;  // bytes per write; 0 = whatever is due, every couple of ms
    bool help = false;
};

extern const char* const kUsage;

// Fills options from argv; false with a message in error for a bad command line.
bool parseOptions(int argc, char** argv, SimOptions& options, std::string& error);
