// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// SKYPRINT.INI for the station:
// - reads it at start-up and says in one box which values could not be used;
// - writes it whenever the settings differ from what it holds, and only then;
// - says a failed write once a run on the notice line: each slider step would repeat it.
// What the settings are and how they are applied is the station's; this part knows the
// file.
#include <string>
#include <vector>

#include "config/StationSettings.h"
#include "platform/Controls.h"
#include "station/NoticeBoard.h"

namespace sky {

class SettingsKeeper {
public:
    // `directory`: where the file lives ("" for the working directory).
    SettingsKeeper(const std::string& directory, NoticeBoard& notices, MessageSink& messages);

    const std::string& Path() const { return path_; }
    // The file's settings over the defaults.
    SettingsRead Read() const;
    // The values that could not be used, in one warning box; nothing when there are none.
    void SayProblems(const std::vector<std::string>& problems);
    // What the file holds now, as the station applied it.
    void Holds(const StationSettings& settings) { kept_ = settings; }
    // Writes `now` when it differs from what the file holds.
    void Keep(const StationSettings& now);

private:
    std::string path_;
    NoticeBoard& notices_;
    MessageSink& messages_;
    StationSettings kept_;
    bool writeWarned_ = false;
};

}  // namespace sky
