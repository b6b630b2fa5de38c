// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/common/Options.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "base/NumberText.h"

namespace sky {

namespace {

constexpr size_t kWidth = 79;
// The column where help text starts: two spaces, two dashes and a name padded to ten characters
// make 14.
constexpr size_t kIndent = 14;

// One help entry, with the numbers in brackets moved to a second line when the whole would pass
// kWidth. A head of 60 and a tail of 19 make 79 and stay together; one character more splits them.
// The tail begins with a space, so padding with kIndent - 1 puts the bracket right at the help
// column.
std::string Help(const char* option, const char* help, const char* numbers) {
    char name[32];
    std::snprintf(name, sizeof name, "  --%-10s", option);
    const std::string head = std::string(name) + help;
    const std::string tail = std::string(" (") + numbers + ")";
    if (head.size() + tail.size() <= kWidth) return head + tail + "\n";
    return head + "\n" + std::string(kIndent - 1, ' ') + tail + "\n";
}

// The range of a setting and its use: "1 to 100, default 20".
std::string Numbers(const WholeSetting& s, const std::string& use) {
    char numbers[96];
    // The space before the unit is written only when there is a unit, so a bare number isn't
    // followed by a stray gap. `use` is appended outside the buffer and can't be cut by its size.
    std::snprintf(numbers, sizeof numbers, "%d to %d%s%s, ", s.min, s.max, *s.unit ? " " : "",
                  s.unit);
    return numbers + use;
}

std::string Numbers(const RealSetting& s, const std::string& use) {
    return PlainNumber(s.min) + " to " + PlainNumber(s.max) + (*s.unit ? " " : "") + s.unit + ", " +
           use;
}

std::string Default(int start) {
    return "default " + std::to_string(start);
}

std::string Default(double start) {
    return "default " + PlainNumber(start);
}

}  // namespace

std::string HelpLine(const WholeSetting& s) {
    return HelpLine(s, Default(s.start));
}

std::string HelpLine(const RealSetting& s) {
    return HelpLine(s, Default(s.start));
}

std::string HelpLine(const WholeSetting& s, const std::string& use) {
    return Help(s.option, s.help, Numbers(s, use).c_str());
}

std::string HelpLine(const RealSetting& s, const std::string& use) {
    return Help(s.option, s.help, Numbers(s, use).c_str());
}

// Fills lines greedily, word by word. Unlike a setting's option name, `name` comes with its
// dashes.
std::string OptionLine(const std::string& name, const std::string& help) {
    std::string text = "  " + name;
    // A name too long for its column gets its text after two spaces.
    text += text.size() < kIndent ? std::string(kIndent - text.size(), ' ') : "  ";
    size_t line = 0;  // where the line being filled starts in `text`
    size_t from = 0;
    bool first = true;
    while (from < help.size()) {
        size_t end = help.find(' ', from);
        if (end == std::string::npos) end = help.size();
        const std::string word = help.substr(from, end - from);
        // The 1 is the space before the word: at column 70 an 8-letter word reaches 79 and stays,
        // a 9-letter one moves down. The first word is never moved, and a word wider than the line
        // is left whole.
        if (!first && text.size() - line + 1 + word.size() > kWidth) {
            text += '\n';
            line = text.size();
            text.append(kIndent, ' ');
        } else if (!first) {
            text += ' ';
        }
        text += word;
        first = false;
        // After the last word this lands one past the end of `help`, which is why the loop tests
        // with < and not for equality.
        from = end + 1;
    }
    return text + "\n";
}

// Reading stops at the first bad option, with error_ set and what came before it kept. When an
// option is repeated, the last value wins.
Options::Options(int argc, char** argv, int first, const std::set<std::string>& valued,
                 const std::set<std::string>& flags) {
    for (int i = first; i < argc; ++i) {
        const std::string a = argv[i];
        // Anything without two leading dashes is positional, and so is a bare "--". The form
        // --name=value is not split, so it ends as an unknown option.
        if (a.rfind("--", 0) == 0 && a.size() > 2) {
            const std::string name = a.substr(2);
            if (flags.count(name)) {
                values_[name] = "";
            } else if (valued.count(name)) {
                if (i + 1 >= argc) {
                    error_ = "option --" + name + " needs a value";
                    return;
                }
                // The next argument is taken whatever it looks like, so a negative number such as
                // -50 works as a value.
                values_[name] = argv[++i];
            } else {
                error_ = "unknown option " + a;
                return;
            }
        } else {
            positional_.push_back(a);
        }
    }
}

// A flag that was given returns its stored empty text, not the fallback; Has tells whether it was
// there.
std::string Options::Get(const std::string& name, const std::string& fallback) const {
    auto it = values_.find(name);
    return it == values_.end() ? fallback : it->second;
}

// nullopt means a bad value, with the reason in error_; an absent option is no error and returns
// the fallback, which is not checked against the range.
std::optional<long> Options::Int(const std::string& name, long fallback, long lo, long hi) {
    if (!Has(name)) return fallback;
    const std::string v = Get(name);
    char* end = nullptr;
    errno = 0;
    const long x = std::strtol(v.c_str(), &end, 10);
    if (v.empty() || *end != '\0' || errno != 0 || x < lo || x > hi) {
        error_ = "--" + name + " must be a whole number from " + std::to_string(lo) + " to " +
                 std::to_string(hi);
        return std::nullopt;
    }
    return x;
}

std::optional<double> Options::Number(const std::string& name, double fallback, double lo,
                                      double hi) {
    if (!Has(name)) return fallback;
    const std::string v = Get(name);
    char* end = nullptr;
    errno = 0;
    const double x = std::strtod(v.c_str(), &end);
    // strtod accepts "nan" and "inf". NaN compares false with both limits and would slip through
    // the range test, hence isfinite.
    if (v.empty() || *end != '\0' || errno != 0 || !std::isfinite(x) || x < lo || x > hi) {
        error_ =
            "--" + name + " must be a number from " + PlainNumber(lo) + " to " + PlainNumber(hi);
        return std::nullopt;
    }
    return x;
}

std::optional<long> Options::Int(const WholeSetting& setting, long fallback) {
    return Int(setting.option, fallback, setting.min, setting.max);
}

std::optional<double> Options::Number(const RealSetting& setting, double fallback) {
    const auto x = Number(setting.option, fallback, setting.min, setting.max);
    // Replaces the general message the call above has just stored with one that adds the unit and
    // the text typed. An absent option returns the fallback and never gets here.
    if (!x)
        error_ = "--" + std::string(setting.option) + " must be a number from " +
                 PlainNumber(setting.min) + " to " + PlainNumber(setting.max) + " " + setting.unit +
                 " (got '" + Get(setting.option) + "')";
    return x;
}

}  // namespace sky
