/*
 * Pulls entries from a snapshot into a fixed array, a batch per call.
 */
#include "EntryBatch.h"

namespace tervane {

bool EntryBatch::read(ProcessSnapshot& snapshot, bool fromFirst) {
    count_ = 0;
    bool more = fromFirst ? snapshot.first(entries_[0]) : snapshot.next(entries_[0]);
    while (more) {
        ++count_;
        // Stops before reading on, so a snapshot of exactly 128 entries takes a second call, which
        // returns false with an empty batch.
        if (count_ == kCapacity) {
            return true;
        }
        more = snapshot.next(entries_[count_]);
    }
    return false;
}

}  // namespace tervane
