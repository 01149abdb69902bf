// vornax_bench: times every kernel plain and fast on an escaping-heavy and an
// interior-heavy frame, and the fast engine with 1, 2, 4, 8 and all threads,
// then prints the ratios of the run side by side.
//   build/vornax_bench                                   everything
//   build/vornax_bench --benchmark_filter='kernel/|threads/' --benchmark_repetitions=3
//                                                        the figures of bench/RESULTS.md
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/bench_registry.h"
#include "compute/fast_kernels.h"

namespace {

// The console report, and every run's wall time kept by name for the summary
// (the median when the run is repeated, which shrugs off a disturbed repetition).
class SummaryReporter final : public benchmark::ConsoleReporter {
public:
    SummaryReporter() : ConsoleReporter(OO_Tabular) {}  // plain text: the figures go into documents

    // The base class prints the runs first; then one real time is kept for each name. Failed runs
    // are left out, and so are aggregates other than the median, such as the mean, which would
    // otherwise overwrite the figure.
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type == Run::RT_Aggregate && !median) continue;
            std::string name = run.run_name.str();
            const std::string suffix = "/real_time";
            // The library adds this suffix to benchmarks measured in real time. Without it the
            // name matches what printRatios looks up, such as "kernel/depthReal/interior/fast".
            if (name.size() > suffix.size() && name.ends_with(suffix)) name.resize(name.size() - suffix.size());
            // A median replaces whatever is stored, and a single run no longer counts once its
            // name has one. Without a median the last single run stands.
            if (median || !hasMedian_.count(name)) times_[name] = run.GetAdjustedRealTime();
            if (median) hasMedian_[name] = true;
        }
    }

    // Null when the benchmark has no stored time, for instance because a filter left it out, so
    // callers test the result before they divide.
    const double* time(const std::string& name) const {
        const auto found = times_.find(name);
        return found == times_.end() ? nullptr : &found->second;
    }

private:
    std::map<std::string, double> times_;
    std::map<std::string, bool> hasMedian_;
};

// Rebuilds the benchmark names from kernel, frame and variant or thread count, so these strings
// must agree with the registered names; one that doesn't match shows up as a missing figure, not
// as an error.
void printRatios(const SummaryReporter& report) {
    const char* kernels[] = {"depthFixed16", "depthFixed32", "depthReal"};
    const char* frames[] = {"escaping", "interior", "boundary"};
    std::printf("\nSpeed-up over the plain kernel, one thread (plain time / time):\n");
    std::printf("  %-14s %-10s %10s %10s %10s\n", "kernel", "frame", "scalar", "fast", "fed");
    for (const char* frame : frames) {
        for (const char* kernel : kernels) {
            const std::string base = std::string("kernel/") + kernel + "/" + frame + "/";
            const double* plain = report.time(base + "plain");
            // The plain time is the base of each ratio, so without it the whole row is dropped. A
            // missing variant costs only its own column, shown as a dash.
            if (plain == nullptr) continue;
            std::printf("  %-14s %-10s", kernel, frame);
            for (const char* variant : {"scalar", "fast", "fed"}) {
                const double* t = report.time(base + variant);
                if (t == nullptr) {
                    std::printf(" %10s", "-");
                } else {
                    // 12 ms plain against 3 ms prints 4.00x; below 1 the variant is slower than
                    // plain.
                    std::printf(" %9.2fx", *plain / *t);
                }
            }
            std::printf("\n");
        }
    }

    std::printf("\nScaling of the fast engine (time with 1 thread / time with N; efficiency = that / N):\n");
    std::vector<int> counts;
    for (int n : {1, 2, 4, 8}) {
        // The test is strict because the core count itself is added after the loop and would
        // otherwise appear twice: 6 cores give 1, 2, 4, 6, and 8 cores give 1, 2, 4, 8.
        if (n < benchCoreCount()) counts.push_back(n);
    }
    counts.push_back(benchCoreCount());
    std::printf("  %-14s %-10s", "kernel", "frame");
    for (int n : counts) std::printf(" %12d", n);
    std::printf("\n");
    for (const char* frame : frames) {
        for (const char* kernel : kernels) {
            const std::string base = std::string("threads/") + kernel + "/" + frame + "/";
            const double* one = report.time(base + "1");
            if (one == nullptr) continue;
            std::printf("  %-14s %-10s", kernel, frame);
            for (int n : counts) {
                const double* t = report.time(base + std::to_string(n));
                if (t == nullptr) {
                    std::printf(" %12s", "-");
                } else {
                    const double speedUp = *one / *t;
                    // With 80 ms on one thread and 25 ms on four, this prints 3.20x and 80%.
                    std::printf("  %5.2fx %3.0f%%", speedUp, 100.0 * speedUp / n);
                }
            }
            std::printf("\n");
        }
    }
    std::printf("\nFixed cost of a 640 x 480 generation (maxDepth 1, engine start, every row, stop):\n");
    for (const char* kernel : {"depthFixed32", "depthReal"}) {
        for (int n : {1, benchCoreCount()}) {
            // The stored time is in the unit the benchmark was registered with, so the "ms"
            // printed below holds only while these are registered in milliseconds.
            const double* t = report.time(std::string("threads/") + kernel + "/depth1/" + std::to_string(n));
            if (t != nullptr) std::printf("  %-14s %2d thread(s) %8.3f ms\n", kernel, n, *t);
        }
    }
    std::printf("\nfixed-point kernels on this CPU: %s; cores: %d\n", simdLevelName(activeSimdLevel()),
                benchCoreCount());
}

// The first three fields of /proc/loadavg ("?" where there is none).
std::string loadAverage() {
    std::FILE* file = std::fopen("/proc/loadavg", "r");
    if (file == nullptr) return "?";
    double one = 0, five = 0, fifteen = 0;
    const bool read = std::fscanf(file, "%lf %lf %lf", &one, &five, &fifteen) == 3;
    std::fclose(file);
    if (!read) return "?";
    char text[64];
    std::snprintf(text, sizeof text, "%.2f %.2f %.2f", one, five, fifteen);
    return text;
}

}  // namespace

// The benchmarks must be registered before the run, and the summaries come after it because the
// reporter fills its times only while the benchmarks report.
int main(int argc, char** argv) {
    registerKernelBenchmarks();
    registerThreadBenchmarks();
    registerPeakBenchmarks();
    registerDeepBenchmarks();
    benchmark::Initialize(&argc, argv);
    // Initialize has already taken the library's own flags out of argv, so whatever is left is a
    // mistyped or unknown option and ends the program before anything is timed.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    SummaryReporter reporter;
    // Read before the first benchmark, so that the load the machine already had can be told from
    // the load of the run itself.
    const std::string loadBefore = loadAverage();
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const std::string load = "(1, 5, 15 minutes) " + loadBefore + " at the start, " + loadAverage() + " at the end";
    printRatios(reporter);
    // The lookup is passed as a function, so the peak report reads the same stored times without
    // knowing the reporter's type.
    printPeakFractions([&reporter](const std::string& name) { return reporter.time(name); }, load);
    std::printf("\nload average %s\n", load.c_str());
    benchmark::Shutdown();
    return 0;
}
