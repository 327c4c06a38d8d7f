// The set-up of the end-to-end tests against the ptybridge. A test gets the one virtual
// line its run was given, checked open before the test runs (`device`), the settings that
// start either program on that line, and Pelorin started on it (`startPelorin`), so each
// test only says the rate.
// Header only: the tests link GoogleTest, the support library does not.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "e2e_files.h"
#include "program_faces.h"
#include "virtual_receiver.h"

// Pelorin's INI for the line's port at `baud`, with a SiRF chip as the device type.
inline std::string pelorinIniFor(const VirtualReceiver& line, int baud)
{
    return pelorinIni(line.comNameA(), baud, kDeviceIdSirf);
}

// Orvane's record for the line's port at `baud`, in NMEA.
inline std::string orvaneRecordFor(const VirtualReceiver& line, int32_t baud)
{
    return orvaneRecord(1, L"Serial   " + line.comName() + L":", baud);
}

// `Base` is ::testing::Test, or ::testing::TestWithParam<...> for a table of cases.
template <typename Base = ::testing::Test>
class ReceiverLineFixture : public Base {
protected:
    void SetUp() override
    {
        ASSERT_EQ(VirtualReceiver::portCount(), 1) << "run under the ptybridge with one port";
        ASSERT_TRUE(device.ok()) << "no line to the bridge";
    }

    // Pelorin on the line at `baud`, its INI in a fresh folder named after `tag`, not yet
    // connected; a window that does not appear is a fatal failure.
    void startPelorin(int baud, const wchar_t* tag)
    {
        pelorin = std::make_unique<PelorinSession>(pelorinIniFor(device, baud), tag);
        ASSERT_TRUE(pelorin->up()) << "Pelorin's window did not appear";
    }

    VirtualReceiver device{1};
    std::unique_ptr<PelorinSession> pelorin;
};
