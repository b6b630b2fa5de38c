// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Counts the C++ heap allocations made on the calling thread, so a test can tell
// whether code running on a driver thread allocated.
#include <cstdint>

namespace skytest {

uint64_t AllocationsOnThisThread();

}  // namespace skytest
