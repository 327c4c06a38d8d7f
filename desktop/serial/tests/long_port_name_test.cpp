// A port named with six characters (COM256, the highest the port table holds) opens,
// carries bytes both ways and is found by discovery: the device path has room for it.
#include "serial_test_support.h"

#include <gtest/gtest.h>

namespace {

TEST(LongPortName, Com256OpensCarriesBytesAndIsDiscovered)
{
    ASSERT_EQ(VirtualReceiver::portCount(), 1) << "run under ptybridge --ports 1 --first-com 256";
    VirtualReceiver device;
    ASSERT_TRUE(device.ok());
    ASSERT_EQ(device.comName(), L"COM256");

    SerialPort port;
    CallbackRecorder::attach(port);
    CallbackRecorder& recorder = CallbackRecorder::instance();
    ASSERT_TRUE(port.open(settingsFor(device.comName(), 4800)))
        << "error " << port.lastError.load();
    EXPECT_EQ(device.lineBaud(), 4800u);

    const std::string command = "$PSRF101,0,0,0,000,0,0,12,4*10\r\n";
    EXPECT_EQ(port.write(reinterpret_cast<const uint8_t*>(command.data()),
                         static_cast<DWORD>(command.size())),
              command.size());
    EXPECT_EQ(device.receiveCount(command.size(), 5000), command);
    ASSERT_TRUE(device.send("$GPGGA,,,,,,0,00,,,M,,M,,*66\r\n"));
    EXPECT_TRUE(recorder.waitForText("$GPGGA,,,,,,0,00,,,M,,M,,*66\r\n", 5000));
    EXPECT_TRUE(port.close());

    port.enumeratePorts();
    EXPECT_EQ(port.portTable[255].present, 1u);
    EXPECT_EQ(port.portTable[255].portNumber, 256u);
}

}  // namespace
