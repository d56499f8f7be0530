// Timing of our code beside its yardstick on a shared machine: the two are run in alternating
// rounds and each keeps its fastest run, since fastest runs agree from one benchmark run to the
// next where medians swing with the machine's other load.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <string>

namespace onboarding_bench {

struct Fastest {
    double ours = std::numeric_limits<double>::infinity();       // milliseconds
    double yardstick = std::numeric_limits<double>::infinity();  // milliseconds
    double ratio() const { return ours / yardstick; }
};

inline double millisecondsOf(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// `rounds` rounds, each timing `repetitions` runs of ours, then as many of the yardstick.
inline Fastest alternate(int rounds, int repetitions, const std::function<void()>& ours,
                         const std::function<void()>& yardstick) {
    Fastest f;
    for (int r = 0; r < rounds; ++r) {
        for (int i = 0; i < repetitions; ++i)
            f.ours = std::min(f.ours, millisecondsOf(ours));
        for (int i = 0; i < repetitions; ++i)
            f.yardstick = std::min(f.yardstick, millisecondsOf(yardstick));
    }
    return f;
}

inline void printComparison(const std::string& what, const std::string& yardstickName,
                            const Fastest& f) {
    std::printf("%-34s %8.3f ms   %-26s %8.3f ms   ratio %.3f\n", what.c_str(), f.ours,
                yardstickName.c_str(), f.yardstick, f.ratio());
    std::fflush(stdout);
}

// Takes "--rounds=N" out of the arguments (the rest go to the benchmark library); 15 by default.
inline int takeRounds(int& argc, char** argv) {
    int rounds = 15;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--rounds=", 9) == 0) {
            rounds = std::max(1, std::atoi(argv[i] + 9));
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    return rounds;
}

}  // namespace onboarding_bench
