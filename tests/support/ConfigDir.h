// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A configuration directory of the test's own, removed with everything in it at the end.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "config/Configuration.h"

namespace sky::test {

class ConfigDir {
public:
    // Empty: the station finds no SKEDTONE.INI.
    ConfigDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "skyprint-config-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("cannot make a directory like " + pattern);
        path_ = pattern;
    }
    // Holding SKEDTONE.INI with these bytes.
    explicit ConfigDir(const std::string& contents) : ConfigDir() { Write(contents); }
    ~ConfigDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ConfigDir(const ConfigDir&) = delete;
    ConfigDir& operator=(const ConfigDir&) = delete;

    const std::string& path() const { return path_; }
    std::string File() const { return path_ + "/" + kConfigFileName; }

    void Write(const std::string& contents) const {
        std::ofstream(File(), std::ios::binary) << contents;
    }
    // The file's bytes, or "<missing>" when there is no file to read.
    std::string Read() const {
        std::ifstream in(File(), std::ios::binary);
        if (!in || std::filesystem::is_directory(File())) return "<missing>";
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

private:
    std::string path_;
};

}  // namespace sky::test
