// SPDX-License-Identifier: GPL-3.0-or-later
#include "rx/WatchedCalls.h"

#include <algorithm>

namespace sky {
namespace {

// Turns the operator's typed list into upper-case words and looks for them in a printed line.
// FindWatchedCalls raises the characters read but not the words of the list, so it relies on words
// in the form ParseWatchList gives them. It gathers the hits read letter by letter first, then
// adds the reader's spotted calls, and sorts by position last.
bool IsWordCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/';
}

char Upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// A calls' edges: '/' joins a call to its suffix ("PA3ABC/P"), so it ends a word here.
bool IsLetterOrDigit(char c) {
    return IsWordCharacter(c) && c != '/';
}

}  // namespace

std::vector<std::string> ParseWatchList(const std::string& text) {
    std::vector<std::string> calls;
    std::string word;
    // Clears the word even when it is empty or a duplicate, so the comma and the space in "a, b"
    // end one word between them and add no empty one.
    auto flush = [&] {
        if (!word.empty() && std::find(calls.begin(), calls.end(), word) == calls.end())
            calls.push_back(word);
        word.clear();
    };
    for (char c : text) {
        if (IsWordCharacter(c))
            word += Upper(c);
        else
            flush();
    }
    flush();
    return calls;
}

std::string FormatWatchList(const std::vector<std::string>& calls) {
    std::string text;
    for (const std::string& call : calls) {
        if (!text.empty()) text += ',';
        text += call;
    }
    return text;
}

std::vector<WatchHit> FindWatchedCalls(const TranscriptLine& line,
                                       const std::vector<std::string>& calls) {
    std::vector<WatchHit> hits;
    const int n = line.count;
    auto at = [&](int i) -> const ReadCharacter& {
        return line.characters[static_cast<size_t>(i)];
    };
    for (int start = 0; start < n; ++start) {
        // A start inside a word read with confidence is out for every call at once. A '/' before
        // it is let through, so PA3ABC is found at 3 in "ON/PA3ABC".
        if (start > 0 && at(start - 1).certain && IsLetterOrDigit(at(start - 1).ch)) continue;
        for (const std::string& call : calls) {
            const int len = static_cast<int>(call.size());
            if (len == 0 || start + len > n) continue;
            bool match = true;
            for (int k = 0; k < len && match; ++k) {
                const ReadCharacter& c = at(start + k);
                match = c.certain && Upper(c.ch) == call[static_cast<size_t>(k)];
            }
            if (!match) continue;
            // An uncertain neighbour may be a letter: the word might go on, so no alert.
            const int after = start + len;
            if (after < n && (!at(after).certain || IsLetterOrDigit(at(after).ch))) continue;
            if (start > 0 && !at(start - 1).certain) continue;
            hits.push_back({call, start});
        }
    }
    // The calls the reader spotted as wholes, though their letters alone were unsure.
    for (int i = 0; i < line.spottedCount; ++i) {
        const SpottedCall& s = line.spotted[static_cast<size_t>(i)];
        const std::string call(s.call.data());
        if (std::find(calls.begin(), calls.end(), call) == calls.end()) continue;
        const bool found = std::any_of(hits.begin(), hits.end(), [&](const WatchHit& h) {
            return h.call == call && h.first == s.first;
        });
        // A call both read and spotted at one place gives one hit; spotted at another place, it is
        // a hit of its own.
        if (!found) hits.push_back({call, s.first});
    }
    // Stable, so hits that begin at the same character stay in the order found, those read by
    // letters first.
    std::stable_sort(hits.begin(), hits.end(),
                     [](const WatchHit& a, const WatchHit& b) { return a.first < b.first; });
    return hits;
}

}  // namespace sky
