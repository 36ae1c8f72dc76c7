#pragma once
// A broken invariant must stop the run in every build, also with NDEBUG: libFuzzer and
// the replay both report the abort with the input that caused it.
#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(cond, what)                                                       \
    do {                                                                             \
        if (!(cond)) {                                                               \
            std::fprintf(stderr, "%s:%d: invariant broken: %s\n", __FILE__, __LINE__, what); \
            std::abort();                                                            \
        }                                                                            \
    } while (0)
