#include "thread_join.h"

bool joinThreadPumpingSent(HANDLE thread, DWORD limitMs)
{
    if (thread == nullptr)
        return true;
    // Real time: this bounds a wait on a thread, it decides nothing the user sees.
    const ULONGLONG start = GetTickCount64();
    for (;;) {
        const ULONGLONG elapsed = GetTickCount64() - start;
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
