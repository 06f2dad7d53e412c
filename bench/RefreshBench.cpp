// The refresh against the floor, on the real /proc, at the machine's own
// process count and with extra idle processes of the benchmark's own:
//   floor           open, read and close every /proc/PID/stat (ProcFloor.h)
//   floor_kept      the same with /proc and every stat descriptor kept
//                   open between passes: one pread per process, the least
//                   a reader that keeps its descriptors must do
//   snapshot        the product's /proc snapshot, walked whole
//   tick            snapshot and hide-list lookups on the reader's thread,
//                   the changed rows applied and the repaint that follows,
//                   in the real window (offscreen)
//   tick_hidden100  the same with 100 names in the hide list, none matching
//   hidden_pair     ticks without and with those 100 names in turn, each
//                   timed; the share the names add, from pairs of ticks
//                   next to each other, which a change of load cannot
//                   tell apart as it can two benchmarks run apart
// Options after Google Benchmark's own:
//   --extra=0,1000,5000  extra processes per group
//   --repetitions=N      repetitions of each benchmark (median reported)
//   --min-time=S         seconds per repetition
// The extra processes end on their own 300 s after they start, so a run
// that takes longer than that measures fewer of them towards its end.
// Repetitions run in random interleaved order, so a change of load on the
// machine spreads over every benchmark alike. The ratios use the medians
// of process CPU time, which waiting for a busy CPU does not inflate.

#include "IdleChildren.h"
#include "ProcFloor.h"
#include "TickApplied.h"

#include "platform/linux/OpenFileLimit.h"
#include "platform/linux/ProcSnapshotSource.h"
#include "platform/linux/StatDescriptorCache.h"
#include "qt/window/Unit1.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <time.h>
#include <unistd.h>

namespace {

using tervane::bench::FloorEntry;
using tervane::bench::IdleChildren;

struct Times {
    double realMs = 0;
    double cpuMs = 0;
    // Of hidden_pair: the share 100 hidden names add to a tick.
    double hiddenShare = 0;
};

// Keeps the median of every benchmark as it is reported.
class MedianReporter final : public benchmark::ConsoleReporter {
public:
    // Colours only for a terminal: the reporter is ours, so --benchmark_color
    // does not reach it.
    MedianReporter() : ConsoleReporter(::isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                const auto share = run.counters.find("hidden_share");
                medians[run.run_name.function_name] = {run.GetAdjustedRealTime(), run.GetAdjustedCPUTime(),
                                                       share != run.counters.end() ? share->second.value : 0.0};
            }
        }
    }
    std::map<std::string, Times> medians;
};

struct Options {
    std::vector<int> extra{0, 1000, 5000};
    int repetitions = 15;
    double minTime = 0.2;
};

Options parseOptions(int& argc, char** argv) {
    Options options;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument.rfind("--extra=", 0) == 0) {
            options.extra.clear();
            std::stringstream list(argument.substr(8));
            for (std::string item; std::getline(list, item, ',');) {
                options.extra.push_back(std::stoi(item));
            }
        } else if (argument.rfind("--repetitions=", 0) == 0) {
            options.repetitions = std::stoi(argument.substr(14));
        } else if (argument.rfind("--min-time=", 0) == 0) {
            options.minTime = std::stod(argument.substr(11));
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    return options;
}

std::string loadAverage() {
    std::ifstream file("/proc/loadavg");
    std::string line;
    std::getline(file, line);
    return line;
}

