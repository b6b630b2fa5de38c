// SPDX-License-Identifier: GPL-3.0-or-later
// The station's UDP messages on real sockets: WSJT-X's own reference server (udp_daemon)
// prints what it understood of them, and a server of the test's own asks the station to
// stop transmitting while rigctld says whether the key is on.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "e2e/ChildProcess.h"
#include "harness/SimForm.h"
#include "peers-live/LoopbackServer.h"
#include "peers/PeerMessages.h"
#include "platform/hamlib/HamlibPtt.h"
#include "platform/hamlib/HamlibRigReader.h"
#include "platform/posix/UdpDatagramSocket.h"
#include "support/ConfigDir.h"
#include "support/HellSignal.h"
#include "support/Rigctld.h"

namespace sky::live {
namespace {

using namespace std::chrono_literals;
using e2e::kNoRigctld;
using e2e::PollUntil;
using e2e::Rigctld;
using e2e::RigctldInstalled;

bool Installed(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    for (std::string dir; std::getline(dirs, dir, ':');)
        if (access((dir + "/" + program).c_str(), X_OK) == 0) return true;
    return false;
}

// True once something holds the UDP port on every address, as a server does.
bool UdpPortTaken(uint16_t port) {
    LoopbackServer probe("127.0.0.1", port);
    return !probe.Bound();
}

template <class M>
std::string Datagram(const M& m) {
    WireWriter w;
    WritePeerMessage(w, "test server", m);
    return w.Bytes();
}

// A station on sim sound devices, keyed through a real rigctld set to 144.300 MHz, its UDP
// messages on a real socket.
struct PeersLive : ::testing::Test {
    void SetUp() override {
        if (!RigctldInstalled()) GTEST_SKIP() << kNoRigctld;
        daemon = std::make_unique<Rigctld>();
        ASSERT_TRUE(daemon->Listening()) << "rigctld did not start on port " << daemon->Port();
        ASSERT_EQ(daemon->Ask("F 144300000"), "RPRT 0");
        const std::string method = daemon->Method();
        dir.Write("PA0XYZ " + method + " " + method + "\r\n");
        form = std::make_unique<SimForm>(SimFormOptions{
            .configDirectory = dir.path(), .datagrams = &socket, .rig = &rig, .dialReader = &dial});
    }
    void TearDown() override { form.reset(); }

    Station& station() { return form->station(); }
    void Start(uint16_t serverPort) {
        ASSERT_TRUE(station().SetPeerLink(true, "127.0.0.1:" + std::to_string(serverPort)));
        station().FormActivate();
        ASSERT_EQ(station().PttPort(), daemon->Method());
        ASSERT_TRUE(station().PttPortOpen()) << station().PttError();
        ASSERT_TRUE(socket.IsOpen()) << socket.Error();
    }
    // Virtual time, run in steps with the real time it takes for datagrams to cross.
    void Run(std::chrono::milliseconds span) {
        for (auto done = 0ms; done < span; done += 100ms) {
            form->clock.AdvanceMs(100);
            std::this_thread::sleep_for(2ms);
        }
    }

