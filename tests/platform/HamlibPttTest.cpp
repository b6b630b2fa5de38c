// SPDX-License-Identifier: GPL-3.0-or-later
// PTT through Hamlib: Hamlib's dummy rig in the process, a real rigctld whose own protocol
// tells whether the key is on, and a fake daemon that answers late, with junk or not at all.
#include "platform/hamlib/HamlibPtt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "platform/FakeRigctld.h"
#include "platform/hamlib/HamlibModels.h"
#include "support/Rigctld.h"

namespace sky {
namespace {

using e2e::Rigctld;
using test::FakeReply;
using test::FakeRigctld;
using Clock = std::chrono::steady_clock;

// What any one PTT call may take, whatever the far end does: about a second by design,
// with room for a loaded machine and the sanitizer build.
constexpr auto kCallBound = std::chrono::milliseconds(2500);

// Runs `call` and says whether it came back in time.
template <typename Call>
auto Timed(Call call, bool& inTime) {
    const auto start = Clock::now();
    auto result = call();
    inTime = Clock::now() - start < kCallBound;
    return result;
}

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

TEST_F(HamlibRigctld, ADaemonKilledWhileKeyedFailsTheReleasePromptlyAndIsFoundAgain) {
    HamlibPtt ptt;
    ASSERT_TRUE(ptt.Open(Method())) << ptt.Error();
    ASSERT_TRUE(ptt.SetPtt(true));
    daemon->Stop();
    bool inTime = false;
    EXPECT_FALSE(Timed([&] { return ptt.SetPtt(false); }, inTime));
    EXPECT_TRUE(inTime);
    EXPECT_EQ(ptt.Error().rfind(DescribePttMethod(Method()) + " did not release (", 0), 0u)
        << ptt.Error();
    EXPECT_FALSE(Timed([&] { return ptt.ReadBack(); }, inTime).has_value());
    EXPECT_TRUE(inTime);
    EXPECT_TRUE(ptt.IsOpen()) << "still the method in use, to be reached again";

    // Back: the next use is on a fresh connection, with nothing done to the device.
    ASSERT_TRUE(daemon->Restart());
    ptt.Poll();
    EXPECT_EQ(ptt.ReadBack(), std::optional<bool>(false));
    EXPECT_TRUE(ptt.SetPtt(true)) << ptt.Error();
    EXPECT_EQ(daemon->Ptt(), "1");
}

TEST_F(HamlibRigctld, ARestartBetweenTwoKeyingsIsNotNoticedByTheSecond) {
    HamlibPtt ptt;
    ASSERT_TRUE(ptt.Open(Method())) << ptt.Error();
    ASSERT_TRUE(ptt.SetPtt(true));
    ASSERT_TRUE(ptt.SetPtt(false));
    ASSERT_TRUE(daemon->Restart());
    EXPECT_TRUE(ptt.SetPtt(true)) << ptt.Error();
    EXPECT_EQ(daemon->Ptt(), "1");
    EXPECT_TRUE(ptt.SetPtt(false)) << ptt.Error();
    EXPECT_EQ(daemon->Ptt(), "0");
}

// What the rig says, not what was last sent: another program keys and releases it.
TEST_F(HamlibRigctld, ReadBackShowsTheRigsOwnState) {
    HamlibPtt ptt;
    ASSERT_TRUE(ptt.Open(Method())) << ptt.Error();
    EXPECT_EQ(ptt.ReadBack(), std::optional<bool>(false));
    ASSERT_EQ(daemon->Ask("T 1"), "RPRT 0");
    EXPECT_EQ(ptt.ReadBack(), std::optional<bool>(true));
    ASSERT_TRUE(ptt.SetPtt(false));
    EXPECT_EQ(daemon->Ptt(), "0");
    EXPECT_EQ(ptt.ReadBack(), std::optional<bool>(false));
}

TEST(HamlibPttDirect, ReadBackAsksTheDummyRig) {
    HamlibPtt ptt;
    ASSERT_TRUE(ptt.Open(PttMethod::HamlibRig(1, "/dev/null"))) << ptt.Error();
    EXPECT_EQ(ptt.ReadBack(), std::optional<bool>(false));
    ASSERT_TRUE(ptt.SetPtt(true));
    EXPECT_EQ(ptt.ReadBack(), std::optional<bool>(true));
    ptt.Close();
    EXPECT_FALSE(ptt.ReadBack().has_value());
}

// A daemon that greets, then misbehaves at every PTT command. No stale or foreign reply is
// taken for an answer, and every call comes back in time.
TEST(HamlibPttFakeDaemon, AReplyThatIsNoAnswerIsNeverTakenForOne) {
    struct Case {
        const char* name;
        std::function<FakeReply(int, const std::string&)> ptt;  // replies to T and t
        bool keys;
        std::optional<bool> readBack;
        const char* error;  // part of the keying's error
    };
    const Case cases[] = {
        {"silent", [](int, const std::string&) { return FakeReply{}; }, false, std::nullopt,
         "no answer from 127.0.0.1:"},
        {"junk", [](int, const std::string&) { return FakeReply{"hello there\n"}; }, false,
         std::nullopt, "no answer: \"hello there\""},
        {"a report where a state is due, and a state where a report is due",
         [](int, const std::string& line) {
             return FakeReply{line[0] == 'T' ? "1\n" : "RPRT 0\n"};
         },
         false, std::nullopt, "no answer: \"1\""},
        // Each answer comes after the caller has given up: it goes to a connection that
        // was dropped, never to the next command.
        {"late",
         [](int, const std::string& line) {
             return FakeReply{line[0] == 'T' ? "RPRT 0\n" : "1\n", line[0] == 'T' ? 1500 : 0};
         },
         false, true, "no answer from 127.0.0.1:"},
        {"a rig that refuses PTT",
         [](int, const std::string& line) {
             return FakeReply{line[0] == 'T' ? "RPRT -9\n" : "0\n"};
         },
         false, false, "rigctld says "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeRigctld daemon([&](int connection, const std::string& line) {
            return line == "\\chk_vfo" ? FakeReply{"0\n"} : c.ptt(connection, line);
        });
        HamlibPtt ptt;
        ASSERT_TRUE(ptt.Open(PttMethod::Rigctld("127.0.0.1", daemon.Port()))) << ptt.Error();
        bool inTime = false;
        EXPECT_EQ(Timed([&] { return ptt.SetPtt(true); }, inTime), c.keys);
        EXPECT_TRUE(inTime);
        EXPECT_NE(ptt.Error().find(c.error), std::string::npos) << ptt.Error();
        EXPECT_EQ(Timed([&] { return ptt.ReadBack(); }, inTime), c.readBack);
        EXPECT_TRUE(inTime);
        EXPECT_FALSE(Timed([&] { return ptt.SetPtt(false); }, inTime));
        EXPECT_TRUE(inTime);
        const auto start = Clock::now();
        ptt.Close();
        EXPECT_LT(Clock::now() - start, kCallBound);
    }
}

// Bytes nobody asked for, sitting unread when a command goes out, are drained first.
TEST(HamlibPttFakeDaemon, UnreadBytesBeforeACommandAreDrained) {
    FakeRigctld daemon([](int, const std::string& line) {
        if (line == "\\chk_vfo") return FakeReply{"0\nRPRT -1\nRPRT -1\n"};
        if (line == "t") return FakeReply{"1\nRPRT -5\n"};
        return FakeReply{"RPRT 0\n"};
    });
    HamlibPtt ptt;
    ASSERT_TRUE(ptt.Open(PttMethod::Rigctld("127.0.0.1", daemon.Port()))) << ptt.Error();
    EXPECT_TRUE(ptt.SetPtt(true)) << ptt.Error();
    EXPECT_EQ(ptt.ReadBack(), std::optional<bool>(true));
    EXPECT_TRUE(ptt.SetPtt(false)) << ptt.Error();
    EXPECT_EQ(daemon.Connections(), 1);
    EXPECT_EQ(daemon.Lines(), (std::vector<std::string>{"\\chk_vfo", "T 1", "t", "T 0"}));
}

// A daemon run with --vfo wants the VFO named in each command.
TEST(HamlibPttFakeDaemon, ADaemonThatWantsVfosGetsThem) {
    FakeRigctld daemon([](int, const std::string& line) {
        if (line == "\\chk_vfo") return FakeReply{"CHKVFO 1\n"};
        if (line == "t currVFO") return FakeReply{"0\n"};
        return FakeReply{line.rfind("T currVFO ", 0) == 0 ? "RPRT 0\n" : "RPRT -1\n"};
    });
    HamlibPtt ptt;
    ASSERT_TRUE(ptt.Open(PttMethod::Rigctld("127.0.0.1", daemon.Port()))) << ptt.Error();
    EXPECT_TRUE(ptt.SetPtt(true)) << ptt.Error();
    EXPECT_EQ(ptt.ReadBack(), std::optional<bool>(false));
}

// Nothing but a TCP handshake, or not even that: the open gives up in time.
TEST(HamlibPttFakeDaemon, AnOpenThatGetsNoAnswerGivesUpInTime) {
    FakeRigctld mute([](int, const std::string&) { return FakeReply{}; });
    for (const PttMethod& method :
         {PttMethod::Rigctld("127.0.0.1", mute.Port()), PttMethod::Rigctld("192.0.2.1", 4532)}) {
        SCOPED_TRACE(FormatPttMethod(method));
        HamlibPtt ptt;
        bool inTime = false;
        EXPECT_FALSE(Timed([&] { return ptt.Open(method); }, inTime));
        EXPECT_TRUE(inTime);
        EXPECT_EQ(ptt.Error().rfind("cannot reach " + DescribePttMethod(method) + " (", 0), 0u)
            << ptt.Error();
        EXPECT_FALSE(ptt.IsOpen());
    }
}

}  // namespace
}  // namespace sky
