// Records every hook call of one decoder as a line of text, plus a copy of each record
// handed out, so tests can compare whole call sequences and whole records.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "nmea_decoder.h"
#include "nmea_text.h"

struct HookRecorder {
    std::vector<std::string> calls;
    std::vector<std::string> sentences;
    std::vector<GgaData> ggas;
    std::vector<GsaData> gsas;
    std::vector<GsvData> gsvs;
    std::vector<RmcData> rmcs;
    std::vector<VtgData> vtgs;
    std::vector<ZdaData> zdas;

    // Hooks carry no context pointer, so the recorder in charge is a single global.
    static HookRecorder*& current()
    {
        static HookRecorder* recorder = nullptr;
        return recorder;
    }

    explicit HookRecorder(NmeaDecoder& decoder)
    {
        current() = this;
        decoder.onLine = [](NmeaDecoder*) {
            current()->calls.push_back("onLine");
        };
        decoder.onSentence = [](const char* line) {
            current()->calls.push_back("onSentence");
            current()->sentences.push_back(line);
        };
        decoder.onGga = [](const GgaData* r) {
            record("onGga", current()->ggas, r);
        };
        decoder.onGsa = [](NmeaDecoder*, const GsaData* r) {
            record("onGsa", current()->gsas, r);
        };
        decoder.onGsv = [](const GsvData* r) {
            record("onGsv", current()->gsvs, r);
        };
        decoder.onRmc = [](const RmcData* r) {
            record("onRmc", current()->rmcs, r);
        };
        decoder.onVtg = [](const VtgData* r) {
            record("onVtg", current()->vtgs, r);
        };
        decoder.onZda = [](NmeaDecoder*, const ZdaData* r) {
            record("onZda", current()->zdas, r);
        };
    }
    ~HookRecorder()
    {
        current() = nullptr;
    }

    template <typename Record>
    static void record(const char* name, std::vector<Record>& into, const Record* r)
    {
        current()->calls.push_back(name);
        into.push_back(*r);
    }
};

inline bool feedText(NmeaDecoder& decoder, const std::string& text)
{
    return decoder.feed(reinterpret_cast<const uint8_t*>(text.data()),
                        static_cast<uint32_t>(text.size()));
}
