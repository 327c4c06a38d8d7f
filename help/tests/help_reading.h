// Reading the help pages and the programs' resource scripts as the help check needs them:
// a page as the text a reader sees, and the labels a resource script puts on the screen.
#pragma once

#include <string>
#include <vector>

// The whole file, or false when it cannot be read.
bool readWholeFile(const std::string& path, std::string& text);

// The visible text of an HTML page: tags dropped (block tags as a space), entities decoded
// to UTF-8, runs of white space as one space.
std::string pageText(const std::string& html);

// Runs of white space as one space, none at either end.
std::string collapseSpaces(const std::string& text);

// A label as a reader looks for it: no accelerator ampersand, nothing from a tab on (the
// key shown beside a menu item), no trailing colon, dots or framing equals signs, and
// letter-spaced capitals ("G P S") joined. Empty for a label that names nothing.
std::string labelName(const std::string& label);

// A C string literal's text with its escapes (\xC2\xB7, \t, \\) read.
std::string literalText(const std::string& escaped);

struct ResourceLabel {
    std::string file;  // the script it is in
    int line;
    std::string text;  // as written
};

// The labels a resource script shows: menu items and menus, dialog captions, buttons, radio
// and check boxes, group boxes, static field labels and string table entries. Static texts
// that are sentences (ending in a full stop) are the dialog's own explanation, not labels;
// window class names in the string table are never shown. Scripts it #includes are read too,
// looked for beside the script and then in `includeDirs`. False (with `problem`) when a
// script cannot be read.
bool resourceLabels(const std::string& script, const std::vector<std::string>& includeDirs,
                    std::vector<ResourceLabel>& labels, std::string& problem);
