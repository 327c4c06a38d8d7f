// What the sources of receiver bytes other than a COM port have in common: a thread of the
// source's own delivers each chunk it reads to onData and tells onStatus when its state
// changes, just as the serial reader does, so the decoders and views can't tell them apart.
#pragma once

#include <windows.h>

#include <cstdint>

struct ReceiverSourceCallbacks {
    void* context = nullptr;
    // On the source's thread: one chunk of received bytes (at most 4096).
    void (*onData)(void* context, const uint8_t* bytes, DWORD count) = nullptr;
    // On the source's thread: the state or the status text changed.
    void (*onStatus)(void* context) = nullptr;
};

constexpr DWORD kSourceChunkSize = 4096;
constexpr int kSourceStatusLength = 160;
