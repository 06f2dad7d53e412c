/*
 * Runs table readings on a thread of its own, one at a time. start() copies the hide list and
 * wakes the thread, run() reads without the lock and stores an update or an exception, and take()
 * collects it on the caller's side. Until take() has collected the outcome, start() refuses
 * another request, which keeps update_ and hiddenNames_ untouched during a read.
 */
#include "SnapshotReader.h"

#include <utility>

namespace tervane {

SnapshotReader::SnapshotReader(ProcessSnapshotSource& source, const ExecutableNameRule& nameRule,
                               ReadHandOver& handOver)
    : source_(source), nameRule_(nameRule), handOver_(handOver), thread_([this] { run(); }) {}

SnapshotReader::~SnapshotReader() { stop(); }

void SnapshotReader::stop() {
    {
        const std::lock_guard lock(mutex_);
        // Set under the mutex, so the thread cannot miss the wake-up between testing its wait
        // condition and falling asleep.
        stopping_.store(true, std::memory_order_relaxed);
    }
    wake_.notify_one();
    if (thread_.joinable()) {
        thread_.join();
    }
}

bool SnapshotReader::start(const HiddenNameList& hiddenNames) {
    if (busy_ || stopping_.load(std::memory_order_relaxed)) {
        return false;
    }
    {
        const std::lock_guard lock(mutex_);
        // The list is short; a copy lets the user change it mid-read.
        hiddenNames_ = hiddenNames;
        requested_ = true;
    }
    busy_ = true;
    wake_.notify_one();
    return true;
}

bool SnapshotReader::take(TableUpdate& update) {
    std::exception_ptr error;
    bool updated = false;
    {
        const std::lock_guard lock(mutex_);
        if (!finished_) {
            return false;
        }
        finished_ = false;
        busy_ = false;
        // Cleared before the rethrow below, so a failed read leaves the reader ready for the next
        // start() and the caller's update unchanged.
        error = std::exchange(error_, nullptr);
        updated = std::exchange(updated_, false);
        if (updated) {
            std::swap(update, update_);
        }
    }
    if (error) {
        std::rethrow_exception(error);
    }
    return updated;
}

void SnapshotReader::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return requested_ || stopping_.load(std::memory_order_relaxed); });
        if (stopping_.load(std::memory_order_relaxed)) {
            return;
        }
        requested_ = false;
        // The window's thread touches none of this until finished_ is set.
        lock.unlock();
        bool updated = false;
        std::exception_ptr error;
        try {
            updated =
                reading_.read(source_, *hiddenNames_, nameRule_, update_, &stopping_) == TableReading::Outcome::Read;
        } catch (...) {
            error = std::current_exception();
        }
        lock.lock();
        // A stop during the read discards its outcome, and readFinished() is not called.
        if (stopping_.load(std::memory_order_relaxed)) {
            return;
        }
        updated_ = updated;
        error_ = error;
        finished_ = true;
        // Released first, so a take() prompted by the call need not wait for this thread.
        lock.unlock();
        handOver_.readFinished();
        lock.lock();
    }
}

}  // namespace tervane
