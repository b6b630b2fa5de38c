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

// The file is read no further than this: the tokens wanted sit at its start, and a file of
// gigabytes or one endless word must not hold up the start or fill the memory.
constexpr int kConfigReadMax = 4096;

struct TokenRead {
    ReadStatus status = ReadStatus::Ok;
    std::array<std::string, 3> tokens;  // a token the file lacks stays empty
    std::string reason;                 // the system's reason when not Ok
    bool cut = false;  // reading stopped at kConfigReadMax bytes while tokens were still wanted
};

TokenRead ReadConfigTokens(const std::string& path, const TokenLimits& limits);
// Parses tokens from text already in memory (same rules, the same first kConfigReadMax bytes).
std::array<std::string, 3> ParseConfigTokens(const std::string& text, const TokenLimits& limits);

}  // namespace sky
