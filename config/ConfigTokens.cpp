// SPDX-License-Identifier: GPL-3.0-or-later
#include "config/ConfigTokens.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace sky {

namespace {
// Splits the start of a file, or of a text in memory, into at most three tokens of bounded length.
// Both entry points push bytes one by one into a Tokenizer, which keeps its place between calls
// and answers whether it wants more. The file reader adds the outcome of opening and reading, and
// hands over tokens only when the read succeeded. A token counts as complete once a separator
// follows it; one ended by the end of input is kept all the same.
bool IsSeparator(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Feeds characters one at a time; collects up to limits.count tokens.
class Tokenizer {
public:
    explicit Tokenizer(const TokenLimits& limits) : limits_(limits) {}
    // False once every wanted token is complete.
    bool Feed(int c) {
        if (index_ >= limits_.count) return false;
        if (IsSeparator(c)) {
            // Only the first separator after a token advances the index, so leading blanks and
            // runs such as CR LF make no empty tokens.
            if (inToken_) {
                inToken_ = false;
                ++index_;
            }
            return index_ < limits_.count;
        }
        inToken_ = true;
        std::string& t = tokens[static_cast<size_t>(index_)];
        // Characters past the width are dropped but still belong to the token: with width 4,
        // "ABCDEF GH" gives "ABCD" and then "GH", not "EF".
        if (static_cast<int>(t.size()) < limits_.width[static_cast<size_t>(index_)])
            t.push_back(static_cast<char>(c));
        return true;
    }
    std::array<std::string, 3> tokens;

private:
    // Held by reference, so the limits must outlive the tokenizer.
    const TokenLimits& limits_;
    int index_ = 0;
    bool inToken_ = false;
};
}  // namespace

std::array<std::string, 3> ParseConfigTokens(const std::string& text, const TokenLimits& limits) {
    Tokenizer t(limits);
    const size_t n = std::min(text.size(), static_cast<size_t>(kConfigReadMax));
    for (size_t i = 0; i < n; ++i)
        if (!t.Feed(static_cast<unsigned char>(text[i]))) break;
    return t.tokens;
}

TokenRead ReadConfigTokens(const std::string& path, const TokenLimits& limits) {
    TokenRead result;
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (!std::filesystem::exists(status)) {
        result.status = ReadStatus::Missing;
        return result;
    }
    // Opening a directory for reading can succeed on POSIX systems, so it is turned away before
    // fopen.
    if (std::filesystem::is_directory(status)) {
        result.status = ReadStatus::Unreadable;
        result.reason = std::strerror(EISDIR);
        return result;
    }
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) {
        result.status = ReadStatus::Unreadable;
        result.reason = std::strerror(errno);
        return result;
    }
    Tokenizer t(limits);
    std::array<unsigned char, kConfigReadMax> bytes;
    const size_t got = std::fread(bytes.data(), 1, bytes.size(), f);
    bool wanting = true;
    for (size_t i = 0; i < got && wanting; ++i) wanting = t.Feed(bytes[i]);
    // Only a file with more to read after a full buffer is cut short.
    if (wanting && got == bytes.size() && std::fgetc(f) != EOF) result.cut = true;
    const bool failed = std::ferror(f) != 0;
    // Taken before fclose, which may overwrite errno.
    const int err = errno;
    std::fclose(f);
    if (failed) {
        result.status = ReadStatus::Unreadable;
        result.reason = std::strerror(err);
        return result;
    }
    result.tokens = t.tokens;
    return result;
}

}  // namespace sky
