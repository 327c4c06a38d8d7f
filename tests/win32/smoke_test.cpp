// The foundation every serial test stands on: a Win32 program under Wine opens a
// pty-backed COM port with overlapped I/O and talks both ways with the Linux side.
#include "virtual_receiver.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace {

struct OverlappedPort {
    HANDLE handle = INVALID_HANDLE_VALUE;
    HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ~OverlappedPort()
    {
        if (handle != INVALID_HANDLE_VALUE)
            CloseHandle(handle);
        CloseHandle(event);
    }

    DWORD finish(BOOL started, OVERLAPPED& ov, DWORD timeoutMs)
    {
        DWORD done = 0;
        if (!started && GetLastError() != ERROR_IO_PENDING)
            return 0;
        if (WaitForSingleObject(ov.hEvent, timeoutMs) != WAIT_OBJECT_0) {
            CancelIo(handle);
            GetOverlappedResult(handle, &ov, &done, TRUE);
            return done;
        }
        GetOverlappedResult(handle, &ov, &done, FALSE);
        return done;
    }
    DWORD write(const std::string& bytes)
    {
        OVERLAPPED ov{};
        ov.hEvent = event;
        ResetEvent(event);
        BOOL ok = WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), nullptr, &ov);
        return finish(ok, ov, 5000);
    }
    std::string read(size_t want, DWORD timeoutMs)
    {
        std::string out;
        const DWORD start = GetTickCount();
        while (out.size() < want && GetTickCount() - start < timeoutMs) {
            char buf[256];
            OVERLAPPED ov{};
            ov.hEvent = event;
            ResetEvent(event);
            BOOL ok = ReadFile(handle, buf, sizeof buf, nullptr, &ov);
            out.append(buf, finish(ok, ov, 500));
        }
        return out;
    }
};

}  // namespace

TEST(VirtualComPort, OpensOverlappedAndCarriesBytesBothWays)
{
    ASSERT_EQ(VirtualReceiver::portCount(), 1) << "run under ptybridge --ports 1";
    VirtualReceiver device;
    ASSERT_TRUE(device.ok());

    OverlappedPort port;
    std::wstring path = L"\\\\.\\" + device.comName();
    port.handle = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_FLAG_OVERLAPPED, nullptr);
    ASSERT_NE(port.handle, INVALID_HANDLE_VALUE) << "error " << GetLastError();

    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    ASSERT_TRUE(GetCommState(port.handle, &dcb));
    dcb.BaudRate = 9600;
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    ASSERT_TRUE(SetCommState(port.handle, &dcb));
    COMMTIMEOUTS timeouts{MAXDWORD, 0, 0, 0, 1000};
    ASSERT_TRUE(SetCommTimeouts(port.handle, &timeouts));
    // The rate the program set is what the Linux side sees on the line.
    EXPECT_EQ(device.lineBaud(), 9600u);

    const std::string toDevice = "$PMTK101*32\r\n";
    EXPECT_EQ(port.write(toDevice), toDevice.size());
    EXPECT_EQ(device.receiveCount(toDevice.size(), 3000), toDevice);

    const std::string fromDevice =
        "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n";
    ASSERT_TRUE(device.send(fromDevice));
    EXPECT_EQ(port.read(fromDevice.size(), 3000), fromDevice);
}
