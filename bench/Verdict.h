#pragma once
// Every benchmark executable ends its report with one line per goal:
//
//   <what>: <figure> (goal <= <bound>) met
//
// ("MISSED" when the figure is on the wrong side). Figures are read from the runs just reported:
// times in the runs' own unit, counters by name. A goal whose runs were filtered out prints
// nothing.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/HeapPages.h"

namespace bench {

class Figures {
public:
    // Real time per iteration of the run named "BM_Name" or "BM_Name/arg".
    std::optional<double> Time(const std::string& run) const {
        const auto it = runs_.find(run);
        if (it == runs_.end()) return std::nullopt;
        return it->second.time;
    }
    std::optional<double> Counter(const std::string& run, const std::string& counter) const {
        const auto it = runs_.find(run);
        if (it == runs_.end()) return std::nullopt;
        const auto c = it->second.counters.find(counter);
        if (c == it->second.counters.end()) return std::nullopt;
        return c->second;
    }

    void Add(const benchmark::BenchmarkReporter::Run& r) {
        // With repetitions the mean (reported after the single runs) stands for the benchmark;
        // the other aggregates are kept as "BM_Name/arg_median" and so on.
        std::string name = r.run_name.function_name;
        if (!r.run_name.args.empty()) name += "/" + r.run_name.args;
        if (r.run_type == benchmark::BenchmarkReporter::Run::RT_Aggregate &&
            r.aggregate_name != "mean")
            name += "_" + r.aggregate_name;
        Entry& e = runs_[name];
        e.time = r.GetAdjustedRealTime();
        for (const auto& [key, counter] : r.counters) e.counters[key] = counter.value;
    }

private:
    struct Entry {
        double time = 0;
        std::map<std::string, double> counters;
    };
    std::map<std::string, Entry> runs_;
};

// The middle of the figures (the upper one of an even count); 0 for none.
inline double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Prints the verdict line; `atMost` false reads the goal as a lower bound.
inline void Verdict(const char* what, std::optional<double> figure, const char* unit, double goal,
                    bool atMost = true) {
    if (!figure) return;
    const bool met = atMost ? *figure <= goal : *figure >= goal;
    std::printf("%s: %.3g%s (goal %s %.3g%s) %s\n", what, *figure, unit, atMost ? "<=" : ">=", goal,
                unit, met ? "met" : "MISSED");
}

// a / b when both are known.
inline std::optional<double> Ratio(std::optional<double> a, std::optional<double> b) {
    if (!a || !b || *b == 0) return std::nullopt;
    return *a / *b;
}

class VerdictReporter : public benchmark::ConsoleReporter {
public:
    explicit VerdictReporter(std::function<void(const Figures&)> verdicts)
        : verdicts_(std::move(verdicts)) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) figures_.Add(r);
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        verdicts_(figures_);
        std::fflush(stdout);
    }

private:
    std::function<void(const Figures&)> verdicts_;
    Figures figures_;
};

// main() of a benchmark executable: runs the benchmarks, then prints the verdicts.
inline int Main(int argc, char** argv, std::function<void(const Figures&)> verdicts) {
    engine::ReserveLargeHeapPages();  // as the game does: every figure is the game's
    benchmark::Initialize(&argc, argv);
    VerdictReporter reporter(std::move(verdicts));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench
