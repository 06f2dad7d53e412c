#pragma once

#include "monitor/ProcessSnapshotSource.h"

#include <atomic>
#include <memory>
#include <new>
#include <optional>
#include <vector>

namespace tervane::testing {

// A snapshot source that yields the entries it was given, in order. It can
// fail to take a snapshot, fail the first request, or end the walk early.
class ListedSnapshotSource final : public ProcessSnapshotSource {
public:
    std::vector<ProcessEntry> entries;
    bool snapshotFails = false;
    bool firstFails = false;
    // Entries handed out before next() reports a failure.
    std::optional<std::size_t> failAfter;
    // Entries handed out before next() throws, as a platform out of memory.
    std::optional<std::size_t> throwAfter;
    // Counted on the reader's thread, read on the test's.
    std::atomic<int> snapshotsTaken = 0;
    std::atomic<int> snapshotsReleased = 0;

    std::unique_ptr<ProcessSnapshot> takeSnapshot() override {
        if (snapshotFails) {
            return nullptr;
        }
        ++snapshotsTaken;
        return std::make_unique<Snapshot>(*this);
    }

private:
    class Snapshot final : public ProcessSnapshot {
    public:
        explicit Snapshot(ListedSnapshotSource& source) : source_(source) {}
        ~Snapshot() override { ++source_.snapshotsReleased; }
        bool first(ProcessEntry& entry) override {
            position_ = 0;
            return !source_.firstFails && next(entry);
        }
        bool next(ProcessEntry& entry) override {
            if (source_.throwAfter && position_ >= *source_.throwAfter) {
                throw std::bad_alloc();
            }
            const std::size_t limit = source_.failAfter.value_or(source_.entries.size());
            if (position_ >= source_.entries.size() || position_ >= limit) {
                return false;
            }
            entry = source_.entries[position_++];
            return true;
        }

    private:
        ListedSnapshotSource& source_;
        std::size_t position_ = 0;
    };
};

}  // namespace tervane::testing
