// SPDX-License-Identifier: GPL-3.0-or-later
// A live transmission keyed through a real rigctld: the daemon itself says the key is on
// while the tool transmits, and off once it ends, at its time or by SIGTERM. The PTT
// errors of the command line too.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <memory>
#include <string>
#include <thread>

#include "e2e/ChildProcess.h"
#include "support/Rigctld.h"

namespace sky::e2e {
namespace {

using namespace std::chrono_literals;

// Two fixture tests start the tool as a child process and ask the rigctld daemon, not the tool,
// for the key state. SetUp must first have the daemon listening with the key off; each test then
// waits for key on, lets the transmission end or signals it, and reads the key again after the
// child has exited. The last test needs no daemon: it runs the same command with unusable PTT
// methods and compares exit status and message.
const std::string kTool = SKYPRINT_BINARY_DIR "/skyprint-wav";

ChildCommand LiveTransmit(const std::string& ptt, const char* seconds, const TempDir& dir) {
    return {{kTool, "transmit", "--live", "--ptt", ptt, "--speed", "2", "--freq", "1000", "--text",
             "CQ CQ", "--seconds", seconds},
            dir.path(),
            {},
            "",
            dir / "live.err"};
}

struct SoundServerRigctldPtt : ::testing::Test {
    void SetUp() override {
        if (!SoundServerPresent()) GTEST_SKIP() << kNoSoundServer;
        if (!RigctldInstalled()) GTEST_SKIP() << kNoRigctld;
        ASSERT_FALSE(dir.path().empty());
        daemon = std::make_unique<Rigctld>();
        ASSERT_TRUE(daemon->Listening()) << "rigctld did not start on port " << daemon->Port();
        // The key has to start off, or KeyedWhileRunning would succeed before the tool had keyed
        // anything.
        ASSERT_EQ(daemon->Ptt(), "0");
    }
    // Polls the daemon until the key is on, while the tool still runs.
    bool KeyedWhileRunning(ChildProcess& live) {
        // A child that exits early ends the poll at once instead of using up the 10 s; the second
        // Running() check then turns that into a failure.
        return PollUntil([&] { return daemon->Ptt() == "1" || !live.Running(); }, 10s, 20ms) &&
               live.Running();
    }
    TempDir dir;
    std::unique_ptr<Rigctld> daemon;
};

TEST_F(SoundServerRigctldPtt, KeyedWhileTransmittingAndReleasedAtTheEnd) {
    ChildProcess live(LiveTransmit(daemon->Method(), "3", dir));
    ASSERT_TRUE(live.Started());
    ASSERT_TRUE(KeyedWhileRunning(live)) << ReadText(dir / "live.err");
    std::this_thread::sleep_for(1s);
    EXPECT_EQ(daemon->Ptt(), "1") << "still keyed in mid-transmission";

    ASSERT_TRUE(live.WaitFor(20s)) << "still running long after its 3 seconds";
    EXPECT_EQ(live.ExitCode(), 0) << ReadText(dir / "live.err");
    EXPECT_EQ(daemon->Ptt(), "0");
}

TEST_F(SoundServerRigctldPtt, ReleasedWhenStoppedBySigterm) {
    // 30 s outlasts the waits below: at most 10 s to key, 1 s of sleep and 5 s to exit make 16 s,
    // so an exit in time comes from the signal and not from the end of the transmission.
    ChildProcess live(LiveTransmit(daemon->Method(), "30", dir));
    ASSERT_TRUE(live.Started());
    ASSERT_TRUE(KeyedWhileRunning(live)) << ReadText(dir / "live.err");
    std::this_thread::sleep_for(1s);

    live.Signal(SIGTERM);
    ASSERT_TRUE(live.WaitFor(5s)) << "still running 5 s after SIGTERM";
    const std::string err = ReadText(dir / "live.err");
    EXPECT_EQ(live.ExitCode(), 0) << err;
    EXPECT_NE(err.find("stopped"), std::string::npos) << err;
    EXPECT_EQ(daemon->Ptt(), "0");
}

// Both fail before anything is played, so they need no sound server.
TEST(RigctldPttErrors, ABadMethodIsAUsageErrorAndOneThatWillNotOpenFailsTheRun) {
    TempDir dir;
    ASSERT_FALSE(dir.path().empty());
    const std::string nobody = "rigctld:127.0.0.1:" + std::to_string(FreeLocalPort());
    struct Case {
        std::string ptt;
        int exitCode;
        std::string says;
    };
    // Status 2 goes with a method that cannot be parsed, 1 with a well-formed one that fails to
    // open. substr(8) drops the "rigctld:" prefix, leaving host and port as the message prints
    // them.
    const Case cases[] = {
        {"COM0", 2, "--ptt: \"COM0\" is no serial port: the COM ports are COM1 to COM9"},
        {"rigctld:localhost", 2, "needs a host and a port after rigctld"},
        {"hamlib:1:/dev/ttyUSB0:1234", 2, "\"1234\" is no baud rate"},
        {nobody, 1,
         "skyprint-wav: cannot open the PTT: cannot reach rigctld at " + nobody.substr(8) + " ("},
        {"/dev/null", 1, "skyprint-wav: cannot open the PTT: /dev/null is no serial port\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ptt);
        const RunResult r = RunToEnd(LiveTransmit(c.ptt, "5", dir), dir / "run", 20s);
        ASSERT_TRUE(r.finished);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
}

}  // namespace
}  // namespace sky::e2e
