// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the rig's dial through CAT, away from the PTT: from a real rigctld, whose dial is
// turned with its own command; from replies that are no frequency; from a daemon that dies
// and comes back; and through a direct rig's handle, which the PTT has first.
#include "platform/hamlib/HamlibRigReader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "platform/FakeRigctld.h"
#include "platform/hamlib/HamlibPtt.h"
#include "support/Rigctld.h"

namespace sky {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Waits for a reading that passes `good`; the last reading either way.
DialReading WaitFor(const RigReader& reader, const std::function<bool(const DialReading&)>& good,
                    std::chrono::milliseconds within) {
    const auto until = Clock::now() + within;
    DialReading r = reader.Latest();
    while (!good(r) && Clock::now() < until) {
        std::this_thread::sleep_for(20ms);
        r = reader.Latest();
    }
    return r;
}

bool Answers(const DialReading& r, double hz) {
    return r.state == DialState::Answering && r.hz == hz;
}

struct RigReaderRigctld : ::testing::Test {
    void SetUp() override {
        if (!e2e::RigctldInstalled()) GTEST_SKIP() << e2e::kNoRigctld;
        ASSERT_TRUE(daemon.Listening());
        ASSERT_EQ(daemon.Ask("F 144300000"), "RPRT 0");
    }
    PttMethod Method() const { return PttMethod::Rigctld("127.0.0.1", daemon.Port()); }
    e2e::Rigctld daemon;
};

TEST_F(RigReaderRigctld, FollowsTheDialAsItIsTurnedAndStopsWithTheMethod) {
    HamlibRigReader reader(nullptr);
    EXPECT_EQ(reader.Latest().state, DialState::Off);
    reader.Follow(Method());
    DialReading r = WaitFor(
        reader, [](const DialReading& d) { return Answers(d, 144.3e6); }, 3s);
    ASSERT_TRUE(Answers(r, 144.3e6)) << r.why.data();
    EXPECT_STRNE(r.mode.data(), "") << "the dummy rig has a mode";

    ASSERT_EQ(daemon.Ask("F 432200000"), "RPRT 0");
    r = WaitFor(
        reader, [](const DialReading& d) { return Answers(d, 432.2e6); }, 3s);
    EXPECT_TRUE(Answers(r, 432.2e6)) << r.hz;

    // A method that keys no rig ends the reading at once.
    reader.Follow(PttMethod::Serial("/dev/ttyS0"));
    EXPECT_EQ(reader.Latest().state, DialState::Off);
}

TEST_F(RigReaderRigctld, ADaemonKilledIsSilentAndOnceRestartedIsReadAgain) {
    HamlibRigReader reader(nullptr);
    reader.Follow(Method());
    ASSERT_TRUE(Answers(WaitFor(
                            reader, [](const DialReading& d) { return Answers(d, 144.3e6); }, 3s),
                        144.3e6));

    daemon.Stop();
    DialReading r = WaitFor(
        reader, [](const DialReading& d) { return d.state == DialState::Silent; }, 3s);
    ASSERT_EQ(r.state, DialState::Silent);
    EXPECT_NE(std::string(r.why.data()).find(std::to_string(daemon.Port())), std::string::npos)
        << r.why.data();
    // Nothing waits on it: a look at the reading is immediate.
    const auto before = Clock::now();
    for (int i = 0; i < 1000; ++i) r = reader.Latest();
    EXPECT_LT(Clock::now() - before, 100ms);

    ASSERT_TRUE(daemon.Restart());
    ASSERT_EQ(daemon.Ask("F 432200000"), "RPRT 0");
    r = WaitFor(
        reader, [](const DialReading& d) { return Answers(d, 432.2e6); }, 4s);
    EXPECT_TRUE(Answers(r, 432.2e6)) << static_cast<int>(r.state) << " " << r.why.data();
}

// What a daemon may answer to "f", and what the reading makes of it.
TEST(RigReaderFakeDaemon, OnlyAFrequencyIsTakenForOne) {
    struct Case {
        const char* reply;  // to "f"; "" is none at all
        DialState state;
        double hz;
    };
    const Case cases[] = {
        {"144300000\n", DialState::Answering, 144.3e6},
        {"432200000.000000\n", DialState::Answering, 432.2e6},
        {"RPRT -11\n", DialState::Silent, 0.0},
        {"USB\n", DialState::Silent, 0.0},
        {"-5\n", DialState::Silent, 0.0},
        {"", DialState::Silent, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        test::FakeRigctld fake([&c](int, const std::string& line) -> test::FakeReply {
            if (line == "\\chk_vfo") return {"0\n"};
            if (line == "f") return {c.reply};
            if (line == "m") return {"USB\n2400\n"};
            return {"RPRT -1\n"};
        });
        HamlibRigReader reader(nullptr);
        reader.Follow(PttMethod::Rigctld("127.0.0.1", fake.Port()));
        const DialReading r = WaitFor(
            reader, [](const DialReading& d) { return d.state != DialState::Waiting; }, 3s);
        EXPECT_EQ(r.state, c.state) << r.why.data();
        if (c.state == DialState::Answering) {
            EXPECT_EQ(r.hz, c.hz);
            EXPECT_STREQ(r.mode.data(), "USB");
        }
    }
}

// The reading has a connection of its own: a daemon that never answers "f" holds up no
// keying on the PTT's connection to it.
TEST(RigReaderFakeDaemon, AKeyingNeverWaitsBehindAFrequencyQuery) {
    test::FakeRigctld fake([](int, const std::string& line) -> test::FakeReply {
        if (line == "\\chk_vfo") return {"0\n"};
        if (line == "f") return {""};  // never
        if (line == "T 1" || line == "T 0") return {"RPRT 0\n"};
        return {"RPRT -1\n"};
    });
    const PttMethod method = PttMethod::Rigctld("127.0.0.1", fake.Port());
    HamlibPtt ptt;
    ASSERT_TRUE(ptt.Open(method)) << ptt.Error();
    HamlibRigReader reader(&ptt);
    reader.Follow(method);
    for (int i = 0; i < 6; ++i) {
        const auto before = Clock::now();
        ASSERT_TRUE(ptt.SetPtt(i % 2 == 0)) << ptt.Error();
        EXPECT_LT(Clock::now() - before, 250ms) << "keying " << i;
        std::this_thread::sleep_for(200ms);
    }
    EXPECT_EQ(reader.Latest().state, DialState::Silent);
}

// A direct rig is read through the PTT's handle, but never while the key may be on.
TEST(RigReaderDirect, ReadsThroughThePttsHandleAndNotWhileKeyed) {
    HamlibPtt ptt;
    const PttMethod method = PttMethod::HamlibRig(1, "/dev/null");
    ASSERT_TRUE(ptt.Open(method)) << ptt.Error();
    HamlibRigReader reader(&ptt);
    reader.Follow(method);
    DialReading r = WaitFor(
        reader, [](const DialReading& d) { return d.state == DialState::Answering; }, 3s);
    ASSERT_EQ(r.state, DialState::Answering) << r.why.data();
    EXPECT_GT(r.hz, 0.0);

    ASSERT_TRUE(ptt.SetPtt(true)) << ptt.Error();
    const uint32_t keyedAt = reader.Latest().answers;
    std::this_thread::sleep_for(2500ms);
    EXPECT_LE(reader.Latest().answers, keyedAt + 1) << "at most the query under way";
    ASSERT_TRUE(ptt.SetPtt(false)) << ptt.Error();
    const uint32_t releasedAt = reader.Latest().answers;
    r = WaitFor(
        reader, [&](const DialReading& d) { return d.answers > releasedAt; }, 3s);
    EXPECT_GT(r.answers, releasedAt);
}

}  // namespace
}  // namespace sky
