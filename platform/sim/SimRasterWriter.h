// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Pictures "written" into memory, at once, for tests of what is saved and when; a failure
// can be asked for, as with a full or read-only disk.
#include <string>
#include <vector>

#include "platform/RasterWriter.h"

namespace sky {

class SimRasterWriter : public RasterWriter {
public:
    struct Saved {
        std::string path;
        Bitmap picture;
        PictureFields fields;
    };
    std::vector<Saved> saved;
    std::string failWith;  // not empty: every write fails with this reason
    int flushes = 0;

    void Write(const std::string& path, const Bitmap& picture,
               const PictureFields& fields) override {
        if (!failWith.empty()) {
            failure_ = "cannot write " + path + ": " + failWith;
            return;
        }
        saved.push_back({path, picture, fields});
    }
    std::string TakeFailure() override {
        std::string f;
        f.swap(failure_);
        return f;
    }
    void Flush() override { ++flushes; }

private:
    std::string failure_;
};

}  // namespace sky
