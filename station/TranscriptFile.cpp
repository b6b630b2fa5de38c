// SPDX-License-Identifier: GPL-3.0-or-later
#include "station/TranscriptFile.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "base/ProgramInfo.h"
#include "station/RasterLog.h"
#include "station/RasterStamp.h"

namespace sky {

namespace {

// Builds the tab-separated transcript and alert lines and appends them to one text file per UTC
// day. Append picks the file by the line's own start, so a line begun at 23:59:58 goes to that
// day's file even if written after midnight. The file is opened and closed for each line, and the
// only state that changes is the flag that limits the failure message to one.
std::string Iso(UtcTime t) {
    return IsoUtc(std::chrono::floor<std::chrono::seconds>(t));
}

}  // namespace

std::string TranscriptFileLine(UtcTime start, const TranscriptLine& line) {
    char confidence[16];
    std::snprintf(confidence, sizeof confidence, "%.2f", static_cast<double>(line.Confidence()));
    return Iso(start) + '\t' + line.Text() + '\t' + confidence;
}

std::string AlertFileLine(UtcTime start, const std::string& call) {
    return "ALERT\t" + Iso(start) + '\t' + call;
}

TranscriptFile::TranscriptFile(MessageSink& messages, const std::string& directory)
    : messages_(messages) {
    folder_ = directory;
    if (!folder_.empty() && folder_.back() != '/') folder_ += '/';
    folder_ += kRasterLogFolder;
}

std::string TranscriptFile::PathFor(UtcTime start) const {
    // "20261216-041502Z": the day is its first eight characters.
    return folder_ + "/transcript-" + FileNameUtc(start).substr(0, 8) + ".txt";
}

bool TranscriptFile::Append(UtcTime start, const std::string& line) {
    const std::string path = PathFor(start);
    std::string why;
    std::error_code made;
    // No error is raised here: if the folder is still missing, fopen fails and gives the reason.
    std::filesystem::create_directories(folder_, made);
    std::FILE* f = std::fopen(path.c_str(), "ab");
    if (f == nullptr) {
        why = std::strerror(errno);
    } else {
        const std::string text = line + '\n';
        // A full disk may take the bytes and refuse them only at the flush.
        const bool written =
            std::fwrite(text.data(), 1, text.size(), f) == text.size() && std::fflush(f) == 0;
        // Kept before fclose, which can change errno; a failed write reports this value, a failed
        // close the newer one.
        const int err = errno;
        const bool closed = std::fclose(f) == 0;
        if (!written || !closed) why = std::strerror(written ? errno : err);
    }
    if (why.empty()) return true;
    // Later failures still return false, only without a message.
    if (!warned_) {
        warned_ = true;
        messages_.Warning("The transcript could not be written: " + path + ": " + why +
                              "\nReceiving goes on; this is said only once.",
                          kProgramTitle);
    }
    return false;
}

}  // namespace sky
