// skingen: draws the skin bitmaps and icons of the GUI programs at build time.
//
//   skingen --out DIR [--program desktop|handheld]   write the resource files
//   skingen --program desktop|handheld --rc          print the resource-script fragment
//   skingen --preview DIR                            PNG copies for review
//
// Without --program, --out and --preview cover both programs, each in DIR/desktop and
// DIR/handheld (their file names never collide, but their resource numbers do).
#include <cstdio>
#include <cstring>
#include <string>

#include "skin_catalog.h"

namespace {

int usage()
{
    std::fprintf(stderr, "usage: skingen --out DIR [--program desktop|handheld]\n"
                         "       skingen --program desktop|handheld --rc\n"
                         "       skingen --preview DIR [--program desktop|handheld]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string outDir, previewDir, programText;
    bool printRc = false;
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--out") == 0 && hasValue) {
            outDir = argv[++i];
        } else if (std::strcmp(argv[i], "--preview") == 0 && hasValue) {
            previewDir = argv[++i];
        } else if (std::strcmp(argv[i], "--program") == 0 && hasValue) {
            programText = argv[++i];
        } else if (std::strcmp(argv[i], "--rc") == 0) {
            printRc = true;
        } else {
            return usage();
        }
    }
    if (!programText.empty() && programText != "desktop" && programText != "handheld")
        return usage();
    if (outDir.empty() && previewDir.empty() && !printRc)
        return usage();
    if (printRc && programText.empty())
        return usage();

    const skingen::Program both[2] = {skingen::Program::Desktop, skingen::Program::Handheld};
    for (skingen::Program program : both) {
        const bool selected = programText.empty() || programText == skingen::programName(program);
        if (!selected)
            continue;
        const std::string subdir =
            programText.empty() ? std::string("/") + skingen::programName(program) : "";
        std::string error;
        if (printRc)
            std::fputs(skingen::rcFragment(program).c_str(), stdout);
        if (!outDir.empty() && !skingen::writeSkin(program, outDir + subdir, &error)) {
            std::fprintf(stderr, "skingen: %s\n", error.c_str());
            return 1;
        }
        if (!previewDir.empty() && !skingen::writePreviews(program, previewDir + subdir, &error)) {
            std::fprintf(stderr, "skingen: %s\n", error.c_str());
            return 1;
        }
    }
    return 0;
}
