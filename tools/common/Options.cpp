// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/common/Options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace sky {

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
        error_ = "--" + name + " must be a number from " + std::to_string(lo) + " to " +
                 std::to_string(hi);
        return std::nullopt;
    }
    return x;
}

}  // namespace sky
