// SPDX-License-Identifier: GPL-3.0-or-later
// SKYPRINT.INI on its own: written on a change and only then, a failed write said once a
// run and the file written again once it can be, bad values named in one box.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/sim/SimControls.h"
#include "station/SettingsKeeper.h"
#include "support/ConfigDir.h"

namespace sky {
namespace {

struct Keeper : ::testing::Test {
    test::ConfigDir dir;
    SystemWallClock clock;
    SimLabel line{"", 0};
    SimMessageSink sink;
    NoticeBoard notices{clock, line, sink};
    SettingsKeeper keeper{dir.path(), notices, sink};
    std::filesystem::path File() const { return std::filesystem::path(keeper.Path()); }
};

TEST_F(Keeper, WritesOnlyWhatDiffersFromWhatTheFileHolds) {
    keeper.Holds(DefaultSettings());
    keeper.Keep(DefaultSettings());
    EXPECT_FALSE(std::filesystem::exists(File()));

    StationSettings changed = DefaultSettings();
    changed.threshold = 77;
    keeper.Keep(changed);
    ASSERT_TRUE(std::filesystem::exists(File()));
    EXPECT_EQ(keeper.Read().settings.threshold, 77);

    std::filesystem::remove(File());
    keeper.Keep(changed);  // the same again: no write
    EXPECT_FALSE(std::filesystem::exists(File()));
}

TEST_F(Keeper, AFailedWriteIsSaidOnceAndTheNextChangeWritesWhenItCan) {
    keeper.Holds(DefaultSettings());
    std::filesystem::create_directory(File());  // no file can go there
    StationSettings s = DefaultSettings();
    for (int t : {10, 20, 30}) {
        s.threshold = t;
        keeper.Keep(s);
    }
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_TRUE(sink.messages[0].notice);
    EXPECT_NE(sink.messages[0].text.find("Cannot keep the settings in " + keeper.Path()),
              std::string::npos);

    std::filesystem::remove(File());
    keeper.Keep(s);  // not yet written: written now
    EXPECT_EQ(keeper.Read().settings.threshold, 30);
    EXPECT_EQ(sink.messages.size(), 1u);
}

TEST_F(Keeper, BadValuesAreNamedInOneBoxAndNoneSayNothing) {
    keeper.SayProblems({});
    EXPECT_TRUE(sink.messages.empty());
    keeper.SayProblems({"speed=9: out of range", "ptt=COM9: no such port"});
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_FALSE(sink.messages[0].notice);
    EXPECT_NE(sink.messages[0].text.find("\nspeed=9: out of range\nptt=COM9: no such port"),
              std::string::npos);
}

}  // namespace
}  // namespace sky
