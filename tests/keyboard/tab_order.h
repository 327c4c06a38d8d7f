// Walks a dialog template's Tab order as the dialog manager does, for the keyboard tests of
// both programs (each links its own resources).
#pragma once

#include <windows.h>

#include <vector>

// The control ids that Tab reaches, in order, starting at the first tab stop, once around.
// The dialog is made from the program's template with a procedure that does nothing, over a
// hidden owner, and destroyed again. Empty when the template could not be made.
std::vector<int> tabOrderOf(int templateId);
