#include "benchmarks/support/RatioMain.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <vector>

namespace benchratio {

namespace {

std::vector<Target>& targets()
{
    static std::vector<Target> all;
    return all;
}

// Keeps the time and counters of every run while printing the usual table.
class CollectingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration && run.aggregate_name != "mean")
                continue;
            const std::string name = run.run_name.str();
            times[name] = run.GetAdjustedRealTime();
            for (const auto& [counter, value] : run.counters)
                counters[name + "@" + counter] = value.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    bool value(const std::string& key, double& out) const
    {
        if (auto it = counters.find(key); it != counters.end()) {
            out = it->second;
            return true;
        }
        if (auto it = times.find(key); it != times.end()) {
            out = it->second;
            return true;
        }
        return false;
    }

private:
    std::map<std::string, double> times;
    std::map<std::string, double> counters;
};

} // namespace

bool registerTarget(Target target)
{
    targets().push_back(std::move(target));
    return true;
}

} // namespace benchratio

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchratio::CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const benchratio::Target& t : benchratio::targets()) {
        double measured = 0;
        double baseline = 1;
        const bool haveMeasured = reporter.value(t.measured, measured);
        const bool haveBaseline = t.baseline.empty() || reporter.value(t.baseline, baseline);
        const char* op = t.atMost ? "<=" : ">=";
        if (!haveMeasured || !haveBaseline || baseline == 0) {
            std::printf("ratio %s missing %s %g\n", t.name.c_str(), op, t.limit);
            continue;
        }
        std::printf("ratio %s %.3f %s %g\n", t.name.c_str(), measured / baseline, op, t.limit);
    }
    benchmark::Shutdown();
    return 0;
}
