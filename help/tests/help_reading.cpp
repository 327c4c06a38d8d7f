#include "help_reading.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

bool isBlockTag(const std::string& tag)
{
    static const char* const kBlocks[] = {"p",  "br", "li", "ul", "ol",  "td",    "th",
                                          "tr", "h1", "h2", "h3", "div", "table", "title"};
    std::string name;
    for (char c : tag) {
        if (c == '/' && name.empty())
            continue;
        if (!std::isalnum(static_cast<unsigned char>(c)))
            break;
        name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    for (const char* block : kBlocks)
        if (name == block)
            return true;
    return false;
}

void appendUtf8(std::string& out, unsigned long code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// The entity's text, or false for one this reader does not know (the check then fails on
// the page rather than guessing).
bool decodeEntity(const std::string& name, std::string& out)
{
    static const struct {
        const char* name;
        unsigned long code;
    } kNamed[] = {{"amp", '&'},     {"lt", '<'},       {"gt", '>'},       {"quot", '"'},
                  {"nbsp", ' '},    {"deg", 0xB0},     {"times", 0xD7},   {"plusmn", 0xB1},
                  {"middot", 0xB7}, {"ndash", 0x2013}, {"mdash", 0x2014}, {"rarr", 0x2192}};
    if (name.size() > 1 && name[0] == '#') {
        appendUtf8(out, std::strtoul(name.c_str() + 1, nullptr, 10));
        return true;
    }
    for (const auto& entity : kNamed)
        if (name == entity.name) {
            appendUtf8(out, entity.code);
            return true;
        }
    return false;
}

bool endsWith(const std::string& text, const char* tail)
{
    const size_t n = std::strlen(tail);
    return text.size() >= n && text.compare(text.size() - n, n, tail) == 0;
}

std::string trim(const std::string& text)
{
    size_t begin = 0, end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin])))
        ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1])))
        --end;
    return text.substr(begin, end - begin);
}

// The first string literal after `from`, or false when the text there is not one (a label
// made from a macro).
bool literalAt(const std::string& line, size_t from, std::string& text)
{
    while (from < line.size() && std::isspace(static_cast<unsigned char>(line[from])))
        ++from;
    if (from >= line.size() || line[from] != '"')
        return false;
    text.clear();
    for (size_t i = from + 1; i < line.size(); ++i) {
        if (line[i] == '"') {
            if (i + 1 < line.size() && line[i + 1] == '"') {
                text += '"';
                ++i;
                continue;
            }
            return true;
        }
        // The script's escapes: a tab before a menu item's key, a line break in a static.
        if (line[i] == '\\' && i + 1 < line.size()) {
            const char next = line[++i];
            text += next == 't' ? '\t' : next == 'n' ? ' ' : next;
            continue;
        }
        text += line[i];
    }
    return false;
}

bool readScript(const std::string& path, const std::vector<std::string>& includeDirs,
                std::vector<ResourceLabel>& labels, std::string& problem, int depth)
{
    std::string whole;
    if (depth > 8 || !readWholeFile(path, whole)) {
        problem = "cannot read " + path;
        return false;
    }
    static const char* const kLabelled[] = {
        "MENUITEM", "POPUP",           "CAPTION",      "PUSHBUTTON", "DEFPUSHBUTTON",
        "GROUPBOX", "AUTORADIOBUTTON", "AUTOCHECKBOX", "CHECKBOX",   "RADIOBUTTON",
        "LTEXT",    "RTEXT",           "CTEXT",        "CONTROL"};
    const std::string folder = path.substr(0, path.find_last_of('/') + 1);
    std::istringstream lines(whole);
    std::string line;
    int number = 0;
    bool inStrings = false;
    while (std::getline(lines, line)) {
        ++number;
        const std::string code = trim(line);
        if (code.rfind("#include", 0) == 0) {
            std::string name;
            if (!literalAt(code, 8, name) || !endsWith(name, ".rc"))
                continue;
            std::string found = folder + name;
            std::ifstream probe(found);
            for (size_t i = 0; !probe && i < includeDirs.size(); ++i) {
                found = includeDirs[i] + "/" + name;
                probe.open(found);
            }
            if (!probe) {
                problem = path + " includes " + name + ", found nowhere";
                return false;
            }
            if (!readScript(found, includeDirs, labels, problem, depth + 1))
                return false;
            continue;
        }
        if (code == "STRINGTABLE") {
            inStrings = true;
            continue;
        }
        if (inStrings) {
            if (code == "END") {
                inStrings = false;
                continue;
            }
            const size_t space = code.find_first_of(" \t");
            std::string text;
            const std::string id = code.substr(0, space);
            // Window class names are the program's, not the reader's.
            if (space != std::string::npos && literalAt(code, space, text) &&
                !endsWith(id, "_CLASS"))
                labels.push_back({path, number, text});
            continue;
        }
        const size_t space = code.find_first_of(" \t");
        const std::string keyword = code.substr(0, space);
        bool labelled = false;
        for (const char* k : kLabelled)
            labelled = labelled || keyword == k;
        if (!labelled || space == std::string::npos)
            continue;
        // Of the generic controls only buttons carry a caption (an up-down's is a name).
        if (keyword == "CONTROL" && code.find("\"Button\"") == std::string::npos)
            continue;
        std::string text;
        if (!literalAt(code, space, text) || text.empty())
            continue;
        const bool statik = keyword == "LTEXT" || keyword == "RTEXT" || keyword == "CTEXT";
        const std::string shown = trim(text);
        if (statik && endsWith(shown, ".") && !endsWith(shown, "..."))
            continue;
        labels.push_back({path, number, text});
    }
    return true;
}

}  // namespace

bool readWholeFile(const std::string& path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream all;
    all << in.rdbuf();
    text = all.str();
    return true;
}

std::string collapseSpaces(const std::string& text)
{
    std::string out;
    bool space = false;
    for (char c : text) {
        if (std::isspace(static_cast<unsigned char>(c))) {
            space = !out.empty();
            continue;
        }
        if (space)
            out += ' ';
        space = false;
        out += c;
    }
    return out;
}

std::string pageText(const std::string& html)
{
    std::string out;
    for (size_t i = 0; i < html.size(); ++i) {
        const char c = html[i];
        if (c == '<') {
            const size_t end = html.find('>', i);
            if (end == std::string::npos)
                break;
            if (isBlockTag(html.substr(i + 1, end - i - 1)))
                out += ' ';
            i = end;
        } else if (c == '&') {
            const size_t end = html.find(';', i);
            if (end != std::string::npos && end - i < 10 &&
                decodeEntity(html.substr(i + 1, end - i - 1), out)) {
                i = end;
                continue;
            }
            out += c;
        } else {
            out += c;
        }
    }
    return collapseSpaces(out);
}

std::string labelName(const std::string& label)
{
    std::string text;
    for (size_t i = 0; i < label.size(); ++i) {
        if (label[i] == '\t')
            break;
        if (label[i] == '&') {
            if (i + 1 < label.size() && label[i + 1] == '&')
                text += label[++i];
            continue;
        }
        text += label[i];
    }
    text = trim(text);
    // "G P S   R E C E I V E R": single letters between single spaces.
    bool spaced = text.size() > 2;
    for (size_t i = 1; spaced && i < text.size(); i += 2)
        spaced = text[i] == ' ';
    if (spaced) {
        std::string joined;
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] != ' ')
                joined += text[i];
            else if (i + 2 < text.size() && text[i + 1] == ' ' && text[i + 2] == ' ')
                joined += ' ', i += 2;
        }
        text = joined;
    }
    while (!text.empty() && (text.back() == ':' || text.back() == '.' || text.back() == '=' ||
                             std::isspace(static_cast<unsigned char>(text.back()))))
        text.pop_back();
    size_t begin = 0;
    while (begin < text.size() &&
           (text[begin] == '=' || std::isspace(static_cast<unsigned char>(text[begin]))))
        ++begin;
    return collapseSpaces(text.substr(begin));
}

std::string literalText(const std::string& escaped)
{
    std::string text;
    for (size_t i = 0; i < escaped.size(); ++i) {
        if (escaped[i] != '\\' || i + 1 >= escaped.size()) {
            text += escaped[i];
            continue;
        }
        const char next = escaped[++i];
        if (next == 'x') {
            size_t used = 0;
            unsigned value = 0;
            while (used < 2 && i + 1 < escaped.size() &&
                   std::isxdigit(static_cast<unsigned char>(escaped[i + 1]))) {
                value = value * 16 +
                        static_cast<unsigned>(std::stoi(std::string(1, escaped[++i]), nullptr, 16));
                ++used;
            }
            text += static_cast<char>(value);
        } else {
            text += next == 't' ? '\t' : next == 'n' ? ' ' : next;
        }
    }
    return text;
}

bool resourceLabels(const std::string& script, const std::vector<std::string>& includeDirs,
                    std::vector<ResourceLabel>& labels, std::string& problem)
{
    return readScript(script, includeDirs, labels, problem, 0);
}
