// SPDX-License-Identifier: GPL-3.0-or-later
// PTT through Hamlib: Hamlib's dummy rig in the process, and a real rigctld whose own
// protocol tells whether the key is on.
#include "platform/hamlib/HamlibPtt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "platform/hamlib/HamlibModels.h"
#include "support/Rigctld.h"

namespace sky {
namespace {

using e2e::Rigctld;

TEST(HamlibPtt, KeysTheDummyRigDirectly) {
    HamlibPtt ptt;
    ASSERT_TRUE(ptt.Open(PttMethod::HamlibRig(1, "/dev/null"))) << ptt.Error();
    EXPECT_TRUE(ptt.SetPtt(true)) << ptt.Error();
    EXPECT_TRUE(ptt.SetPtt(false)) << ptt.Error();
    EXPECT_FALSE(ptt.Open(PttMethod::HamlibRig(1, "/dev/null")));
    EXPECT_EQ(ptt.Error(), "Hamlib rig model 1 on /dev/null is open already");
    ptt.Close();
    ptt.Close();  // twice is harmless
    EXPECT_FALSE(ptt.IsOpen());
    EXPECT_FALSE(ptt.SetPtt(false));
}

// The setup panel's list of rigs: Hamlib's own, in the order an operator looks them up.
TEST(HamlibModels, ListsEveryRigByMakerAndName) {
    const std::vector<RigModel> models = ListRigModels();
    ASSERT_GT(models.size(), 100u);
    EXPECT_TRUE(std::is_sorted(models.begin(), models.end(), [](const auto& a, const auto& b) {
        return a.maker != b.maker ? a.maker < b.maker : a.name < b.name;
    }));
    const auto dummy =
        std::find_if(models.begin(), models.end(), [](const RigModel& m) { return m.model == 1; });
    ASSERT_NE(dummy, models.end());
    EXPECT_EQ(dummy->name, "Dummy");
    EXPECT_TRUE(std::any_of(models.begin(), models.end(),
                            [](const RigModel& m) { return m.model == 2; }));  // NET rigctl
}

TEST(HamlibPtt, SaysWhyItCannotOpen) {
    struct Case {
        PttMethod method;
        std::string says;
    };
    const int nobody = e2e::FreeLocalPort();
    const std::string there = "127.0.0.1:" + std::to_string(nobody);
    const Case cases[] = {
        {PttMethod::HamlibRig(999999, "/dev/null"), "Hamlib knows no rig model 999999"},
        {PttMethod::Rigctld("127.0.0.1", nobody), "cannot reach rigctld at " + there + " ("},
        {PttMethod::Serial("COM1"), "serial port COM1 (DTR and RTS) is not keyed through Hamlib"},
    };
    for (const Case& c : cases) {
        HamlibPtt ptt;
        EXPECT_FALSE(ptt.Open(c.method)) << c.says;
        EXPECT_EQ(ptt.Error().rfind(c.says, 0), 0u) << ptt.Error();
        EXPECT_FALSE(ptt.IsOpen());
    }
}

struct HamlibRigctld : ::testing::Test {
    void SetUp() override {
        if (!e2e::RigctldInstalled()) GTEST_SKIP() << e2e::kNoRigctld;
        daemon = std::make_unique<Rigctld>();
        ASSERT_TRUE(daemon->Listening()) << "rigctld did not start on port " << daemon->Port();
        ASSERT_EQ(daemon->Ptt(), "0");
    }
    PttMethod Method() const { return PttMethod::Rigctld("127.0.0.1", daemon->Port()); }
    std::unique_ptr<Rigctld> daemon;
};

TEST_F(HamlibRigctld, KeysAndReleasesAndNeverLeavesTheKeyOnBehindIt) {
    {
        HamlibPtt ptt;
        ASSERT_TRUE(ptt.Open(Method())) << ptt.Error();
        ASSERT_TRUE(ptt.SetPtt(true)) << ptt.Error();
        EXPECT_EQ(daemon->Ptt(), "1");
        ASSERT_TRUE(ptt.SetPtt(false)) << ptt.Error();
        EXPECT_EQ(daemon->Ptt(), "0");

        ASSERT_TRUE(ptt.SetPtt(true));
        ptt.Close();
        EXPECT_EQ(daemon->Ptt(), "0") << "Close releases";

        ASSERT_TRUE(ptt.Open(Method())) << ptt.Error();
        ASSERT_TRUE(ptt.SetPtt(true));
        EXPECT_EQ(daemon->Ptt(), "1");
    }
    EXPECT_EQ(daemon->Ptt(), "0") << "the destructor releases";
}

TEST_F(HamlibRigctld, ADaemonThatGoesAwayIsReported) {
    HamlibPtt ptt;
    ASSERT_TRUE(ptt.Open(Method())) << ptt.Error();
    ASSERT_TRUE(ptt.SetPtt(true));
    daemon->Stop();
    EXPECT_FALSE(ptt.SetPtt(false));
    EXPECT_EQ(ptt.Error().rfind(DescribePttMethod(Method()) + " did not release (", 0), 0u)
        << ptt.Error();
}

}  // namespace
}  // namespace sky
