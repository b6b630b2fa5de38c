// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Command-line options of the form --name value / --flag, plus positional arguments.
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "config/SettingsTable.h"

namespace sky {

// A setting's option in a command's help: "  --sens      <help> (1 to 100, default 20)",
// its name in a column 12 wide and the rest on a second line when the line grows long.
std::string HelpLine(const WholeSetting& setting);
std::string HelpLine(const RealSetting& setting);
// The same with `use` in place of the default, for a command where the option is
// "required" or its default depends on other options.
std::string HelpLine(const WholeSetting& setting, const std::string& use);
std::string HelpLine(const RealSetting& setting, const std::string& use);
// An option that no setting stands behind, or an argument, laid out like HelpLine: `name`
// as written ("--text", "OUT.wav") and `help` after it in the same column, wrapped within
// 79 columns.
std::string OptionLine(const std::string& name, const std::string& help);

class Options {
public:
    // valued: options that take a value; flags: options that take none.
    Options(int argc, char** argv, int first, const std::set<std::string>& valued,
            const std::set<std::string>& flags);
    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    bool Has(const std::string& name) const { return values_.count(name) != 0; }
    std::string Get(const std::string& name, const std::string& fallback = "") const;
    // Whole numbers / numbers in [lo, hi]; sets error() when malformed or outside.
    std::optional<long> Int(const std::string& name, long fallback, long lo, long hi);
    std::optional<double> Number(const std::string& name, double fallback, double lo, double hi);
    // A setting's own option, checked against the setting's range; absent, `fallback`.
    std::optional<long> Int(const WholeSetting& setting, long fallback);
    std::optional<double> Number(const RealSetting& setting, double fallback);
    const std::vector<std::string>& Positional() const { return positional_; }

private:
    std::map<std::string, std::string> values_;
    std::vector<std::string> positional_;
    std::string error_;
};

}  // namespace sky
