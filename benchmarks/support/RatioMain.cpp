// The ratio runner. Every benchmark a target names runs once per round, the
// rounds alternating the order (forward, then backward), so that a busy
// machine slows both sides of a ratio alike; a target of more rounds runs
// its benchmarks alone in the rounds after the others'. A target's value is the median
// of its per-round ratios; the lowest and highest are printed beside it.
// The program prints every line and then exits 1 when any target missed.
#include "benchmarks/support/RatioMain.h"

#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <regex>
#include <set>
#include <vector>

namespace benchratio {

namespace {

std::vector<Target>& targets()
{
    static std::vector<Target> all;
    return all;
}

// The time (or a counter) of the latest run of every benchmark.
class CollectingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration)
                continue;
            const std::string name = run.run_name.str();
            values_[name] = run.GetAdjustedRealTime();
            for (const auto& [counter, value] : run.counters)
                values_[name + "@" + counter] = value.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    bool value(const std::string& key, double& out) const
    {
        const auto it = values_.find(key);
        if (it == values_.end())
            return false;
        out = it->second;
        return true;
    }

private:
    std::map<std::string, double> values_;
};

// The benchmark a key names: "BM_x/arg@counter" is run as "BM_x/arg".
std::string benchmarkOf(const std::string& key)
{
    return key.substr(0, key.find('@'));
}

std::string exactFilter(const std::string& name)
{
    std::string escaped = "^";
    for (const char c : name) {
        if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos)
            escaped += '\\';
        escaped += c;
    }
    return escaped + "$";
}

// The targets chosen by ZELVAR_BENCH_TARGETS (a regular expression over
// their names), all of them when it is unset.
std::vector<const Target*> chosenTargets()
{
    const char* pattern = std::getenv("ZELVAR_BENCH_TARGETS");
    const std::regex chosen(pattern && *pattern ? pattern : ".*");
    std::vector<const Target*> list;
    for (const Target& target : targets())
        if (std::regex_search(target.name, chosen))
            list.push_back(&target);
    return list;
}

int roundsOf(const Target& target)
{
    const char* text = std::getenv("ZELVAR_BENCH_ROUNDS");
    return std::max({5, text ? std::atoi(text) : 5, target.leastRounds});
}

bool names(const Target& target, const std::string& benchmark)
{
    return benchmarkOf(target.measured) == benchmark || (!target.baseline.empty() && benchmarkOf(target.baseline) == benchmark);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

struct Outcome {
    std::vector<double> ratios;
    bool missing = false;
};

// Runs every named benchmark once per round and keeps each target's ratio
// of that round.
std::vector<Outcome> measure(const std::vector<const Target*>& chosen)
{
    std::vector<std::string> order;
    for (const Target* target : chosen)
        for (const std::string& key : {target->measured, target->baseline})
            if (!key.empty() && std::find(order.begin(), order.end(), benchmarkOf(key)) == order.end())
                order.push_back(benchmarkOf(key));
    std::vector<Outcome> outcomes(chosen.size());
    int allRounds = 0;
    for (const Target* target : chosen)
        allRounds = std::max(allRounds, roundsOf(*target));
    CollectingReporter reporter;
    for (int round = 0; round < allRounds; ++round) {
        const auto inRound = [round](const Target* target) { return round < roundsOf(*target); };
        for (const std::string& name : order)
            if (std::any_of(chosen.begin(), chosen.end(),
                            [&](const Target* target) { return inRound(target) && names(*target, name); }))
                benchmark::RunSpecifiedBenchmarks(&reporter, exactFilter(name));
        std::reverse(order.begin(), order.end());
        for (size_t i = 0; i < chosen.size(); ++i) {
            if (!inRound(chosen[i]))
                continue;
            double measured = 0, baseline = 1;
            const bool found = reporter.value(chosen[i]->measured, measured)
                && (chosen[i]->baseline.empty() || reporter.value(chosen[i]->baseline, baseline));
            if (!found || baseline == 0)
                outcomes[i].missing = true;
            else
                outcomes[i].ratios.push_back(measured / baseline);
        }
    }
    return outcomes;
}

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
    const std::vector<const benchratio::Target*> chosen = benchratio::chosenTargets();
    const std::vector<benchratio::Outcome> outcomes = benchratio::measure(chosen);
    int missed = 0;
    for (size_t i = 0; i < chosen.size(); ++i) {
        const benchratio::Target& t = *chosen[i];
        const char* op = t.atMost ? "<=" : ">=";
        const std::vector<double>& ratios = outcomes[i].ratios;
        if (outcomes[i].missing || ratios.empty()) {
            std::printf("ratio %s missing %s %g\n", t.name.c_str(), op, t.limit);
            ++missed;
            continue;
        }
        const double value = benchratio::median(ratios);
        const bool holds = t.atMost ? value <= t.limit : value >= t.limit;
        missed += holds ? 0 : 1;
        const auto [low, high] = std::minmax_element(ratios.begin(), ratios.end());
        std::printf("ratio %s %.3f %s %g  (%zu rounds, %.3f..%.3f)%s\n", t.name.c_str(), value, op, t.limit,
                    ratios.size(), *low, *high, holds ? "" : "  MISSED");
    }
    benchmark::Shutdown();
    return missed == 0 ? 0 : 1;
}
