#pragma once

#include <cstddef>

namespace tervane::linux_proc {

// Raises the soft limit on open files towards the hard limit, to at most
// kOpenFileTarget; never lowers it. Safe for a program whose descriptors are
// all waited on with poll(), as Qt's are: select() could not see those above
// FD_SETSIZE.
void raiseOpenFileLimit();
inline constexpr std::size_t kOpenFileTarget = 32768;

}  // namespace tervane::linux_proc
