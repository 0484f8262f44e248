#pragma once
// Ratio targets of the benchmarks. A benchmark program registers its targets
// with ZELVAR_RATIO and links zbench_main, which runs the benchmarks the
// targets name in at least five interleaved rounds and prints one line per
// target, "ratio NAME VALUE <= LIMIT" (or ">="), VALUE being the median over
// the rounds of one benchmark's real time divided by its baseline's, with the
// lowest and highest beside it. A name of the form "BM_x@counter" takes that
// counter of BM_x instead of its time; an empty baseline takes the value
// itself. A target may ask for more rounds than the others
// (ZELVAR_RATIO_ROUNDS); the benchmarks only it names run in the extra
// ones. The program exits 1 when any target missed its limit.

#include <string>

namespace benchratio {

struct Target {
    std::string name;
    std::string measured;
    std::string baseline;
    bool atMost = true;   // VALUE <= limit, else VALUE >= limit
    double limit = 1.0;
    int leastRounds = 0;   // beyond the runner's own
};

bool registerTarget(Target target);

} // namespace benchratio

#define ZELVAR_RATIO_CAT2(a, b) a##b
#define ZELVAR_RATIO_CAT(a, b) ZELVAR_RATIO_CAT2(a, b)
#define ZELVAR_RATIO_ROUNDS(name, measured, baseline, atMost, limit, rounds)                        \
    static const bool ZELVAR_RATIO_CAT(zelvarRatio_, __LINE__) =                                     \
        ::benchratio::registerTarget({name, measured, baseline, atMost, limit, rounds})
#define ZELVAR_RATIO(name, measured, baseline, atMost, limit) ZELVAR_RATIO_ROUNDS(name, measured, baseline, atMost, limit, 0)
#define ZELVAR_AT_MOST true
#define ZELVAR_AT_LEAST false
