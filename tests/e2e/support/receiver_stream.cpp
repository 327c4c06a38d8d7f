#include "receiver_stream.h"

#include <windows.h>

#include <cstdio>

#include "e2e_files.h"

std::string batchTime(unsigned second)
{
    const unsigned s = second % 86400;
    char text[16];
    std::snprintf(text, sizeof text, "%02u%02u%02u.00", s / 3600, s / 60 % 60, s % 60);
    return text;
}

std::string nmeaBatch(unsigned second)
{
    const std::string time = batchTime(second);
    std::string batch;
    batch += nmeaSentence("GPGGA," + time + ",4807.0380,N,01131.0000,E,1,08,0.9,545.4,M,46.9,M,,");
    batch += nmeaSentence("GPGSA,A,3,04,05,09,12,24,25,29,31,,,,,1.8,0.9,1.5");
    batch += nmeaSentence("GPGSV,3,1,11,04,64,284,45,05,33,213,41,09,18,048,38,12,77,118,47");
    batch += nmeaSentence("GPGSV,3,2,11,24,22,310,40,25,49,096,44,29,11,160,33,31,05,258,30");
    batch += nmeaSentence("GPGSV,3,3,11,02,03,020,00,14,07,330,00,21,01,120,00");
    batch +=
        nmeaSentence("GPRMC," + time + ",A,4807.0380,N,01131.0000,E,022.4,084.4,241226,003.1,W");
    batch += nmeaSentence("GPVTG,084.4,T,087.5,M,022.4,N,041.5,K");
    return batch;
}

ReceiverStream::ReceiverStream(VirtualReceiver& device, unsigned pauseMs, unsigned firstSecond,
                               unsigned bytesPerSecond)
    : device_(device), pauseMs_(pauseMs), bytesPerSecond_(bytesPerSecond), second_(firstSecond),
      sent_(firstSecond)
{
    thread_ = std::thread([this] {
        const DWORD start = GetTickCount();
        // A flood sends a long block of batches per call, so the line, not this loop, is the limit.
        while (!stop_.load()) {
            std::string block;
            const int batches = pauseMs_ == 0 && bytesPerSecond_ == 0 ? 16 : 1;
            for (int i = 0; i < batches; ++i)
                block += nmeaBatch(second_.fetch_add(1) + 1);
            if (sendBlock(block))
                sent_ = second_.load();
            if (pauseMs_ != 0)
                Sleep(pauseMs_);
            // A paced flood waits until the bytes sent so far are due.
            while (bytesPerSecond_ != 0 && !stop_.load() &&
                   (GetTickCount() - start) * static_cast<unsigned long long>(bytesPerSecond_) <
                       bytes_.load() * 1000)
                Sleep(5);
        }
    });
}

// Never blocks for long: a program that stopped reading must not keep stop() waiting on a
// full line. A block begun is finished for up to kFinishMs after stop(), so the line is not
// left with half a sentence.
bool ReceiverStream::sendBlock(const std::string& block)
{
    constexpr DWORD kFinishMs = 2000;
    size_t done = 0;
    DWORD stopSeen = 0;
    while (done < block.size()) {
        if (stop_.load()) {
            if (stopSeen == 0)
                stopSeen = GetTickCount() | 1;
            else if (GetTickCount() - stopSeen >= kFinishMs)
                return false;
        }
        const size_t n = device_.sendWithin(block.data() + done, block.size() - done, 200);
        bytes_ += n;
        done += n;
        if (n == 0)
            Sleep(20);  // the device is unplugged (what it sends goes nowhere) or the line is full
    }
    return true;
}

ReceiverStream::~ReceiverStream()
{
    stop();
}

void ReceiverStream::stop()
{
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
}
