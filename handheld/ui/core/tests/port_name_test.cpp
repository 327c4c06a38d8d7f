#include "port_name.h"
#include "command_wait.h"

#include <gtest/gtest.h>

#include <string>

// The device name is what follows the three blanks, however many digits the port has.
TEST(PortName, DeviceNameFollowsTheThreeBlanks)
{
    struct Case {
        std::u16string portText;
        std::u16string deviceName;
    };
    const Case cases[] = {
        {u"Serial   COM1:", u"COM1:"},
        {u"Serial   COM9:", u"COM9:"},
        {u"Serial   COM10:", u"COM10:"},
        {u"IrDA   COM2:", u"COM2:"},
        {u"Serial    COM3:", u"COM3:"},  // a fourth blank is not part of the name
        {u"COM4:", u"COM4:"},            // a bare device name
        {u"", u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::u16string(portDeviceNameOf(c.portText.c_str())), c.deviceName)
            << std::string(c.portText.begin(), c.portText.end());
}

// CreateFileW gets "\\.\COMn" without the colon, which opens any port number.
TEST(PortName, OpenPathDropsTheColonAndAddsTheDevicePrefix)
{
    wchar_t path[16];
    ASSERT_TRUE(portOpenPathOf(L"COM1:", path, 16));
    EXPECT_EQ(std::wstring(path), L"\\\\.\\COM1");
    ASSERT_TRUE(portOpenPathOf(L"COM20:", path, 16));
    EXPECT_EQ(std::wstring(path), L"\\\\.\\COM20");
    ASSERT_TRUE(portOpenPathOf(L"COM3", path, 16));
    EXPECT_EQ(std::wstring(path), L"\\\\.\\COM3");
    EXPECT_FALSE(portOpenPathOf(L"", path, 16));
    EXPECT_FALSE(portOpenPathOf(L":", path, 16));
    EXPECT_FALSE(portOpenPathOf(L"COM12345678901:", path, 16)) << "does not fit";
}

TEST(CommandWait, ThreeTimesTheWireTimeAndNothingForNoBaud)
{
    EXPECT_EQ(commandWaitMilliseconds(33, 9600), 103u);
    EXPECT_EQ(commandWaitMilliseconds(30, 4800), 187u);
    EXPECT_EQ(commandWaitMilliseconds(17, 38400), 13u);
    EXPECT_EQ(commandWaitMilliseconds(33, 0), 0u);
    EXPECT_EQ(commandWaitMilliseconds(33, -9600), 0u);
    // A damaged settings file's 1 or 10 baud must not hold the window for minutes.
    EXPECT_EQ(commandWaitMilliseconds(33, 1), kCommandWaitLimitMs);
    EXPECT_EQ(commandWaitMilliseconds(33, 10), kCommandWaitLimitMs);
    EXPECT_EQ(commandWaitMilliseconds(32, 1920), 500u);
}
