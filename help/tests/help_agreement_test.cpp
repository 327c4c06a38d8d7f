// The help says what the programs show: every number format a page quotes is what the
// program's formatter gives (one table for both checks), every label of the programs'
// resources and of their painted or coded faces is named in their help, and the help
// projects list every page and every link leads somewhere.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <dirent.h>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "help_reading.h"
#include "help_samples.h"

namespace {

const std::string kSourceDir = PELORIN_SOURCE_DIR;

struct Book {
    HelpBook book;
    const char* folder;  // under the source tree
    const char* project;
    const char* script;  // the program's resource script
    const char* resources;
};

const Book kBooks[] = {
    {HelpBook::Pelorin, "help/pelorin", "Pelorin", "desktop/resources/pelorin.rc",
     "desktop/resources"},
    {HelpBook::Orvane, "help/orvane", "Orvane", "handheld/resources/orvane.rc",
     "handheld/resources"},
};

const Book& bookOf(HelpBook which)
{
    for (const Book& b : kBooks)
        if (b.book == which)
            return b;
    return kBooks[0];
}

std::string folderOf(const Book& b)
{
    return kSourceDir + "/" + b.folder + "/";
}

std::string lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The [FILES] of the project: the pages it compiles in.
std::vector<std::string> projectPages(const Book& b)
{
    std::string project;
    if (!readWholeFile(folderOf(b) + b.project + ".hhp", project))
        return {};
    std::vector<std::string> pages;
    bool inFiles = false;
    size_t start = 0;
    while (start < project.size()) {
        size_t end = project.find('\n', start);
        if (end == std::string::npos)
            end = project.size();
        std::string line = collapseSpaces(project.substr(start, end - start));
        start = end + 1;
        if (!line.empty() && line[0] == '[')
            inFiles = line == "[FILES]";
        else if (inFiles && !line.empty() && line.find(".htm") != std::string::npos)
            pages.push_back(line);
    }
    return pages;
}

// Every page of the book as the reader sees it, one text.
std::string bookText(const Book& b)
{
    std::string all;
    for (const std::string& page : projectPages(b)) {
        std::string html;
        if (readWholeFile(folderOf(b) + page, html))
            all += pageText(html) + " ";
    }
    return all;
}

// "Tools > Port Setting..." and the like are one path in the help, several labels in the
// script: each label is looked for on its own.
std::vector<std::string>
missingLabels(const std::string& helpText,
              const std::vector<std::pair<std::string, std::string>>& labels)
{
    const std::string haystack = lower(helpText);
    std::vector<std::string> missing;
    std::set<std::string> told;
    for (const auto& [name, where] : labels) {
        if (name.empty() || haystack.find(lower(name)) != std::string::npos)
            continue;
        if (told.insert(name).second)
            missing.push_back("\"" + name + "\" (" + where + ")");
    }
    return missing;
}

std::string joined(const std::vector<std::string>& items)
{
    std::string out;
    for (const std::string& item : items)
        out += "\n  " + item;
    return out;
}

TEST(HelpFormats, TheProgramsGiveTheTextsTheTableNames)
{
    ASSERT_GT(formatSamples().size(), 0u);
    for (const FormatSample& s : formatSamples()) {
        EXPECT_EQ(s.format(), s.shown) << s.page << ": " << s.input;
    }
}

TEST(HelpFormats, ThePagesQuoteWhatTheProgramsShow)
{
    for (const FormatSample& s : formatSamples()) {
        const Book& b = bookOf(s.book);
        std::string html;
        ASSERT_TRUE(readWholeFile(folderOf(b) + s.page, html)) << b.folder << "/" << s.page;
        // Spaces as the page shows them: HTML folds the program's double spaces into one.
        EXPECT_NE(pageText(html).find(collapseSpaces(s.shown)), std::string::npos)
            << b.folder << "/" << s.page << " does not quote \"" << s.shown << "\" (" << s.input
            << ")";
    }
}

TEST(HelpLabels, EveryResourceLabelIsNamedInItsHelp)
{
    for (const Book& b : kBooks) {
        std::vector<ResourceLabel> labels;
        std::string problem;
        const std::vector<std::string> includeDirs = {
            kSourceDir + "/" + b.resources, kSourceDir + "/common/win32", kSourceDir + "/cmake"};
        ASSERT_TRUE(resourceLabels(kSourceDir + "/" + b.script, includeDirs, labels, problem))
            << problem;
        // A reader that found next to nothing has lost its way in the script.
        ASSERT_GT(labels.size(), 30u) << b.script;
        std::vector<std::pair<std::string, std::string>> named;
        for (const ResourceLabel& l : labels)
            named.push_back({labelName(l.text),
                             l.file.substr(kSourceDir.size() + 1) + ":" + std::to_string(l.line)});
        const std::vector<std::string> missing = missingLabels(bookText(b), named);
        EXPECT_TRUE(missing.empty()) << b.folder << " never names:" << joined(missing);
    }
}

TEST(HelpLabels, EveryLabelMadeInCodeIsNamedInItsHelp)
{
    std::map<HelpBook, std::vector<std::pair<std::string, std::string>>> named;
    for (int i = 0; i < kLabelSourceCount; ++i) {
        const LabelSource& s = kLabelSources[i];
        std::string code;
        ASSERT_TRUE(readWholeFile(kSourceDir + "/" + s.file, code)) << s.file;
        const std::regex pattern(s.pattern);
        const std::regex literal(R"re("([^"]*)")re");
        int found = 0;
        for (std::sregex_iterator m(code.begin(), code.end(), pattern), end; m != end; ++m) {
            if (s.everyLiteral) {
                const std::string block = m->str(0);
                for (std::sregex_iterator l(block.begin(), block.end(), literal); l != end; ++l) {
                    named[s.book].push_back({labelName(literalText(l->str(1))), s.file});
                    ++found;
                }
            } else {
                for (size_t g = 1; g < m->size(); ++g) {
                    named[s.book].push_back({labelName(literalText(m->str(g))), s.file});
                    ++found;
                }
            }
        }
        // A pattern that matches nothing any more would let its labels drift unseen.
        EXPECT_GT(found, 0) << s.file << " no longer has labels like " << s.pattern;
    }
    for (const Book& b : kBooks) {
        const std::vector<std::string> missing = missingLabels(bookText(b), named[b.book]);
        EXPECT_TRUE(missing.empty()) << b.folder << " never names:" << joined(missing);
    }
}

std::vector<std::string> quotedValues(const std::string& text, const std::string& before)
{
    std::vector<std::string> values;
    for (size_t at = text.find(before); at != std::string::npos; at = text.find(before, at + 1)) {
        const size_t start = at + before.size();
        const size_t end = text.find('"', start);
        if (end != std::string::npos)
            values.push_back(text.substr(start, end - start));
    }
    return values;
}

TEST(HelpContents, EveryPageIsListedAndEveryLinkLeadsToAPlace)
{
    for (const Book& b : kBooks) {
        const std::vector<std::string> pages = projectPages(b);
        ASSERT_FALSE(pages.empty()) << b.project << ".hhp lists no page";
        std::vector<std::string> onDisk;
        if (DIR* dir = opendir(folderOf(b).c_str())) {
            while (dirent* entry = readdir(dir)) {
                const std::string name = entry->d_name;
                if (name.find(".htm") != std::string::npos)
                    onDisk.push_back(name);
            }
            closedir(dir);
        }
        std::vector<std::string> listed = pages;
        std::sort(listed.begin(), listed.end());
        std::sort(onDisk.begin(), onDisk.end());
        EXPECT_EQ(listed, onDisk) << b.project << ".hhp [FILES] and the pages of " << b.folder;

        std::string contents, index;
        ASSERT_TRUE(readWholeFile(folderOf(b) + b.project + ".hhc", contents));
        ASSERT_TRUE(readWholeFile(folderOf(b) + b.project + ".hhk", index));
        const std::vector<std::string> inContents =
            quotedValues(contents, "<param name=\"Local\" value=\"");
        for (const std::string& page : pages)
            EXPECT_NE(std::find(inContents.begin(), inContents.end(), page), inContents.end())
                << page << " is not in " << b.project << ".hhc";

        // Every place the contents, the index and the pages point at exists.
        std::vector<std::pair<std::string, std::string>> targets;
        for (const std::string& t : inContents)
            targets.push_back({t, b.project + std::string(".hhc")});
        for (const std::string& t : quotedValues(index, "<param name=\"Local\" value=\""))
            targets.push_back({t, b.project + std::string(".hhk")});
        for (const std::string& page : pages) {
            std::string html;
            ASSERT_TRUE(readWholeFile(folderOf(b) + page, html)) << page;
            for (const std::string& t : quotedValues(html, "href=\""))
                if (t.find(':') == std::string::npos && t.find(".css") == std::string::npos)
                    targets.push_back({t[0] == '#' ? page + t : t, page});
        }
        for (const auto& [target, from] : targets) {
            const std::string page = target.substr(0, target.find('#'));
            std::string html;
            if (!readWholeFile(folderOf(b) + page, html)) {
                ADD_FAILURE() << from << " points at " << target << ", which does not exist";
                continue;
            }
            if (target.find('#') != std::string::npos) {
                const std::string anchor = target.substr(target.find('#') + 1);
                EXPECT_NE(html.find("name=\"" + anchor + "\""), std::string::npos)
                    << from << " points at " << target << ", which has no such anchor";
            }
        }
    }
}

}  // namespace
