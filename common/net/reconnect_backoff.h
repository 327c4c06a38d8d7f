// The wait between a network source's connection attempts. It doubles after every failed
// attempt and every connection that brought too little, up to a cap, and starts again from the
// first wait only after a connection on which data flowed for a while: a server that accepts
// and closes at once (or sends a banner and closes) is otherwise hammered once a second.
//
// Plain data and a few functions; the caller hands in its millisecond ticks (they may wrap),
// so the rule is tested and fuzzed without a clock or a socket.
#pragma once

#include <cstdint>

struct ReconnectBackoff {
    // Settings, fixed by reconnectBackoffInit.
    uint32_t firstMs;      // the first wait, also after a connection that counted as steady
    uint32_t longestMs;    // the cap
    uint32_t steadyMs;     // data flowing this long (first to last byte) makes a connection steady
    uint32_t steadyBytes;  // ... and so does this many bytes; 0: bytes alone never do

    // State.
    uint32_t nextMs;  // the wait before the next attempt
    bool connected;
    bool dataSeen;         // on this connection
    bool steady;           // this connection counted as steady
    uint32_t firstDataAt;  // ticks of this connection's first data
    uint32_t bytes;        // on this connection, saturating
};

// A first wait of 0 is taken as 1 ms and a cap below the first wait as the first wait.
void reconnectBackoffInit(ReconnectBackoff* backoff, uint32_t firstMs, uint32_t longestMs,
                          uint32_t steadyMs, uint32_t steadyBytes);
void reconnectBackoffConnected(ReconnectBackoff* backoff);
void reconnectBackoffData(ReconnectBackoff* backoff, uint32_t nowTicks, uint32_t count);
// An attempt failed or a connection ended: the wait before the next attempt. The one after is
// doubled (up to the cap) unless the connection that ended was steady, when it is reset.
uint32_t reconnectBackoffDisconnected(ReconnectBackoff* backoff);
