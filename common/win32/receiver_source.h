// What the sources of receiver bytes other than a COM port have in common: a thread of the
// source's own delivers each chunk it reads to onData and tells onStatus when its state
// changes, just as the serial reader does, so the decoders and views can't tell them apart.
#pragma once

#include <windows.h>

#include <cstdint>

struct ReceiverSourceCallbacks {
    void* context = nullptr;
    // On the source's thread: one chunk of received bytes (at most 4096). Never waits for
    // the user-interface thread, which may be stopping the source: post, don't send.
    void (*onData)(void* context, const uint8_t* bytes, DWORD count) = nullptr;
    // On the source's thread: the state or the status text changed (the same: post).
    void (*onStatus)(void* context) = nullptr;
    // On the source's thread: the chunks onData was given since the last call are all there
    // is for now (the connection went quiet for a few ms, 16 ms of an unbroken stream
    // passed, or a replay step ended): the one call that should wake the window (post).
    // Null: the consumer wakes its window from onData.
    void (*onQuiet)(void* context) = nullptr;
};

constexpr DWORD kSourceChunkSize = 4096;
constexpr int kSourceStatusLength = 160;
