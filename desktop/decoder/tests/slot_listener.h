// A listener that forwards to hook-shaped function pointers: code written against the
// decoder's hooks runs unchanged as a listener.
#pragma once

#include "nmea_decoder.h"

struct SlotListener final : NmeaListener {
    LineHook onLine = nullptr;
    SentenceHook onSentence = nullptr;
    GgaHook onGga = nullptr;
    GsaHook onGsa = nullptr;
    GsvHook onGsv = nullptr;
    RmcHook onRmc = nullptr;
    VtgHook onVtg = nullptr;
    ZdaHook onZda = nullptr;
    SkyHook onSky = nullptr;

    // Moves the decoder's hooks here, leaving its slots empty.
    void takeHooksFrom(NmeaDecoder& decoder)
    {
        onLine = decoder.onLine;
        onSentence = decoder.onSentence;
        onGga = decoder.onGga;
        onGsa = decoder.onGsa;
        onGsv = decoder.onGsv;
        onRmc = decoder.onRmc;
        onVtg = decoder.onVtg;
        onZda = decoder.onZda;
        onSky = decoder.onSky;
        decoder.onLine = nullptr;
        decoder.onSentence = nullptr;
        decoder.onGga = nullptr;
        decoder.onGsa = nullptr;
        decoder.onGsv = nullptr;
        decoder.onRmc = nullptr;
        decoder.onVtg = nullptr;
        decoder.onZda = nullptr;
        decoder.onSky = nullptr;
    }

    void line(NmeaDecoder& decoder) override
    {
        if (onLine)
            onLine(&decoder);
    }
    void sentence(NmeaDecoder&, const char* line) override
    {
        if (onSentence)
            onSentence(line);
    }
    void gga(NmeaDecoder&, const GgaData& gga) override
    {
        if (onGga)
            onGga(&gga);
    }
    void gsa(NmeaDecoder& decoder, const GsaData& gsa) override
    {
        if (onGsa)
            onGsa(&decoder, &gsa);
    }
    void gsv(NmeaDecoder&, const GsvData& gsv) override
    {
        if (onGsv)
            onGsv(&gsv);
    }
    void rmc(NmeaDecoder&, const RmcData& rmc) override
    {
        if (onRmc)
            onRmc(&rmc);
    }
    void vtg(NmeaDecoder&, const VtgData& vtg) override
    {
        if (onVtg)
            onVtg(&vtg);
    }
    void zda(NmeaDecoder& decoder, const ZdaData& zda) override
    {
        if (onZda)
            onZda(&decoder, &zda);
    }
    void sky(NmeaDecoder& decoder, const SkyView& sky) override
    {
        if (onSky)
            onSky(&decoder, &sky);
    }
};
