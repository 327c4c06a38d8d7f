// Numbers written as the C library's printf writes them, without its cost where the result
// is certain: the navigation view formats a handful of values per record, at every record.
#pragma once

#include <cstddef>

// "%.<decimals>f" (decimals 0 to 6) of value into out (room bytes, NUL included); returns
// the length printf would return. Exact: a value is rounded from its full binary value as
// printf rounds it, and a value exactly halfway, a non-finite or a huge one, or a negative
// one that rounds to zero, is left to the library itself.
int formatFixed(double value, int decimals, char* out, size_t room);

// "%0<width>d" of value (width 0 for "%d") into out; returns the length printf would return.
int formatInteger(int value, int width, char* out, size_t room);
