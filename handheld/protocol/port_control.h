// What the receive dispatch needs from the serial link while it hunts for the receiver's baud
// rate. The link implements it on the real port; tests fake it.
#pragma once

#include <cstdint>

class PortControl {
public:
    virtual ~PortControl() = default;

    // The same operation as the user's baud selection (it also updates the status bar).
    virtual bool setBaudRate(int32_t baud) = 0;

    // Throws away what the port has queued at the old rate and aborts a pending read.
    virtual void purgeReceiveQueue() = 0;
};
