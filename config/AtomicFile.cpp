// SPDX-License-Identifier: GPL-3.0-or-later
#include "config/AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace sky {

// Fills a ".new" sibling, closes it, then renames it over the target; a failure after the open
// removes the sibling.
std::string WriteFileAtomically(const std::string& path, const std::string& bytes) {
    const std::string temp = path + ".new";
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (f == nullptr) return std::strerror(errno);
    const bool wrote = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    int err = errno;
    const bool closed = std::fclose(f) == 0;
    // Buffered bytes may reach the disk only at fclose, so its error counts too, unless fwrite
    // already failed with its own.
    if (!closed && wrote) err = errno;
    if (!wrote || !closed) {
        std::remove(temp.c_str());
        return std::strerror(err);
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        err = errno;
        std::remove(temp.c_str());
        return std::strerror(err);
    }
    return "";
}

}  // namespace sky
