#pragma once

#include <cstdio>
#include <cstdlib>

// A property every input must keep (a round trip, a bound); a broken one stops the
// run like a crash, so the input is saved.
#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "tessaryn-fuzz: %s:%d: %s does not hold\n", __FILE__, __LINE__, \
                         #condition);                                                              \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)
