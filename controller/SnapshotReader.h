#pragma once

#include "monitor/ExecutableNameRule.h"
#include "monitor/HiddenNameList.h"
#include "monitor/ProcessSnapshotSource.h"
#include "monitor/TableReading.h"

#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>

namespace tervane {

// How a finished read reaches the window's thread: through the toolkit's own
// queue (a queued call, a posted message), so that the rows change only on
// that thread, between the frames it draws.
class ReadHandOver {
public:
    virtual ~ReadHandOver() = default;
    // Runs on the reader's thread when a read has finished. The window's
    // thread is to call ProcessTableController::applyRead() when it gets to it.
    virtual void readFinished() = 0;
};

// A thread of its own that walks the snapshots and turns each into a
// finished TableUpdate, so that the window's thread only applies it and
// draws. One read at a time: one asked for while another has not been taken
// yet is not started. The snapshot source is the reader's alone from its
// construction on (its kept descriptors included).
class SnapshotReader {
public:
    SnapshotReader(ProcessSnapshotSource& source, const ExecutableNameRule& nameRule, ReadHandOver& handOver);
    // Stops a read under way between two entries and joins the thread.
    ~SnapshotReader();
    SnapshotReader(const SnapshotReader&) = delete;
    SnapshotReader& operator=(const SnapshotReader&) = delete;

    // The window's thread: starts a read that leaves out `hiddenNames` as
    // they are now. False, starting nothing, while the last read has not
    // been taken.
    bool start(const HiddenNameList& hiddenNames);
    // The window's thread, after readFinished(): true and the update when the
    // read produced one; false when no snapshot could be taken or no read has
    // finished. An error of the walk is thrown here, and hands out nothing.
    // Either way the read is over and the next may start.
    bool take(TableUpdate& update);
    // A read has been started and not taken yet.
    bool busy() const { return busy_; }
    // Ends the thread; a read under way stops between two entries.
    void stop();

private:
    void run();

    ProcessSnapshotSource& source_;
    ExecutableNameRule nameRule_;
    ReadHandOver& handOver_;
    // The window's thread's own record of a read in flight.
    bool busy_ = false;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::atomic<bool> stopping_{false};
    // Set by start(), taken by the thread.
    bool requested_ = false;
    // Set by the thread, taken by take().
    bool finished_ = false;
    bool updated_ = false;
    std::exception_ptr error_;
    std::optional<HiddenNameList> hiddenNames_;
    TableReading reading_;
    TableUpdate update_;
    // Last, so that it starts once the rest is built.
    std::thread thread_;
};

}  // namespace tervane
