// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/common/Options.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "base/NumberText.h"

namespace sky {

namespace {

std::string Help(const char* option, const char* help, const char* numbers) {
    char name[32];
    std::snprintf(name, sizeof name, "  --%-10s", option);
    const std::string head = std::string(name) + help;
    const std::string tail = std::string(" (") + numbers + ")";
    if (head.size() + tail.size() <= 79) return head + tail + "\n";
    return head + "\n" + std::string(13, ' ') + tail + "\n";
}

}  // namespace

std::string HelpLine(const WholeSetting& s) {
    char numbers[96];
    std::snprintf(numbers, sizeof numbers, "%d to %d%s%s, default %d", s.min, s.max,
                  *s.unit ? " " : "", s.unit, s.start);
    return Help(s.option, s.help, numbers);
}

std::string HelpLine(const RealSetting& s) {
    const std::string numbers = PlainNumber(s.min) + " to " + PlainNumber(s.max) +
                                (*s.unit ? " " : "") + s.unit + ", default " + PlainNumber(s.start);
    return Help(s.option, s.help, numbers.c_str());
}

Options::Options(int argc, char** argv, int first, const std::set<std::string>& valued,
                 const std::set<std::string>& flags) {
    for (int i = first; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("--", 0) == 0 && a.size() > 2) {
            const std::string name = a.substr(2);
            if (flags.count(name)) {
                values_[name] = "";
            } else if (valued.count(name)) {
                if (i + 1 >= argc) {
                    error_ = "option --" + name + " needs a value";
                    return;
                }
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

std::string Options::Get(const std::string& name, const std::string& fallback) const {
    auto it = values_.find(name);
    return it == values_.end() ? fallback : it->second;
}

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
    if (!x)
        error_ = "--" + std::string(setting.option) + " must be a number from " +
                 PlainNumber(setting.min) + " to " + PlainNumber(setting.max) + " " + setting.unit +
                 " (got '" + Get(setting.option) + "')";
    return x;
}

}  // namespace sky
