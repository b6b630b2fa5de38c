// SPDX-License-Identifier: GPL-3.0-or-later
// The sound server killed under a running station, on a server of the test's own: a live
// transmission ends with the key released (as rigctld itself says) and the tool exits 1
// naming the output; a receiving station says it hears nothing, takes the input back by
// itself once the server is up again, and a speed setting never hangs on the dead stream.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include "e2e/ChildProcess.h"
#include "support/NoticeText.h"
#include "support/OwnSoundServer.h"
#include "support/Rigctld.h"
#include "tools/common/LiveForm.h"

namespace sky::e2e {
namespace {

using namespace std::chrono_literals;

const std::string kTool = SKYPRINT_BINARY_DIR "/skyprint-wav";

struct SoundServerDeath : ::testing::Test {
    void SetUp() override {
        if (!SoundServerPresent()) GTEST_SKIP() << kNoSoundServer;
        ASSERT_FALSE(dir.path().empty());
        server = std::make_unique<test::OwnSoundServer>(dir / "snd");
        ASSERT_TRUE(server->Env().count("PULSE_SERVER")) << "the test's own server did not start";
    }
    TempDir dir{"skyprint-death"};
    std::unique_ptr<test::OwnSoundServer> server;
};

TEST_F(SoundServerDeath, MidTransmissionTheKeyIsOffWithinTwoSecondsAndTheToolExitsNamingIt) {
    if (!RigctldInstalled()) GTEST_SKIP() << kNoRigctld;
    Rigctld daemon;
    ASSERT_TRUE(daemon.Listening());
    ChildCommand command{{kTool, "transmit", "--live", "--ptt", daemon.Method(), "--speed", "2",
                          "--freq", "1000", "--text", "CQ CQ CQ DE PA0XYZ", "--seconds", "60"},
                         dir.path(),
                         {},
                         "",
                         dir / "live.err"};
    for (const auto& [name, value] : server->Env()) command.env[name] = value;
    command.env["PULSE_SINK"] = std::nullopt;
    ChildProcess live(command);
    ASSERT_TRUE(live.Started());
    ASSERT_TRUE(PollUntil([&] { return daemon.Ptt() == "1" || !live.Running(); }, 20s, 20ms));
    ASSERT_TRUE(live.Running()) << ReadText(dir / "live.err");
    std::this_thread::sleep_for(1s);

    ASSERT_TRUE(server->Kill());
    const auto killed = std::chrono::steady_clock::now();
    ASSERT_TRUE(PollUntil([&] { return daemon.Ptt() == "0"; }, 10s, 20ms));
    // Noticed within 2 s; a margin for a loaded machine to poll rigctld.
    EXPECT_LT(std::chrono::steady_clock::now() - killed, 3s);
    ASSERT_TRUE(live.WaitFor(10s)) << "still running after its output died";
    const std::string err = ReadText(dir / "live.err");
    EXPECT_EQ(live.ExitCode(), 1) << err;
    EXPECT_NE(err.find("No sound to System default since "), std::string::npos) << err;
    EXPECT_NE(err.find("the output System default stopped playing"), std::string::npos) << err;
    EXPECT_EQ(daemon.Ptt(), "0");
}

// Runs call on a thread and waits; a call that hangs ends the test binary, since nothing
// can take the station back from it.
template <typename F>
void WithinOrDie(F call, std::chrono::seconds limit, const char* what) {
    auto done = std::make_shared<std::promise<void>>();
    auto finished = done->get_future();
    std::thread([call, done] {
        call();
        done->set_value();
    }).detach();
    if (finished.wait_for(limit) == std::future_status::ready) return;
    std::fprintf(stderr, "%s hung for %lld s\n", what, static_cast<long long>(limit.count()));
    std::_Exit(1);
}

TEST_F(SoundServerDeath, WhileReceivingTheInputComesBackByItselfAndASpeedSettingNeverHangs) {
    server->UseInThisProcess();
    LiveForm form(dir.path());
    Station& station = form.station();
    station.FormActivate();
    auto runFor = [&](std::chrono::milliseconds span, const std::function<bool()>& until) {
        const auto end = std::chrono::steady_clock::now() + span;
        form.clock.RunUntil([&] { return until() || std::chrono::steady_clock::now() >= end; });
        return until();
    };
    const uint32_t start = station.BlocksCaptured();
    ASSERT_TRUE(runFor(5s, [&] { return station.BlocksCaptured() >= start + 3; }));

    ASSERT_TRUE(server->Kill());
    // At once, before the station has looked: the stop and start around the setting.
    WithinOrDie([&] { station.SetSpeed(1); }, std::chrono::seconds(10), "a speed setting");
    EXPECT_TRUE(runFor(2500ms, [&] {
        return test::NoticeText(form.NoticeLine.Caption())
                   .rfind("No sound from System default since ", 0) == 0;
    })) << test::NoticeText(form.NoticeLine.Caption());

    runFor(3s, [] { return false; });  // gone a while: tried again, still gone
    ASSERT_TRUE(server->Start());
    const uint32_t before = station.BlocksCaptured();
    EXPECT_TRUE(runFor(10s, [&] { return station.BlocksCaptured() >= before + 3; }))
        << "reception did not come back; " << test::NoticeText(form.NoticeLine.Caption());
    EXPECT_EQ(test::NoticeText(form.NoticeLine.Caption())
                  .rfind("Sound from System default again since ", 0),
              0u)
        << test::NoticeText(form.NoticeLine.Caption());

    WithinOrDie([&] { station.SetSpeed(2); }, std::chrono::seconds(10), "a speed setting");
    const uint32_t after = station.BlocksCaptured();
    EXPECT_TRUE(runFor(5s, [&] { return station.BlocksCaptured() >= after + 3; }));
}

}  // namespace
}  // namespace sky::e2e
