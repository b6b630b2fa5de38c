// SPDX-License-Identifier: GPL-3.0-or-later
#include "station/ContactLog.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace sky {

// Checks the contact, then appends it as an ADIF record, reporting each failure as text. A contact
// that fails the check leaves the file unopened.
std::string AppendContact(const std::string& path, const Contact& contact, UtcTime now,
                          std::string* record) {
    const std::string wrong = CheckContact(contact);
    if (!wrong.empty()) return wrong;
    // Append mode: whatever the file holds stays as it is.
    std::FILE* f = std::fopen(path.c_str(), "ab");
    if (f == nullptr) return path + ": " + std::strerror(errno);
    std::string text;
    // Append mode doesn't fix the initial position, so seek to the end first; offset 0 then means
    // an empty file.
    if (std::fseek(f, 0, SEEK_END) == 0 && std::ftell(f) == 0) text = AdifHeader(now);
    const std::string one = AdifRecord(contact);
    text += one;
    const bool written =
        std::fwrite(text.data(), 1, text.size(), f) == text.size() && std::fflush(f) == 0;
    // Saved because fclose may overwrite errno.
    const int err = errno;
    const bool closed = std::fclose(f) == 0;
    if (!written || !closed) return path + ": " + std::strerror(written ? errno : err);
    if (record != nullptr) *record = one;
    return "";
}

}  // namespace sky