double processCpuMs() {
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

void addUnmatchedNames(tervane::HiddenNameList& list) {
    for (int i = 0; i < 100; ++i) {
        list.add("no-such-program-" + std::to_string(i));
    }
}

// One tick as the timer runs it, its read applied, then the paint it leads
// to. The process CPU time counts the reader's thread as well.
void tick(TForm1& form) { tervane::bench::tickApplied(form); }

void registerGroup(const std::string& suffix, TForm1& form, const Options& options) {
    const auto configure = [&options](benchmark::internal::Benchmark* benchmark) {
        benchmark->Unit(benchmark::kMillisecond)
            ->MeasureProcessCPUTime()
            ->Repetitions(options.repetitions)
            ->ReportAggregatesOnly(true)
            ->MinTime(options.minTime);
    };
    configure(benchmark::RegisterBenchmark(("floor" + suffix).c_str(), [](benchmark::State& state) {
        FloorEntry entry;
        std::size_t count = 0;
        for (auto _ : state) {
            count = tervane::bench::floorPass(entry);
            benchmark::DoNotOptimize(count);
            benchmark::DoNotOptimize(entry);
        }
        state.counters["processes"] = static_cast<double>(count);
    }));
    configure(benchmark::RegisterBenchmark(("floor_kept" + suffix).c_str(), [](benchmark::State& state) {
        tervane::bench::KeptFloor floor;
        FloorEntry entry;
        std::size_t count = floor.pass(entry);  // its descriptors opened
        for (auto _ : state) {
            count = floor.pass(entry);
            benchmark::DoNotOptimize(count);
            benchmark::DoNotOptimize(entry);
        }
        state.counters["processes"] = static_cast<double>(count);
        state.counters["kept"] = static_cast<double>(floor.keptCount());
    }));
    configure(benchmark::RegisterBenchmark(("snapshot" + suffix).c_str(), [](benchmark::State& state) {
        tervane::linux_proc::ProcSnapshotSource source("/proc", tervane::linux_proc::keptDescriptorCap());
        tervane::ProcessEntry entry;
        std::size_t count = 0;
        const auto walk = [&] {
            count = 0;
            const std::unique_ptr<tervane::ProcessSnapshot> snapshot = source.takeSnapshot();
            for (bool more = snapshot && snapshot->first(entry); more; more = snapshot->next(entry)) {
                ++count;
            }
            benchmark::DoNotOptimize(entry);
        };
        walk();  // the source as it stands after its first tick
        for (auto _ : state) {
            walk();
        }
        state.counters["processes"] = static_cast<double>(count);
        state.counters["kept"] = static_cast<double>(source.keptDescriptorCount());
    }));
    TForm1* window = &form;
    const auto tickBenchmark = [window](int hiddenNames) {
        return [window, hiddenNames](benchmark::State& state) {
            if (hiddenNames > 0) {
                addUnmatchedNames(*HideList);
            }
            tick(*window);
            for (auto _ : state) {
                tick(*window);
            }
            state.counters["rows"] = window->sgProcs->rowCount() - 1;
            HideList->clear();
        };
    };
    configure(benchmark::RegisterBenchmark(("tick" + suffix).c_str(), tickBenchmark(0)));
    configure(benchmark::RegisterBenchmark(("tick_hidden100" + suffix).c_str(), tickBenchmark(100)));
    configure(benchmark::RegisterBenchmark(("hidden_pair" + suffix).c_str(), [window](benchmark::State& state) {
        // The window's own list holds 100 names every other tick, empty
        // between; filling and emptying it is not measured.
        double plainMs = 0;
        double hiddenMs = 0;
        bool hiddenFirst = false;
        tick(*window);
        for (auto _ : state) {
            // Each order in turn, so that neither kind always runs second.
            for (int half = 0; half < 2; ++half) {
                const bool hidden = (half == 0) == hiddenFirst;
                if (hidden) {
                    addUnmatchedNames(*HideList);
                }
                const double before = processCpuMs();
                tick(*window);
                (hidden ? hiddenMs : plainMs) += processCpuMs() - before;
                HideList->clear();
            }
            hiddenFirst = !hiddenFirst;
        }
        state.counters["hidden_share"] = hiddenMs / plainMs - 1.0;
    }));
}

}  // namespace

