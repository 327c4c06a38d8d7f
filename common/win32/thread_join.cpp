#include "thread_join.h"

#include "system_clock.h"

bool joinThreadPumpingSent(HANDLE thread, DWORD limitMs)
{
    if (thread == nullptr)
        return true;
    // The system's time, never a program's: this bounds a real wait on a thread, it decides
    // nothing the user sees.
    const uint64_t start = systemClock().ticksMs();
    for (;;) {
        const uint64_t elapsed = systemClock().ticksMs() - start;
        if (elapsed >= limitMs)
            break;
        const DWORD result = MsgWaitForMultipleObjects(
            1, &thread, FALSE, static_cast<DWORD>(limitMs - elapsed), QS_SENDMESSAGE);
        if (result == WAIT_OBJECT_0)
            return true;
        if (result != WAIT_OBJECT_0 + 1)
            break;
        MSG message;
        PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
    return WaitForSingleObject(thread, 0) == WAIT_OBJECT_0;
}
