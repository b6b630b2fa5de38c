// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The operator's texts in SKYPRINT.INI are UTF-8, so that editors and tools read the file
// as text; the station keeps them as the send box's bytes (Latin-1). Older files wrote
// those bytes as they stood: a byte that does not start a valid UTF-8 sequence is taken
// as the Latin-1 character it was.
#include <string>

namespace sky {

// Latin-1 bytes as UTF-8.
std::string Latin1ToUtf8(const std::string& latin1);
// UTF-8 (or the Latin-1 bytes of an older file) as Latin-1; a character beyond Latin-1
// becomes '?', as the send box makes it when typed.
std::string Utf8ToLatin1(const std::string& utf8);

}  // namespace sky
