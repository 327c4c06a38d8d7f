// What the agreement test compares of one decoder's last published sky: counts per system
// and the used satellites by name, in one plain form both decoders' sides can fill.
#pragma once

#include <string>
#include <vector>

#include "gnss_system.h"

struct SkySummary {
    int epochs = 0;  // tables published
    int inView = 0;
    int used = 0;
    int inViewOf[kGnssSystemCount] = {};
    int usedOf[kGnssSystemCount] = {};
    std::string usedNames;  // "G5 G12 C8": letter and number of each used entry, in order
};

// Each side feeds the lines (bodies without "$" and checksum) to a fresh decoder and
// summarises the last table it published.
SkySummary pelorinSky(const std::vector<std::string>& bodies);
SkySummary orvaneSky(const std::vector<std::string>& bodies);
