// Many ticks back to back in the real window (offscreen), while children of
// its own end and start all along, so kept descriptors keep coming and
// going. Reports resident memory, open descriptors, kept descriptors and
// listed rows after a warm-up and at the end, and exits non-zero when
// anything but the kept descriptors of live processes grew.
//   --ticks=N           ticks measured (10000)
//   --rss-slack-kib=K   growth of resident memory let pass (256)
//   --spaced=N          instead: N ticks 700 ms apart, as the timer runs
//                       them, each timed in process CPU time; what a tick
//                       costs with the caches gone cold in between

#include "IdleChildren.h"
#include "ProcessStatus.h"
#include "TickApplied.h"

#include "platform/PlatformBackends.h"
#include "platform/linux/OpenFileLimit.h"
#include "platform/linux/ProcSnapshotSource.h"
#include "qt/window/Unit1.h"

#include <QApplication>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <time.h>

namespace {

constexpr int kChildren = 20;
constexpr int kTicksPerTurnover = 10;
constexpr int kWarmUpTicks = 200;
constexpr auto kTimerInterval = std::chrono::milliseconds(700);

double processCpuMs() {
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

struct Sample {
    std::size_t residentKib = 0;
    std::size_t descriptors = 0;
    std::size_t kept = 0;
    std::size_t rows = 0;
};

}  // namespace

int main(int argc, char** argv) {
    // As the program does at its start.
    tervane::linux_proc::raiseOpenFileLimit();
    tervane::bench::IdleChildren children;
    int ticks = 10000;
    int spaced = 0;
    long rssSlackKib = 256;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument.rfind("--ticks=", 0) == 0) {
            ticks = std::stoi(argument.substr(8));
        } else if (argument.rfind("--rss-slack-kib=", 0) == 0) {
            rssSlackKib = std::stol(argument.substr(16));
        } else if (argument.rfind("--spaced=", 0) == 0) {
            spaced = std::stoi(argument.substr(9));
        }
    }
    if (children.resize(kChildren) != kChildren) {
        std::fprintf(stderr, "could not start the children\n");
        return 1;
    }

    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    tervane::PlatformBackends backends = tervane::makePlatformBackends();
    const auto* source = dynamic_cast<const tervane::linux_proc::ProcSnapshotSource*>(backends.snapshotSource.get());
    if (source == nullptr) {
        std::fprintf(stderr, "not the /proc source\n");
        return 1;
    }
    auto form = std::make_unique<TForm1>(nullptr, std::move(backends));
    form->show();
    form->Timer1->stop();

    int turnovers = 0;
    const auto tick = [&](int number) {
        if (number % kTicksPerTurnover == 0) {
            // The oldest child ends and a new one starts.
            children.resize(kChildren - 1);
            children.resize(kChildren);
            ++turnovers;
        }
        tervane::bench::tickApplied(*form);
    };
    const auto sample = [&] {
        return Sample{tervane::bench::residentKib(), tervane::bench::openDescriptorCount(),
                      source->keptDescriptorCount(), static_cast<std::size_t>(form->sgProcs->rowCount() - 1)};
    };

    if (spaced > 0) {
        children.resize(0);
        for (int i = 0; i < 3; ++i) {
            tick(1);
        }
        std::vector<double> costs;
        for (int i = 0; i < spaced; ++i) {
            std::this_thread::sleep_for(kTimerInterval);
            const double before = processCpuMs();
            tick(1);
            costs.push_back(processCpuMs() - before);
        }
        std::sort(costs.begin(), costs.end());
        double total = 0;
        for (const double cost : costs) {
            total += cost;
        }
        std::printf("SPACED ticks=%d cpu_ms_median=%.3f cpu_ms_mean=%.3f\n", spaced, costs[costs.size() / 2],
                    total / static_cast<double>(costs.size()));
        form.reset();
        return 0;
    }

    for (int i = 0; i < kWarmUpTicks; ++i) {
        tick(i);
    }
    const Sample start = sample();
    const auto began = std::chrono::steady_clock::now();
    for (int i = 0; i < ticks; ++i) {
        tick(i);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    const Sample end = sample();
    children.resize(0);

    std::printf("%d ticks in %.1f s, %d child turnovers\n", ticks, seconds, turnovers);
    std::printf("%-6s %10s %12s %8s %8s\n", "", "VmRSS KiB", "descriptors", "kept", "rows");
    std::printf("%-6s %10zu %12zu %8zu %8zu\n", "start", start.residentKib, start.descriptors, start.kept, start.rows);
    std::printf("%-6s %10zu %12zu %8zu %8zu\n", "end", end.residentKib, end.descriptors, end.kept, end.rows);
    std::printf(
        "SOAK ticks=%d rss_start_kib=%zu rss_end_kib=%zu fds_start=%zu fds_end=%zu kept_start=%zu "
        "kept_end=%zu rows_start=%zu rows_end=%zu\n",
        ticks, start.residentKib, end.residentKib, start.descriptors, end.descriptors, start.kept, end.kept, start.rows,
        end.rows);

    bool flat = true;
    // Under the cap every listed process holds exactly one kept descriptor.
    for (const Sample& at : {start, end}) {
        if (at.kept != at.rows) {
            std::printf("FAIL: %zu descriptors kept for %zu listed processes\n", at.kept, at.rows);
            flat = false;
        }
    }
    if (end.descriptors - end.kept != start.descriptors - start.kept) {
        std::printf("FAIL: descriptors other than the kept ones went from %zu to %zu\n", start.descriptors - start.kept,
                    end.descriptors - end.kept);
        flat = false;
    }
    const long growth = static_cast<long>(end.residentKib) - static_cast<long>(start.residentKib);
    if (growth > rssSlackKib) {
        std::printf("FAIL: resident memory grew by %ld KiB (more than %ld)\n", growth, rssSlackKib);
        flat = false;
    }
    std::printf("%s\n", flat ? "flat" : "NOT flat");

    form.reset();
    return flat ? 0 : 1;
}
