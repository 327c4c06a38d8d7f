// The one table that ties the help pages to the programs: each row runs a formatter of a
// program on a sample input, names the text the program shows for it, and the help page that
// quotes that text. The formatter test checks the program still gives the text; the help
// check that the page still quotes it. Beside it, the labels the programs paint or create in
// code rather than in their resource scripts.
#pragma once

#include <string>
#include <vector>

enum class HelpBook { Pelorin, Orvane };

struct FormatSample {
    HelpBook book;
    const char* page;   // a page of that book's help folder
    const char* input;  // the sample, in words
    std::string (*format)();
    const char* shown;  // what the program shows, as the page quotes it
};

// Each program's rows (their headers cannot meet in one file), and both.
extern const FormatSample kPelorinSamples[];
extern const int kPelorinSampleCount;
extern const FormatSample kOrvaneSamples[];
extern const int kOrvaneSampleCount;
std::vector<FormatSample> formatSamples();

// Samples both programs format alike: a cold start fixed after 34.2 s (3D at 36.0 s), and
// the first-fix figures of five trials.
struct TrialResult;
TrialResult sampleColdStart();
std::string sampleStatistics();

// Labels the programs make outside their resource scripts (painted into the skin, set in
// code): each source file, relative to the source tree, and a pattern whose groups are the
// labels. With `everyLiteral` each string literal inside a match is a label.
struct LabelSource {
    HelpBook book;
    const char* file;
    const char* pattern;
    bool everyLiteral;
};

extern const LabelSource kLabelSources[];
extern const int kLabelSourceCount;
