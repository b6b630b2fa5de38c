// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sndfile/SndfileRecorder.h"

#include <sndfile.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/Constants.h"

namespace sky {

namespace {

// Makes each missing folder along the path of `file`.
bool MakeFolders(const std::string& file) {
    // The search starts at 1 so that the leading slash of an absolute path does not yield an empty
    // name. For "/a/b/c.wav" it makes "/a" and "/a/b" and leaves the file name alone.
    for (size_t slash = file.find('/', 1); slash != std::string::npos;
         slash = file.find('/', slash + 1)) {
        const std::string dir = file.substr(0, slash);
        if (mkdir(dir.c_str(), 0777) != 0 && errno != EEXIST) return false;
    }
    return true;
}

}  // namespace

SndfileRecorder::SndfileRecorder() : thread_([this] { Run(); }) {}

SndfileRecorder::~SndfileRecorder() {
    // Stop drains the ring and closes the file while the thread still runs. The flag is then set
    // under the lock, so the thread cannot miss it between testing its condition and going to
    // sleep.
    Stop();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

bool SndfileRecorder::Start(const std::string& path, const std::string& date,
                            const std::string& comment) {
    // Ends a recording still in progress, so the queue is empty and file_ is null while the new
    // file is opened without the lock.
    Stop();
    if (!MakeFolders(path)) {
        std::lock_guard<std::mutex> lock(mutex_);
        failure_ = "cannot make the folder for " + path + ": " + std::strerror(errno);
        return false;
    }
    SF_INFO info{};
    info.samplerate = kSampleRate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (f == nullptr) {
        std::remove(path.c_str());  // a name without a header is no recording
        std::lock_guard<std::mutex> lock(mutex_);
        failure_ = "cannot write " + path + ": " + sf_strerror(nullptr);
        return false;
    }
    if (!date.empty()) sf_set_string(f, SF_STR_DATE, date.c_str());
    if (!comment.empty()) sf_set_string(f, SF_STR_COMMENT, comment.c_str());
    // The header's sizes follow every write, not only the close.
    sf_command(f, SFC_SET_UPDATE_HEADER_AUTO, nullptr, SF_TRUE);
    std::lock_guard<std::mutex> lock(mutex_);
    file_ = f;
    path_ = path;
    written_ = 0;
    broken_.clear();
    lost_ = 0;
    active_ = true;
    return true;
}

void SndfileRecorder::Write(const int16_t* samples, int count) {
    // Tested without the lock, so a failed write may end the recording just after. Blocks queued
    // then are discarded by Run, which finds no file.
    if (!active_) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        while (count > 0) {
            // A full ring drops the rest of the input instead of waiting for the disk. Later
            // samples follow on directly, so the file is shorter by the gap.
            if (queued_ == kSlots) {
                lost_ += count;
                failure_ = "the disk does not keep up: " + std::to_string(lost_) +
                           " samples of the recording are lost";
                break;
            }
            Slot& slot = ring_[static_cast<size_t>(head_)];
            // Longer input is split over slots: 10000 samples fill slots with 4096, 4096 and 1808.
            slot.count = std::min(count, kSlotSamples);
            std::copy(samples, samples + slot.count, slot.samples.begin());
            samples += slot.count;
            count -= slot.count;
            head_ = (head_ + 1) % kSlots;
            ++queued_;
        }
    }
    changed_.notify_all();
}

void SndfileRecorder::Stop() {
    std::unique_lock<std::mutex> lock(mutex_);
    // Blocks the caller until the thread has dealt with every queued slot. If a failed write has
    // already closed the file, file_ is null and there is no second close.
    changed_.wait(lock, [this] { return queued_ == 0 && !busy_; });
    if (file_ != nullptr) Close();
}

void SndfileRecorder::Close() {
    active_ = false;
    const double seconds = static_cast<double>(written_) / kSampleRate;
    if (!broken_.empty() && written_ > 0) {
        // A write that failed may have left part of a block: the file ends with the last
        // whole one, and its header says so.
        sf_count_t frames = written_;
        sf_command(file_, SFC_FILE_TRUNCATE, &frames, sizeof frames);
    }
    const int closed = sf_close(file_);
    file_ = nullptr;
    if (broken_.empty() && closed != 0) broken_ = "closing it failed";
    // A recording stopped before any samples came is not a failure: its file stays, holding no
    // sound.
    if (broken_.empty()) return;
    char kept[32];
    std::snprintf(kept, sizeof kept, "%.1f s", seconds);
    if (written_ == 0) {
        std::remove(path_.c_str());
        failure_ = "nothing could be written to " + path_ + " (" + broken_ + "); it is removed";
    } else {
        failure_ = path_ + " is cut short after " + kept + ": " + broken_;
    }
    broken_.clear();
}

// Swapping empties the stored text, so a failure is reported once; a newer one replaces one not
// yet taken.
std::string SndfileRecorder::TakeFailure() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::string f;
    f.swap(failure_);
    return f;
}

void SndfileRecorder::Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || queued_ > 0; });
        // Stopping alone does not end the loop: slots still queued are handled first.
        if (queued_ == 0) return;  // stopping, and all written
        // The oldest slot lies queued_ places behind head_; adding kSlots keeps the sum from going
        // negative. With head_ 2 and queued_ 5 it is slot 29.
        const int tail = (head_ - queued_ + kSlots) % kSlots;
        Slot& slot = ring_[static_cast<size_t>(tail)];
        SNDFILE* f = file_;
        if (f == nullptr) {  // ended by a failed write: the rest has nowhere to go
            --queued_;
            changed_.notify_all();
            continue;
        }
        busy_ = true;
        // The disk is written without the lock so that Write can go on filling other slots. This
        // slot is still counted in queued_, so it cannot be refilled, and busy_ keeps Stop from
        // closing the file.
        lock.unlock();
        // Cleared so that an old error is not taken for the cause of this write's failure.
        errno = 0;
        const sf_count_t written = sf_write_short(f, slot.samples.data(), slot.count);
        const int error = errno;
        lock.lock();
        busy_ = false;
        if (written > 0) written_ += written;
        // A short write counts as a failure too, though its samples are kept in written_. The
        // reason is fetched before Close, because f is no longer valid afterwards.
        if (written != slot.count) {
            // libsndfile's text for a failed write names no cause; the system's does.
            broken_ = error != 0 ? std::strerror(error) : sf_strerror(f);
            Close();
        }
        --queued_;
        changed_.notify_all();
    }
}

}  // namespace sky
