#pragma once

#include "monitor/ProcessSnapshotSource.h"

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace tervane::testing {

// A snapshot source whose walk can be held: before handing out entry
// `holdAt` it waits until the test opens the gate. With `endless` the walk
// never ends by itself, entry after entry, as a very long one would.
// Whatever it shares with the test is behind its lock, so it may be read on
// the reader's thread while the test looks on.
class GatedSnapshotSource final : public ProcessSnapshotSource {
public:
    // Called before the reader starts, or while no read is under way.
    void list(std::vector<ProcessEntry> entries) {
        const std::lock_guard lock(mutex_);
        entries_ = std::move(entries);
    }
    void holdAt(std::size_t entry, bool endless = false) {
        const std::lock_guard lock(mutex_);
        holdAt_ = entry;
        endless_ = endless;
        open_ = false;
    }
    void open() {
        {
            const std::lock_guard lock(mutex_);
            open_ = true;
        }
        changed_.notify_all();
    }
    // Waits until a walk is held at the gate.
    void waitUntilHeld() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return held_; });
    }
    // Waits until an endless walk has handed out `count` entries.
    void waitForEntries(std::size_t count) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this, count] { return handedOut_ >= count; });
    }
    int snapshotsTaken() {
        const std::lock_guard lock(mutex_);
        return snapshotsTaken_;
    }

    std::unique_ptr<ProcessSnapshot> takeSnapshot() override {
        const std::lock_guard lock(mutex_);
        ++snapshotsTaken_;
        return std::make_unique<Snapshot>(*this);
    }

private:
    class Snapshot final : public ProcessSnapshot {
    public:
        explicit Snapshot(GatedSnapshotSource& source) : source_(source) {}
        bool first(ProcessEntry& entry) override {
            position_ = 0;
            return next(entry);
        }
        bool next(ProcessEntry& entry) override { return source_.entry(position_++, entry); }

    private:
        GatedSnapshotSource& source_;
        std::size_t position_ = 0;
    };

    bool entry(std::size_t position, ProcessEntry& entry) {
        std::unique_lock lock(mutex_);
        if (position == holdAt_ && !open_) {
            held_ = true;
            changed_.notify_all();
            changed_.wait(lock, [this] { return open_; });
            held_ = false;
        }
        if (endless_ && position >= holdAt_) {
            entry = {static_cast<std::uint32_t>(1000 + position), 1, 1, "endless", position};
        } else if (position < entries_.size()) {
            entry = entries_[position];
        } else {
            return false;
        }
        ++handedOut_;
        changed_.notify_all();
        return true;
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<ProcessEntry> entries_;
    std::size_t holdAt_ = static_cast<std::size_t>(-1);
    bool endless_ = false;
    bool open_ = true;
    bool held_ = false;
    std::size_t handedOut_ = 0;
    int snapshotsTaken_ = 0;
};

}  // namespace tervane::testing
