#pragma once

// A benchmark program's second mode, `--single-run=NAME`: one task run once in a fresh process,
// for what repetitions cannot show. A peak resident size is a high-water mark, so our code and
// its floor each need a process of their own; CPU time beside wall time of one task says whether
// some thread burns CPU while the task runs; the thread count at start says whether loading the
// libraries started any.

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <string>

namespace bench {

/// A task: `prepare` makes the input (its memory counts as the starting level), `run` does the
/// measured work on it.
struct SingleRunTask {
    std::function<void()> prepare;
    std::function<void()> run;
};

inline long singleRunStatusKiB(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::size_t length = std::strlen(field);
    while (std::getline(status, line)) {
        if (line.compare(0, length, field) == 0 && line.size() > length && line[length] == ':')
            return std::stol(line.substr(length + 1));
    }
    return -1;
}

inline double singleRunProcessCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

/// Runs the task named by `--single-run=NAME` and prints its figures; answers -1 when there is
/// no such argument (the caller runs the benchmarks), else the exit status.
inline int runSingleRunTask(int argc, char** argv, const std::map<std::string, SingleRunTask>& tasks)
{
    static constexpr char prefix[] = "--single-run=";
    const char* name = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], prefix, sizeof prefix - 1) == 0)
            name = argv[i] + sizeof prefix - 1;
    }
    if (!name)
        return -1;
    const auto task = tasks.find(name);
    if (task == tasks.end()) {
        std::fprintf(stderr, "no single-run task %s; there are:", name);
        for (const auto& [known, unused] : tasks)
            std::fprintf(stderr, " %s", known.c_str());
        std::fprintf(stderr, "\n");
        return 2;
    }
    const long threadsAtStart = singleRunStatusKiB("Threads");
    task->second.prepare();
    const long residentBefore = singleRunStatusKiB("VmRSS");
    const double cpuBefore = singleRunProcessCpuSeconds();
    const auto wallBefore = std::chrono::steady_clock::now();
    task->second.run();
    const double cpu = singleRunProcessCpuSeconds() - cpuBefore;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%s: threads at start %ld; resident after preparing %.1f MiB, peak %.1f MiB (task %.1f MiB); "
                "task CPU %.3f s, wall %.3f s, CPU/wall %.2f\n",
                name, threadsAtStart, double(residentBefore) / 1024, double(usage.ru_maxrss) / 1024,
                double(usage.ru_maxrss - residentBefore) / 1024, cpu, wall, wall > 0 ? cpu / wall : 0.0);
    return 0;
}

} // namespace bench

/// The main of a benchmark program with single-run tasks.
#define TOLVANE_BENCHMARK_MAIN_WITH_SINGLE_RUNS(tasks)                                                                 \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        if (const int status = bench::runSingleRunTask(argc, argv, tasks); status >= 0)                               \
            return status;                                                                                             \
        benchmark::Initialize(&argc, argv);                                                                            \
        if (benchmark::ReportUnrecognizedArguments(argc, argv))                                                        \
            return 1;                                                                                                  \
        benchmark::RunSpecifiedBenchmarks();                                                                           \
        benchmark::Shutdown();                                                                                         \
        return 0;                                                                                                      \
    }
