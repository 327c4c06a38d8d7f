// Small helpers the serial link tests share: settings for a virtual port, a recorder for
// the callbacks, and the checks that nothing (handles, threads) is left behind.
#pragma once

#include "serial_port.h"
#include "virtual_receiver.h"

#include <windows.h>

#include <atomic>
#include <mutex>
#include <set>
#include <string>

inline PortSettings settingsFor(const std::wstring& comName, DWORD baudRate, DWORD byteSize = 8,
                                DWORD parity = NOPARITY, DWORD stopBits = ONESTOPBIT,
                                DWORD flowControl = kFlowNone, BOOL xonXoff = FALSE)
{
    PortSettings s{};
    comName.copy(s.portName, kPortNameLength - 1);
    s.baudRate = baudRate;
    s.byteSize = byteSize;
    s.parity = parity;
    s.stopBits = stopBits;
    s.flowControl = flowControl;
    s.xonXoff = xonXoff;
    return s;
}

// Every handle value the process has open. Wine does not answer GetProcessHandleCount,
// so the table is probed value by value.
inline std::set<uintptr_t> openHandles()
{
    std::set<uintptr_t> handles;
    for (uintptr_t value = 4; value < 0x4000; value += 4) {
        DWORD flags = 0;
        if (GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags))
            handles.insert(value);
    }
    return handles;
}

// The kind of object behind a handle ("Event", "File", "Thread"), to name a leak.
inline std::string handleKind(uintptr_t value)
{
    using QueryObject = LONG(WINAPI*)(HANDLE, int, void*, ULONG, ULONG*);
    static const QueryObject query = reinterpret_cast<QueryObject>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryObject")));
    alignas(8) unsigned char info[1024] = {};
    ULONG size = 0;
    if (!query || query(reinterpret_cast<HANDLE>(value), 2 /* type information */, info,
                        sizeof info, &size) != 0)
        return "?";
    const USHORT bytes = *reinterpret_cast<USHORT*>(info);
    const wchar_t* name = *reinterpret_cast<wchar_t**>(info + 8);
    std::string kind;
    for (USHORT i = 0; name && i < bytes / 2; ++i)
        kind += static_cast<char>(name[i]);
    return kind;
}

// Names the handles in `now` that were not in `before`.
inline std::string extraHandles(const std::set<uintptr_t>& before, const std::set<uintptr_t>& now)
{
    std::string text;
    for (uintptr_t h : now)
        if (!before.count(h))
            text += std::to_string(h) + ":" + handleKind(h) + " ";
    return text;
}

// A second handle to the reader thread, so a test can see it end after close.
inline HANDLE watchReaderThread(const SerialPort& port)
{
    HANDLE copy = nullptr;
    DuplicateHandle(GetCurrentProcess(), port.readerThreadHandle(), GetCurrentProcess(), &copy,
                    SYNCHRONIZE | THREAD_QUERY_INFORMATION, FALSE, 0);
    return copy;
}

inline bool threadEnded(HANDLE thread, DWORD timeoutMs = 0)
{
    return thread != nullptr && WaitForSingleObject(thread, timeoutMs) == WAIT_OBJECT_0;
}

// An SRW lock makes no kernel object when contended (a std::mutex may), so the handle
// counts of the tests see only the serial link's own handles.
class SlimLock {
public:
    void lock()
    {
        AcquireSRWLockExclusive(&lock_);
    }
    void unlock()
    {
        ReleaseSRWLockExclusive(&lock_);
    }

private:
    SRWLOCK lock_ = SRWLOCK_INIT;
};

// Records what the callbacks saw. The callbacks are plain function pointers, so the
// recorder is one program-wide instance that each test resets.
struct CallbackRecorder {
    SlimLock lock;
    std::string received;
    DWORD largestChunk = 0;
    DWORD dataCalls = 0;
    DWORD readerThreadId = 0;
    std::atomic<int> opened{0};
    std::atomic<int> closed{0};
    std::atomic<int> txEmpty{0};
    SerialPort* lastPort = nullptr;

    void reset()
    {
        std::lock_guard<SlimLock> guard(lock);
        received.clear();
        largestChunk = 0;
        dataCalls = 0;
        readerThreadId = 0;
        opened = 0;
        closed = 0;
        txEmpty = 0;
        lastPort = nullptr;
    }
    std::string receivedSoFar()
    {
        std::lock_guard<SlimLock> guard(lock);
        return received;
    }
    // Waits until `text` is among the bytes received or timeoutMs passed.
    bool waitForText(const std::string& text, DWORD timeoutMs)
    {
        const DWORD start = GetTickCount();
        for (;;) {
            {
                std::lock_guard<SlimLock> guard(lock);
                if (received.find(text) != std::string::npos)
                    return true;
                if (GetTickCount() - start >= timeoutMs)
                    return false;
            }
            Sleep(10);
        }
    }
    // Waits until `count` bytes arrived through onData or timeoutMs passed.
    std::string waitForBytes(size_t count, DWORD timeoutMs)
    {
        const DWORD start = GetTickCount();
        for (;;) {
            {
                std::lock_guard<SlimLock> guard(lock);
                if (received.size() >= count || GetTickCount() - start >= timeoutMs)
                    return received;
            }
            Sleep(10);
        }
    }

    static CallbackRecorder& instance()
    {
        static CallbackRecorder recorder;
        return recorder;
    }
    static void onData(SerialPort* port, const uint8_t* bytes, DWORD count)
    {
        CallbackRecorder& r = instance();
        std::lock_guard<SlimLock> guard(r.lock);
        r.received.append(reinterpret_cast<const char*>(bytes), count);
        r.largestChunk = count > r.largestChunk ? count : r.largestChunk;
        ++r.dataCalls;
        r.readerThreadId = GetCurrentThreadId();
        r.lastPort = port;
    }
    static void onOpened(SerialPort* port)
    {
        ++instance().opened;
        instance().lastPort = port;
    }
    static void onClosed(SerialPort* port)
    {
        ++instance().closed;
        instance().lastPort = port;
    }
    static void onTxEmpty(SerialPort*)
    {
        ++instance().txEmpty;
    }

    static void attach(SerialPort& port)
    {
        instance().reset();
        port.onData = onData;
        port.onOpened = onOpened;
        port.onClosed = onClosed;
        port.onTxEmpty = onTxEmpty;
    }
};
