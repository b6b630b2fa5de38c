// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writing a file so that a reader only ever sees the old contents or the new ones.
#include <string>

namespace sky {

// Writes `bytes` beside `path` and renames the result over it, so a failed write leaves
// the old file whole. Returns the system's reason on failure, "" on success.
std::string WriteFileAtomically(const std::string& path, const std::string& bytes);

}  // namespace sky
