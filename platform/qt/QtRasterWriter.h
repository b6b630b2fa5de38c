// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Raster pictures written as PNG on a thread of their own, so that a slow or full disk
// never holds up the window thread and the analysis it runs.
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "platform/RasterWriter.h"

namespace sky {

class QtRasterWriter : public RasterWriter {
public:
    QtRasterWriter();
    ~QtRasterWriter() override;  // writes what is queued, then stops
    QtRasterWriter(const QtRasterWriter&) = delete;
    QtRasterWriter& operator=(const QtRasterWriter&) = delete;

    void Write(const std::string& path, const Bitmap& picture,
               const PictureFields& fields) override;
    std::string TakeFailure() override;
    void Flush() override;

private:
    struct Job {
        std::string path;
        Bitmap picture;
        PictureFields fields;
    };
    void Run();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Job> jobs_;
    bool busy_ = false;  // a job is being written
    bool stopping_ = false;
    std::string failure_;
    std::thread thread_;  // last: starts once the rest is in place
};

}  // namespace sky
