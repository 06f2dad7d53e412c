/*
 * Wraps a snapshot source so that a walk yields only processes whose parent is the calling
 * process; grandchildren are left out. A snapshot that could not be taken stays null, so callers
 * still see that failure.
 */
#pragma once

#include "monitor/ProcessSnapshotSource.h"

#include <unistd.h>
#include <memory>

namespace tervane::testing {

// The real snapshot, showing only the test's own children: their rows stay
// together whatever else runs on the machine.
class OwnChildrenSnapshotSource final : public ProcessSnapshotSource {
public:
    explicit OwnChildrenSnapshotSource(std::unique_ptr<ProcessSnapshotSource> real) : real_(std::move(real)) {}

    std::unique_ptr<ProcessSnapshot> takeSnapshot() override {
        auto snapshot = real_->takeSnapshot();
        return snapshot ? std::make_unique<Filtered>(std::move(snapshot)) : nullptr;
    }

private:
    class Filtered final : public ProcessSnapshot {
    public:
        explicit Filtered(std::unique_ptr<ProcessSnapshot> inner) : inner_(std::move(inner)) {}
        bool first(ProcessEntry& entry) override { return skipStrangers(inner_->first(entry), entry); }
        bool next(ProcessEntry& entry) override { return skipStrangers(inner_->next(entry), entry); }

    private:
        // Takes the result of the inner first or next and walks on until an entry fits or the list
        // ends. With parents 1, self, 1, first() yields the second entry and next() returns false.
        // Skipped entries overwrite `entry`, so it means nothing after false.
        bool skipStrangers(bool found, ProcessEntry& entry) {
            const auto self = static_cast<std::uint32_t>(::getpid());
            while (found && entry.parentProcessId != self) {
                found = inner_->next(entry);
            }
            return found;
        }
        std::unique_ptr<ProcessSnapshot> inner_;
    };

    std::unique_ptr<ProcessSnapshotSource> real_;
};

}  // namespace tervane::testing
