// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Pictures saved as PNG, with text fields beside the pixels (the time and settings a
// raster was received with), and those fields read back.
#include <string>
#include <utility>
#include <vector>

#include "base/Bitmap.h"

namespace sky {

// (key, value) pairs; keys are plain ASCII words of at most 79 characters, values are
// the station's bytes (Latin-1).
using PngTextFields = std::vector<std::pair<std::string, std::string>>;

// Saves the bitmap pixel for pixel as an opaque PNG, with the text fields; nothing is
// left behind on failure. Returns "" on success, else why.
std::string WritePng(const std::string& path, const Bitmap& bitmap, const PngTextFields& text = {});

struct PngText {
    PngTextFields fields;  // in the order of their keys
    std::string error;     // "" when read
};

// The text fields of a PNG file.
PngText ReadPngText(const std::string& path);

}  // namespace sky
