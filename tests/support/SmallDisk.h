// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A small tmpfs of its own mounted on a folder, to be filled until the disk is full. It
// needs the right to mount (root); without it, Why() says so and the test skips.
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace sky::test {

class SmallDisk {
public:
    SmallDisk(const std::string& folder, int kilobytes) : folder_(folder) {
        std::filesystem::create_directories(folder);
        const std::string options = "size=" + std::to_string(kilobytes) + "k";
        if (mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) != 0)
            why_ = "cannot mount a small tmpfs on " + folder + ": " + std::strerror(errno) +
                   " (a full disk needs the right to mount)";
        else
            mounted_ = true;
    }
    ~SmallDisk() {
        if (mounted_) umount2(folder_.c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    // "" when mounted.
    const std::string& Why() const { return why_; }

    // Fills the disk with a file of its own until `leftKilobytes` stay free (about: tmpfs
    // counts whole pages).
    void FillLeaving(int leftKilobytes) {
        const std::string path = folder_ + "/filler";
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0) return;
        const std::vector<char> page(4096, 'x');
        while (write(fd, page.data(), page.size()) == static_cast<ssize_t>(page.size())) {
        }
        close(fd);
        std::filesystem::resize_file(
            path, std::filesystem::file_size(path) - static_cast<uintmax_t>(leftKilobytes) * 1024);
    }

private:
    std::string folder_;
    std::string why_;
    bool mounted_ = false;
};

}  // namespace sky::test
