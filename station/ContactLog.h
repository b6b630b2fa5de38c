// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The contact log: SKYPRINT.ADI in the working directory, an ADIF file that grows by one
// record per contact. A new (or empty) file gets the header first. Each record is
// appended whole and flushed, so the records before it are never touched.
#include <string>

#include "station/AdifRecord.h"

namespace sky {

constexpr const char* kContactLogFileName = "SKYPRINT.ADI";

// Appends the contact (checked with CheckContact first). "" on success, else why not.
// `record` (if given) gets the record as written, without the header.
std::string AppendContact(const std::string& path, const Contact& contact, UtcTime now,
                          std::string* record = nullptr);

}  // namespace sky
