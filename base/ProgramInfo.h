// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's name and version as the window, the about box and the warnings show
// them. The version number itself comes from the build (the project version in
// CMakeLists.txt), so that it is written down once.

#ifndef SKYPRINT_VERSION
#error "SKYPRINT_VERSION comes from the build: configure with CMake"
#endif

namespace sky {

constexpr const char* kVersion = "V" SKYPRINT_VERSION;
constexpr const char* kWindowTitle = "Skyprint for Aircraft Scatter V" SKYPRINT_VERSION;
// Every warning box carries this title, the serial port's included.
constexpr const char* kProgramTitle = "QX7ZZ Skyprint Program";

}  // namespace sky
