// What both benchmark programs share: the clock, the process's peak memory,
// and callgrind's markers around the measured parts.
#pragma once

#include <sys/resource.h>

#include <chrono>
#include <cstdint>
#include <string>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
// Under valgrind --tool=callgrind --instr-atstart=no only the measured part
// is instrumented, and its count is dumped under the part's name.
#define BENCH_CALLGRIND_START()          \
    do {                                 \
        CALLGRIND_START_INSTRUMENTATION; \
        CALLGRIND_ZERO_STATS;            \
    } while (false)
#define BENCH_CALLGRIND_DUMP(name)      \
    do {                                \
        CALLGRIND_DUMP_STATS_AT(name);  \
        CALLGRIND_STOP_INSTRUMENTATION; \
    } while (false)
#else
#define BENCH_CALLGRIND_START() ((void)0)
#define BENCH_CALLGRIND_DUMP(name) ((void)0)
#endif

namespace bench {

class Stopwatch {
  public:
    Stopwatch() : start_(std::chrono::steady_clock::now()) {}
    double Seconds() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }

  private:
    std::chrono::steady_clock::time_point start_;
};

// The process's largest resident set so far, in bytes.
inline std::int64_t PeakResidentBytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<std::int64_t>(usage.ru_maxrss) * 1024;
}

inline std::string Mebibytes(std::int64_t bytes) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f MiB", static_cast<double>(bytes) / (1024.0 * 1024.0));
    return text;
}

}  // namespace bench