    std::unique_ptr<Rigctld> daemon;
    test::ConfigDir dir;
    UdpDatagramSocket socket;
    HamlibPtt rig;
    HamlibRigReader dial{&rig};     // after the rig it reads through
    std::unique_ptr<SimForm> form;  // last: goes first
};

struct PeersLiveUdpDaemon : PeersLive {
    void SetUp() override {
        if (!Installed("udp_daemon"))
            GTEST_SKIP() << "udp_daemon is not installed (Debian's wsjtx)";
        PeersLive::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        port = FreeUdpPort();
        server = std::make_unique<e2e::ChildProcess>(
            e2e::ChildCommand{{"udp_daemon", "-p", std::to_string(port)},
                              "",
                              {},
                              dir.path() + "/out",
                              dir.path() + "/err"});
        ASSERT_TRUE(
            PollUntil([&] { return UdpPortTaken(port) || !server->Running(); }, 10s, 20ms) &&
            server->Running())
            << e2e::ReadText(dir.path() + "/err");
    }
    void TearDown() override {
        PeersLive::TearDown();
        if (server) {
            server->Signal(SIGTERM);
            server->WaitFor(5s);
        }
    }
    std::string Output() const {
        return e2e::ReadText(dir.path() + "/out") + e2e::ReadText(dir.path() + "/err");
    }
    // Waits for `text` in the server's output.
    bool Shows(const std::string& text) {
        return PollUntil([&] { return Output().find(text) != std::string::npos; }, 5s, 20ms);
    }
    uint16_t port = 0;
    std::unique_ptr<e2e::ChildProcess> server;
};

TEST_F(PeersLiveUdpDaemon, SeesHeartbeatStatusLoggedContactAndClose) {
    ASSERT_NO_FATAL_FAILURE(Start(port));
    Run(1s);
    EXPECT_TRUE(Shows("Discovered WSJT-X instance: Skyprint(")) << Output();
    EXPECT_TRUE(Shows("): Mode changed to HELL")) << Output();

    const auto now = station().Now();
    Contact c{"PA3XYZ", now - 10min, now - 2min, "599", "579", "JO21ab", "via a 747", 144.3, ""};
    ASSERT_EQ(station().LogContact(c), "");
    Run(200ms);
    EXPECT_TRUE(Shows("Logged PA3XYZ grid: JO21ab power:  sent: 599 recd: 579 freq: 144300000"))
        << Output();
    EXPECT_TRUE(Shows("my_call: PA0XYZ")) << Output();
    EXPECT_TRUE(Shows("comments: via a 747 prop_mode: AS")) << Output();
    EXPECT_TRUE(Shows("<CALL:6>PA3XYZ <QSO_DATE:8>")) << Output();  // the ADIF record

    form.reset();  // the program's end
    EXPECT_TRUE(Shows("Removed WSJT-X instance: Skyprint(")) << Output();
}

// A line the transcript read goes out as a Decode that the server shows.
TEST_F(PeersLiveUdpDaemon, SeesADecodeOfAReceivedTranscriptLine) {
    const std::vector<int16_t> message = test::InNoise(test::HellSignal("CQ DE G4ABC K"), 6.0);
    RecordingSource source(message);
    form->input->source = &source;
    ASSERT_NO_FATAL_FAILURE(Start(port));
    station().SetTranscriptPane(true);
    form->SpeedGroup.SetItemIndex(2);  // the message goes at 12 chars/min
    station().SpeedChosen();
    while (!source.Finished()) Run(1s);
    Run(180s);  // the reader hands a line over as the raster ends it
    form->input->source = nullptr;
    EXPECT_TRUE(Shows("CQ DE G4")) << Output();
}

// The dial frequency is the rig's, read through CAT from rigctld.
TEST_F(PeersLiveUdpDaemon, StatusCarriesTheRigsDialFrequency) {
    ASSERT_NO_FATAL_FAILURE(Start(port));
    const bool shown = PollUntil(
        [&] {
            Run(100ms);
            std::this_thread::sleep_for(20ms);
            return Output().find("Dial frequency changed to 144300000") != std::string::npos;
        },
        6s, 0ms);
    EXPECT_TRUE(shown) << Output();
}

// A Halt Tx from an address other than the server's is ignored; from the server, the
// station is back in receive at the next refill, well within one playback block, with the
// rig's key released.
TEST_F(PeersLive, HaltTxFromTheServerAloneEndsTheTransmission) {
    LoopbackServer server;
    ASSERT_TRUE(server.Bound());
    LoopbackServer other("127.0.0.2", server.Port());
    ASSERT_TRUE(other.Bound());
    ASSERT_NO_FATAL_FAILURE(Start(server.Port()));
    ASSERT_TRUE(server.Receive(2s).has_value()) << "no heartbeat";
    station().ToggleTransmit();
    Run(1s);
    ASSERT_TRUE(station().Tx().Active());
    ASSERT_EQ(daemon->Ptt(), "1");

    ASSERT_TRUE(other.SendTo(Datagram(HaltTxMessage{false}), server.PeerPort()));
    std::this_thread::sleep_for(20ms);
    Run(500ms);
    EXPECT_TRUE(station().Tx().Active());
    EXPECT_EQ(daemon->Ptt(), "1");
    EXPECT_EQ(station().Peers().Ignored(), 1u);

    ASSERT_TRUE(server.SendTo(Datagram(HaltTxMessage{false})));
    std::this_thread::sleep_for(20ms);
    form->clock.AdvanceMs(10);  // one refill tick; a playback block is 4096 samples, 371 ms
    EXPECT_FALSE(station().Tx().Active());
    EXPECT_FALSE(station().Tx().TransmitOn());
    EXPECT_EQ(daemon->Ptt(), "0");
    EXPECT_EQ(station().Peers().Accepted(), 1u);
}

}  // namespace
}  // namespace sky::live
