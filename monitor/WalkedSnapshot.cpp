/*
 * Reads a whole snapshot into a vector whose entries are reused by later calls.
 */
#include "WalkedSnapshot.h"

#include <memory>

namespace tervane {

bool WalkedSnapshot::take(ProcessSnapshotSource& source) {
    count_ = 0;
    const std::unique_ptr<ProcessSnapshot> snapshot = source.takeSnapshot();
    if (!snapshot) {
        return false;
    }
    if (entries_.empty()) {
        entries_.resize(1);
    }
    for (bool more = snapshot->first(entries_[0]); more;) {
        ++count_;
        // next() needs a slot to write into, so the vector doubles once full: 1, 2, 4 and so on.
        if (entries_.size() <= count_) {
            entries_.resize(count_ * 2);
        }
        more = snapshot->next(entries_[count_]);
    }
    return true;
}

}  // namespace tervane
