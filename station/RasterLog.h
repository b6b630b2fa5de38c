// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The raster kept as PNG pictures under log/ beside SKEDTONE.INI, each named after the
// UTC time it was taken ("20261216-041502Z.png") and stamped with when the lines in it
// were received and the settings they were received with. The writing happens elsewhere
// (RasterWriter); a failure is said once a run, and receiving goes on.
#include <string>

#include "base/Bitmap.h"
#include "platform/Controls.h"
#include "platform/RasterWriter.h"
#include "station/RasterStamp.h"
#include "station/TimeMarks.h"

namespace sky {

constexpr const char* kRasterLogFolder = "log";

class RasterLog {
public:
    // writer may be nullptr: nothing is saved. directory: where SKEDTONE.INI lives ("" =
    // the working directory).
    RasterLog(RasterWriter* writer, MessageSink& messages, const std::string& directory);

    bool Available() const { return writer_ != nullptr; }
    // The folder the pictures go to.
    const std::string& Folder() const { return folder_; }
    // Queues the picture; returns the path it will have, or "" when there is no writer.
    std::string Save(const Bitmap& picture, const RasterStamp& stamp, UtcTime now);
    // The folder and a file name without extension for what is kept at `now`: its UTC
    // second, and -1, -2 ... for the second and later picture or recording in one second,
    // so that none is written over another.
    std::string NewBase(UtcTime now);
    // Queues the picture under a path of the caller's choosing.
    void SaveAs(const std::string& path, const Bitmap& picture, const RasterStamp& stamp);
    // Says a failed write, once a run.
    void CheckFailures();
    // Waits for what is queued (program end: a failure now goes unsaid, no box may hold
    // up the end).
    void Flush();

private:
    RasterWriter* writer_;
    MessageSink& messages_;
    std::string folder_;
    std::string lastName_;  // two names in one second get -1, -2 ...
    int sameSecond_ = 0;
    bool warned_ = false;
};

}  // namespace sky
