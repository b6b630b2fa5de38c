// SPDX-License-Identifier: GPL-3.0-or-later
#include "station/SettingsKeeper.h"

#include "base/ProgramInfo.h"

namespace sky {

namespace {
// Keeps a copy of what the settings file holds and writes only when new settings differ from it.
// Reading does not touch that copy, so the caller hands it over through Holds before Keep can
// compare rightly.
std::string PathIn(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir + kSettingsFileName;
}
}  // namespace

SettingsKeeper::SettingsKeeper(const std::string& directory, NoticeBoard& notices,
                               MessageSink& messages)
    : path_(PathIn(directory)), notices_(notices), messages_(messages) {}

SettingsRead SettingsKeeper::Read() const {
    return ReadSettings(path_, DefaultSettings());
}

void SettingsKeeper::SayProblems(const std::vector<std::string>& problems) {
    if (problems.empty()) return;
    std::string text =
        "Some settings in " + path_ + " could not be used; they are back at their defaults:";
    for (const std::string& p : problems) text += "\n" + p;
    messages_.Warning(text, kProgramTitle);
}

void SettingsKeeper::Keep(const StationSettings& now) {
    if (now == kept_) return;
    const std::string error = SaveSettings(path_, now);
    if (!error.empty()) {
        // Later failures post nothing; a write that succeeds does not clear the flag.
        if (!writeWarned_) notices_.Post("Cannot keep the settings in " + path_ + ": " + error);
        writeWarned_ = true;
        // kept_ stays unchanged, so the next Keep tries the write again.
        return;
    }
    kept_ = now;
}

}  // namespace sky
