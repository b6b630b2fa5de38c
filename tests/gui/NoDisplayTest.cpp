// SPDX-License-Identifier: GPL-3.0-or-later
// Started where there is no desktop, the window program says so in one line and points to
// the command-line tool, instead of ending in an abort.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/tools/ToolRun.h"

namespace {

TEST(NoDisplay, SaysInOneLineWhatIsMissingAndWhatToUseInstead) {
    sky::test::ToolFolder folder;
    const auto r =
        folder.RunProgram("skyprint", {}, {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.out.empty()) << r.out;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find("needs a desktop session"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("skyprint-wav"), std::string::npos) << r.err;
    // Nothing of the window's was made in the folder it was started in.
    EXPECT_TRUE(folder.Files().empty());
}

}  // namespace
