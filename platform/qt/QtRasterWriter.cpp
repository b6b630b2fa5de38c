// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/QtRasterWriter.h"

#include <QDir>
#include <QFileInfo>
#include <QString>

#include "platform/qt/PngFile.h"

namespace sky {

namespace {
// Pictures waiting beyond this are dropped (and said): a disk that hangs must not make
// the program grow without end.
constexpr size_t kMaxQueued = 16;
}  // namespace

QtRasterWriter::QtRasterWriter() : thread_([this] { Run(); }) {}

QtRasterWriter::~QtRasterWriter() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the lock, so that the writer thread cannot miss it between testing its
        // condition and going to sleep.
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void QtRasterWriter::Write(const std::string& path, const Bitmap& picture,
                           const PictureFields& fields) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The picture being written has already left jobs_, so up to 17 can be in hand: 16 waiting
        // and one at the disk.
        if (jobs_.size() >= kMaxQueued) {
            failure_ = "cannot write " + path + ": the disk does not keep up";
            return;
        }
        jobs_.push_back({path, picture, fields});
    }
    changed_.notify_all();
}

// Swaps the text out, so a failure is reported once; a newer one overwrites an older one not yet
// taken.
std::string QtRasterWriter::TakeFailure() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::string f;
    f.swap(failure_);
    return f;
}

void QtRasterWriter::Flush() {
    std::unique_lock<std::mutex> lock(mutex_);
    // An empty queue is not enough: Run takes a job out of jobs_ before it writes it, and busy_
    // covers that time.
    changed_.wait(lock, [this] { return jobs_.empty() && !busy_; });
}

void QtRasterWriter::Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (jobs_.empty()) return;  // stopping, and all written
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        busy_ = true;
        // The disk work runs unlocked, so Write and TakeFailure need not wait for it.
        lock.unlock();
        std::string error;
        const QString folder = QFileInfo(QString::fromStdString(job.path)).absolutePath();
        if (!QDir().mkpath(folder))
            error = "cannot make the folder " + folder.toStdString();
        else
            error = WritePng(job.path, job.picture, job.fields);
        lock.lock();
        busy_ = false;
        if (!error.empty()) failure_ = error;
        changed_.notify_all();
    }
}

}  // namespace sky
