// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sndfile/SndfileRecorder.h"

#include <sndfile.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace sky {

namespace {

// Makes each missing folder along the path of `file`.
bool MakeFolders(const std::string& file) {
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
    Stop();
    if (!MakeFolders(path)) {
        std::lock_guard<std::mutex> lock(mutex_);
        failure_ = "cannot make the folder for " + path + ": " + std::strerror(errno);
        return false;
    }
    SF_INFO info{};
    info.samplerate = 11025;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (f == nullptr) {
        std::lock_guard<std::mutex> lock(mutex_);
        failure_ = "cannot write " + path + ": " + sf_strerror(nullptr);
        return false;
    }
    if (!date.empty()) sf_set_string(f, SF_STR_DATE, date.c_str());
    if (!comment.empty()) sf_set_string(f, SF_STR_COMMENT, comment.c_str());
    std::lock_guard<std::mutex> lock(mutex_);
    file_ = f;
    lost_ = 0;
    return true;
}

void SndfileRecorder::Write(const int16_t* samples, int count) {
    if (file_ == nullptr) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        while (count > 0) {
            if (queued_ == kSlots) {
                lost_ += count;
                failure_ = "the disk does not keep up: " + std::to_string(lost_) +
                           " samples of the recording are lost";
                break;
            }
            Slot& slot = ring_[static_cast<size_t>(head_)];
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
    if (file_ == nullptr) return;
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return queued_ == 0 && !busy_; });
    sf_close(file_);  // writes the header's sizes: the file is whole from here
    file_ = nullptr;
}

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
        if (queued_ == 0) return;  // stopping, and all written
        const int tail = (head_ - queued_ + kSlots) % kSlots;
        Slot& slot = ring_[static_cast<size_t>(tail)];
        SNDFILE* f = file_;
        busy_ = true;
        lock.unlock();
        const sf_count_t written = sf_write_short(f, slot.samples.data(), slot.count);
        lock.lock();
        busy_ = false;
        if (written != slot.count)
            failure_ = std::string("writing the recording failed: ") + sf_strerror(f);
        --queued_;
        changed_.notify_all();
    }
}

}  // namespace sky
