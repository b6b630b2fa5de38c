// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Saves pictures of the raster as PNG files without holding up the one who asks: the
// writing happens elsewhere, and a failure is told afterwards.
#include <string>
#include <utility>
#include <vector>

#include "base/Bitmap.h"

namespace sky {

// (key, value) text fields written beside the pixels.
using PictureFields = std::vector<std::pair<std::string, std::string>>;

class RasterWriter {
public:
    // Implementations write what was queued before they go.
    virtual ~RasterWriter() = default;
    // Queues a copy of the picture, to be written as a PNG at `path` (its folder made when
    // missing). Returns at once.
    virtual void Write(const std::string& path, const Bitmap& picture,
                       const PictureFields& fields) = 0;
    // Why a write failed since the last call; "" when none did.
    virtual std::string TakeFailure() = 0;
    // Waits until everything queued has been written (or has failed).
    virtual void Flush() = 0;
};

}  // namespace sky
