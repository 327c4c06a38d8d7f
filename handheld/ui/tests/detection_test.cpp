// Detection end to end: the receiver speaks only at its own rate and the line carries noise
// at every other; the program starts at 9600 in detect mode, steps its rate every 128
// unrecognised bytes and locks on.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app_state.h"
#include "main_window.h"
#include "orvane_test_support.h"
#include "receiver_side.h"
#include "resource_ids.h"
#include "views.h"
#include "virtual_receiver.h"

namespace {

// What a receiver at another rate looks like on the line: random bytes, among them now and
// then what reads as the start of a SiRF frame claiming a long payload.
std::string lineNoise(uint32_t& seed, size_t count)
{
    std::string noise;
    while (noise.size() < count) {
        seed = seed * 1103515245u + 12345u;
        noise.push_back(static_cast<char>((seed >> 16) & 0xFF));
        if ((seed >> 8) % 97 == 0)
            noise += std::string("\xA0\xA2\x07\xF0", 4);
    }
    return noise;
}

// Plays a receiver that answers only at `speaksAt`; returns the rates the line went through.
// Whether the speech or noise reaches the program is decided as the bytes enter its queue,
// so bytes meant for one rate never arrive after the program has stepped to the next.
std::vector<unsigned long> playReceiver(VirtualReceiver& device, unsigned long speaksAt,
                                        const std::string& speech,
                                        const std::function<bool()>& locked, DWORD timeoutMs)
{
    std::vector<unsigned long> rates;
    uint32_t seed = 7;
    const DWORD start = GetTickCount();
    while (!locked() && GetTickCount() - start < timeoutMs) {
        unsigned long rate = device.lineBaud();
        if (rates.empty() || rates.back() != rate)
            rates.push_back(rate);
        const std::string noise = lineNoise(seed, 64);
        device.sendAtRate(speaksAt, speech, noise);
        pumpFor(60);
    }
    return rates;
}

std::string ratesText(const std::vector<unsigned long>& rates)
{
    std::string text;
    for (unsigned long rate : rates)
        text += std::to_string(rate) + " ";
    return text;
}

}  // namespace

TEST(OrvaneDetection, StepsTheBaudRateUntilTheReceiverIsHeard)
{
    ASSERT_EQ(VirtualReceiver::portCount(), 1);
    VirtualReceiver device;
    ASSERT_TRUE(device.ok());
    answerMessageBoxes();
    OrvaneWindow window(makeTempFolder(L"detection"));
    ASSERT_TRUE(window.ok());
    ASSERT_EQ(protocolMode.load(), ProtocolDetect) << "a new settings file detects";

    usePort(device.comName(), 9600);
    window.command(IDM_CONNECT);
    ASSERT_TRUE(portIsOpen());
    EXPECT_EQ(device.lineBaud(), 9600u);

    const std::string gga =
        nmeaSentence("GPGGA,080000.000,4807.038,N,01131.000,E,1,04,0.9,545.4,M,46.9,M,,");
    std::vector<unsigned long> rates = playReceiver(
        device, 38400, gga, [] { return statusPart(0) == L"NMEA"; }, 30000);
    ASSERT_EQ(statusPart(0), L"NMEA") << "not locked within 30 s; line rates: " << ratesText(rates);
    EXPECT_EQ(protocolMode.load(), ProtocolNmea);
    EXPECT_EQ(device.lineBaud(), 38400u);
    EXPECT_EQ(portBaud.load(), 38400);
    EXPECT_EQ(statusPart(2), L"38400");
    EXPECT_FALSE(toolbarButtonChecked(IDM_DETECT));
    EXPECT_EQ(rates, (std::vector<unsigned long>{9600, 19200, 38400}));
    EXPECT_TRUE(pumpUntil([] { return controlText(navigationControl(12)) == L"08:00:00"; }, 5000));

    // The detection button starts a new hunt; this receiver now speaks SiRF at 57600, the next
    // rate of the table.
    SendMessageW(menuBarWindow(), TB_CHECKBUTTON, IDM_DETECT, TRUE);
    window.command(IDM_DETECT);
    ASSERT_EQ(protocolMode.load(), ProtocolDetect);
    NavDataWire nav;
    nav.x = 6378137;
    nav.satellites = 1;
    nav.prn[0] = 9;
    std::string frames = navDataFrame(nav) + navDataFrame(nav);
    rates = playReceiver(
        device, 57600, frames, [] { return statusPart(0) == L"SiRF"; }, 30000);
    ASSERT_EQ(statusPart(0), L"SiRF") << "not locked within 30 s; line rates: " << ratesText(rates);
    EXPECT_EQ(protocolMode.load(), ProtocolSirf);
    EXPECT_EQ(device.lineBaud(), 57600u);
    EXPECT_EQ(statusPart(2), L"57600");
    EXPECT_FALSE(toolbarButtonChecked(IDM_DETECT));
    EXPECT_EQ(recordedBoxes().size(), 0u);
}
