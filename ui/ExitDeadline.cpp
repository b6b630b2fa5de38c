// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ExitDeadline.h"

#include <unistd.h>
#include <atomic>
#include <cstdio>
#include <thread>

namespace sky {

// Starts one detached thread that sleeps through the deadline and then ends the process; the
// atomic exchange turns later calls away, even from other threads.
void ArmExitDeadline(std::chrono::milliseconds deadline) {
    static std::atomic<bool> armed{false};
    if (armed.exchange(true)) return;
    // Detached: a normal end simply outruns it.
    std::thread([deadline] {
        std::this_thread::sleep_for(deadline);
        static constexpr char kText[] =
            "skyprint: a device did not let go in time; ending without it\n";
        [[maybe_unused]] const ssize_t n = write(STDERR_FILENO, kText, sizeof kText - 1);
        // Skips destructors and atexit handlers, which might wait for the same device.
        _exit(1);
    }).detach();
}

}  // namespace sky