int main(int argc, char** argv) {
    // As the program does at its start.
    tervane::linux_proc::raiseOpenFileLimit();
    // Before Qt and before any thread: the spawner is a fork of this process.
    IdleChildren children;

    std::vector<char*> arguments(argv, argv + argc);
    const bool interleavingGiven = std::any_of(arguments.begin(), arguments.end(), [](const char* argument) {
        return std::strstr(argument, "random_interleaving") != nullptr;
    });
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    if (!interleavingGiven) {
        arguments.insert(arguments.begin() + 1, interleave.data());
    }
    int count = static_cast<int>(arguments.size());
    arguments.push_back(nullptr);
    benchmark::Initialize(&count, arguments.data());
    const Options options = parseOptions(count, arguments.data());

    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(count, arguments.data());
    auto form = std::make_unique<TForm1>(nullptr);
    form->show();
    // The bench runs the ticks itself.
    form->Timer1->stop();
    QCoreApplication::processEvents();

    MedianReporter reporter;
    std::map<int, std::size_t> processes;
    std::printf("load at start: %s\n", loadAverage().c_str());
    for (const int extra : options.extra) {
        if (children.resize(extra) != extra) {
            std::fprintf(stderr, "could not start %d idle processes\n", extra);
            return 1;
        }
        // The first tick at a new count grows the grid row by row; it is
        // not what a tick costs from then on.
        for (int i = 0; i < 3; ++i) {
            tick(*form);
        }
        processes[extra] = tervane::bench::processCount();
        std::printf("\n== %d extra processes, %zu processes in /proc ==\n", extra, processes[extra]);
        std::fflush(stdout);
        benchmark::ClearRegisteredBenchmarks();
        registerGroup("/extra:" + std::to_string(extra), *form, options);
        benchmark::RunSpecifiedBenchmarks(&reporter);
    }
    children.resize(0);
    const std::string loadAtEnd = loadAverage();

    std::printf("\nMedians of process CPU time (wall time in brackets), ms per pass:\n");
    std::printf("%7s %7s %16s %16s %16s %16s %16s %9s %9s %9s %8s\n", "extra", "procs", "floor", "floor kept",
                "snapshot", "tick", "tick+100 hidden", "snap/flr", "tick/flr", "tick/kept", "hidden*");
    for (const int extra : options.extra) {
        const std::string suffix = "/extra:" + std::to_string(extra);
        const Times floor = reporter.medians["floor" + suffix];
        const Times keptFloor = reporter.medians["floor_kept" + suffix];
        const Times snapshot = reporter.medians["snapshot" + suffix];
        const Times full = reporter.medians["tick" + suffix];
        const Times hidden = reporter.medians["tick_hidden100" + suffix];
        const double hiddenShare = reporter.medians["hidden_pair" + suffix].hiddenShare;
        const auto cell = [](const Times& times) {
            char text[32];
            std::snprintf(text, sizeof text, "%.3f (%.3f)", times.cpuMs, times.realMs);
            return std::string(text);
        };
        const double snapshotRatio = snapshot.cpuMs / floor.cpuMs;
        const double tickRatio = full.cpuMs / floor.cpuMs;
        const double keptRatio = full.cpuMs / keptFloor.cpuMs;
        const double hiddenApart = hidden.cpuMs / full.cpuMs - 1.0;
        std::printf("%7d %7zu %16s %16s %16s %16s %16s %9.2f %9.2f %9.2f %+7.1f%%\n", extra, processes[extra],
                    cell(floor).c_str(), cell(keptFloor).c_str(), cell(snapshot).c_str(), cell(full).c_str(),
                    cell(hidden).c_str(), snapshotRatio, tickRatio, keptRatio, hiddenShare * 100.0);
        std::printf(
            "RESULT extra=%d processes=%zu floor_ms=%.4f floor_kept_ms=%.4f snapshot_ms=%.4f tick_ms=%.4f "
            "tick_hidden_ms=%.4f floor_wall_ms=%.4f tick_wall_ms=%.4f snapshot_ratio=%.3f "
            "tick_ratio=%.3f tick_kept_ratio=%.3f hidden_overhead=%.4f hidden_overhead_apart=%.4f\n",
            extra, processes[extra], floor.cpuMs, keptFloor.cpuMs, snapshot.cpuMs, full.cpuMs, hidden.cpuMs,
            floor.realMs, full.realMs, snapshotRatio, tickRatio, keptRatio, hiddenShare, hiddenApart);
    }
    std::printf("* what 100 hidden names add to a tick, from hidden_pair (ticks with and without them in turn)\n");
    std::printf("load at end: %s\n", loadAtEnd.c_str());

    form.reset();
    benchmark::Shutdown();
    return 0;
}
