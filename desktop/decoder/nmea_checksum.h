// The received-sentence checksum: exclusive-or of everything between "$" and "*",
// compared with the two hexadecimal digits after "*".
#pragma once

// `line` is one complete NUL-terminated line including its CR LF. The declared sum is
// read as upper-case hexadecimal only, so a lower-case digit makes the test fail.
bool checksumValid(const char* line);
