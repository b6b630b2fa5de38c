// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading the whitespace-separated tokens of the configuration file, with bounds.
#include <array>
#include <string>

namespace sky {

struct TokenLimits {
    int count;                 // tokens to read
    std::array<int, 3> width;  // longest kept per token; the rest of a longer token is cut
};

enum class ReadStatus { Ok, Missing, Unreadable };

struct TokenRead {
    ReadStatus status = ReadStatus::Ok;
    std::array<std::string, 3> tokens;  // a token the file lacks stays empty
    std::string reason;                 // the system's reason when not Ok
};

TokenRead ReadConfigTokens(const std::string& path, const TokenLimits& limits);
// Parses tokens from text already in memory (same rules).
std::array<std::string, 3> ParseConfigTokens(const std::string& text, const TokenLimits& limits);

// Writes `text` (edit-control text, CR LF breaks) as lines each ending in CR LF.
// Written beside the target and renamed over it, so a failed write leaves the old
// file whole. Returns the system's reason on failure, "" on success.
std::string SaveLines(const std::string& path, const std::string& text);

}  // namespace sky
