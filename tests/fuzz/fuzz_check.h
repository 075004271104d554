// What a fuzz target insists on: a failed CHECK names its file and line and
// aborts, so libFuzzer keeps the input that broke it.
#pragma once

#include <cstdio>
#include <cstdlib>

inline void FuzzCheck(bool ok, const char* file, int line) {
    if (ok) return;
    std::fprintf(stderr, "%s:%d: check failed\n", file, line);
    std::abort();
}
#define CHECK(x) FuzzCheck((x), __FILE__, __LINE__)
