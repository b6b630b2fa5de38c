// SPDX-License-Identifier: GPL-3.0-or-later
#include "station/RasterLog.h"

#include "base/ProgramInfo.h"

namespace sky {

// Names raster pictures by the time they are taken and hands them to a writer that works through a
// queue. Save returns before the outcome is known, so a failure comes to light later, when
// CheckFailures asks the writer for it. Without a writer the saving calls do nothing.
RasterLog::RasterLog(RasterWriter* writer, MessageSink& messages, const std::string& directory)
    : writer_(writer), messages_(messages) {
    folder_ = directory;
    if (!folder_.empty() && folder_.back() != '/') folder_ += '/';
    folder_ += kRasterLogFolder;
}

std::string RasterLog::NewBase(UtcTime now) {
    std::string name = FileNameUtc(now);
    // The bare name is remembered, not the numbered one, so three calls in one second give the
    // name itself, then -1, then -2. The next second starts afresh.
    if (name == lastName_) {
        name.append(1, '-').append(std::to_string(++sameSecond_));
    } else {
        lastName_ = name;
        sameSecond_ = 0;
    }
    return folder_ + "/" + name;
}

std::string RasterLog::Save(const Bitmap& picture, const RasterStamp& stamp, UtcTime now) {
    if (writer_ == nullptr) return "";
    const std::string path = NewBase(now) + ".png";
    writer_->Write(path, picture, ToFields(stamp));
    return path;
}

void RasterLog::SaveAs(const std::string& path, const Bitmap& picture, const RasterStamp& stamp) {
    if (writer_ != nullptr) writer_->Write(path, picture, ToFields(stamp));
}

void RasterLog::CheckFailures() {
    if (writer_ == nullptr) return;
    const std::string failure = writer_->TakeFailure();
    if (failure.empty() || warned_) return;
    warned_ = true;
    messages_.Warning("The raster log could not be written: " + failure +
                          "\nReceiving goes on; this is said only once.",
                      kProgramTitle);
}

void RasterLog::Flush() {
    if (writer_ != nullptr) writer_->Flush();
}

}  // namespace sky
