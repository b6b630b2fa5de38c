#pragma once
#include <string>

#include "base/Bitmap.h"

namespace sky {

// Saves the bitmap pixel for pixel as an opaque PNG; nothing is left behind on
// failure. Returns "" on success, else why.
std::string WritePng(const std::string& path, const Bitmap& bitmap);

}  // namespace sky
