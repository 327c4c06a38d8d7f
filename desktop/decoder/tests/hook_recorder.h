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
    std::vector<int32_t> lineErrors;
    std::vector<GgaData> ggas;
    std::vector<GllData> glls;
    std::vector<GsaData> gsas;
    std::vector<GsvData> gsvs;
    std::vector<RmcData> rmcs;
    std::vector<VtgData> vtgs;
    std::vector<MssData> msses;
    std::vector<ZdaData> zdas;
    std::vector<std::string> proprietaryTexts;
    std::vector<int32_t> proprietaryIds;
    std::vector<uint8_t> okToSends;

    // Hooks carry no context pointer, so the recorder in charge is a single global.
    static HookRecorder*& current()
    {
        static HookRecorder* recorder = nullptr;
        return recorder;
    }

    explicit HookRecorder(NmeaDecoder& decoder)
    {
        current() = this;
        decoder.onFix = [](NmeaDecoder*) {
            current()->calls.push_back("onFix");
        };
        decoder.onNoFix = [](NmeaDecoder*) {
            current()->calls.push_back("onNoFix");
        };
        decoder.onLineError = [](NmeaDecoder*, int32_t error) {
            current()->calls.push_back("onLineError " + std::to_string(error));
            current()->lineErrors.push_back(error);
        };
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
        decoder.onGll = [](NmeaDecoder*, const GllData* r) {
            record("onGll", current()->glls, r);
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
        decoder.onMss = [](NmeaDecoder*, const MssData* r) {
            record("onMss", current()->msses, r);
        };
        decoder.onZda = [](NmeaDecoder*, const ZdaData* r) {
            record("onZda", current()->zdas, r);
        };
        decoder.onProprietary = [](NmeaDecoder*, int32_t id, const char* text) {
            current()->calls.push_back("onProprietary");
            current()->proprietaryIds.push_back(id);
            current()->proprietaryTexts.push_back(text);
        };
        decoder.onOkToSend = [](NmeaDecoder*, const uint8_t* value) {
            current()->calls.push_back("onOkToSend");
            current()->okToSends.push_back(*value);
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
