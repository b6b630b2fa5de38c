// SPDX-License-Identifier: GPL-3.0-or-later
// The configuration reader and the start-up load on arbitrary file contents.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "config/ConfigTokens.h"
#include "harness/SimForm.h"

namespace {
std::string Dir() {
    static const std::string dir = [] {
        auto d = std::filesystem::temp_directory_path() /
                 ("skyprint-config-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d.string();
    }();
    return dir;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const sky::TokenLimits limits{3, {sky::kCallsignMax, sky::kPortNameMax, sky::kPortNameMax}};
    const auto tokens = sky::ParseConfigTokens(text, limits);
    if (tokens[0].size() > sky::kCallsignMax || tokens[1].size() > sky::kPortNameMax) std::abort();

    const std::string path = Dir() + "/SKEDTONE.INI";
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    // A station started over this file, as the program starts: load, open the port,
    // set the speed and 1000 Hz, render the ident.
    sky::SimForm form({.configDirectory = Dir()});
    form.station().FormActivate();
    const sky::Station& s = form.station();
    if (s.Callsign().size() > sky::kCallsignMax || s.PttPort().size() > sky::kPortNameMax)
        std::abort();
    if (s.Callsign() != tokens[0]) std::abort();
    // The ident carries the loaded callsign and always fits its buffer.
    if (form.station().CwId().CwIdBlocks() < 1 || form.station().CwId().CwIdBlocks() > 31)
        std::abort();
    return 0;
}
