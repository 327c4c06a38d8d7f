#include "receiver_pacing.h"

#include <gtest/gtest.h>

TEST(CommandPause, ThreeTransmissionTimesCappedAtHalfASecond)
{
    const uint32_t table[][3] = {
        // length, baud, pause
        {34, 9600, 106},
        {13, 9600, 40},
        {80, 4800, 500},
        {200, 4800, 500},
        {13, 57600, 6},
        {0, 9600, 0},
        // A zero baud rate from the settings file must not divide by zero.
        {13, 0, 500},
        // Long commands at slow rates must not overflow before the cap.
        {0xFFFFFFFFu, 1, 500},
    };
    for (const auto& row : table)
        EXPECT_EQ(commandPauseMs(row[0], row[1]), row[2]) << row[0] << " bytes at " << row[1];
}
