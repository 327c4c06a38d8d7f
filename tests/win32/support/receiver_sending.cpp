#include "receiver_sending.h"

#include "message_pump.h"

bool sendUntil(VirtualReceiver& device, const std::string& bytes, const std::function<bool()>& done,
               DWORD timeoutMs)
{
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < timeoutMs) {
        device.send(bytes);
        if (pumpUntil(done, 150))
            return true;
    }
    return done();
}
