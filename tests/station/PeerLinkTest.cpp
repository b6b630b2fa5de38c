// SPDX-License-Identifier: GPL-3.0-or-later
// The station's UDP messages on a sim socket and the virtual clock: what it sends and when,
// what it takes from the server and what it does with it, and that nothing from elsewhere,
// nothing malformed, changes anything.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "harness/SimForm.h"
#include "peers/PeerMessages.h"
#include "platform/sim/SimWallClock.h"
#include "support/ConfigDir.h"
#include "support/HellSignal.h"

namespace sky {
namespace {

using namespace std::chrono_literals;

// 04:15:20 UTC: a 60 s sked that transmits first listens until 04:16.
const UtcTime kStart = std::chrono::sys_days{std::chrono::year{2026} / 12 / 16} + 4h + 15min + 20s;
// The same address the bench gives the station as text, so what arrives from here counts as the
// server's.
const DatagramAddress kServer{"127.0.0.1", 2237};

template <class M>
std::string Datagram(const M& m) {
    WireWriter w;
    WritePeerMessage(w, "server", m);
    return w.Bytes();
}

// The link is set before FormActivate, and the 100 ms that follow let the opening heartbeat and
// status go out. Each test therefore starts with two datagrams already sent and the clock at 100
// ms, which the counts and RunTo allow for.
struct PeerBench : ::testing::Test {
    PeerBench() {
        form.station().SetPeerLink(true, "127.0.0.1:2237");
        form.station().FormActivate();
        clock.AdvanceMs(100);
    }
    Station& station() { return form.station(); }
    SimDatagramSocket& socket() { return form.datagrams; }

    // Everything sent so far, read back.
    std::vector<PeerMessage> Sent() const {
        std::vector<PeerMessage> out;
        for (const std::string& d : form.datagrams.sent) {
            // Every call parses the whole history again, so a test that calls Sent or SentOf also
            // checks that each datagram up to then is well formed and carries the station's id.
            // The checks are EXPECT because GoogleTest's ASSERT macros need a function that
            // returns void.
            PeerDatagram got;
            EXPECT_EQ(ReadPeerDatagram(reinterpret_cast<const uint8_t*>(d.data()), d.size(), got),
                      PeerRefusal::None);
            EXPECT_EQ(got.id, "Skyprint");
            out.push_back(got.message);
        }
        return out;
    }
    template <class M>
    std::vector<M> SentOf() const {
        std::vector<M> out;
        for (const PeerMessage& m : Sent())
            if (const M* x = std::get_if<M>(&m)) out.push_back(*x);
        return out;
    }
    StatusMessage LastStatus() const {
        const auto all = SentOf<StatusMessage>();
        return all.empty() ? StatusMessage{} : all.back();
    }
    template <class M>
    void FromServer(const M& m) {
        socket().Arrive(Datagram(m), kServer);
    }
    // Takes a point in time, not a span, and subtracts the milliseconds already run. After the
    // bench's 100 ms, RunTo(kStart + 50s) advances 50000 - 100 = 49900 ms. The time must not lie
    // behind the clock, or the span comes out negative.
    void RunTo(UtcTime t) {
        clock.AdvanceMs(std::chrono::duration_cast<std::chrono::milliseconds>(t - kStart).count() -
                        clock.Now() / kTicksPerMs);
    }

    // The order of these members matters. wall and form use the clock and form uses dir, so they
    // are declared after what they need; destruction runs in reverse and form goes first.
    VirtualClock clock;
    SimWallClock wall{clock, kStart};
    test::ConfigDir dir{"PA0XYZ COM1 COM1\r\n"};
    SimForm form{{.configDirectory = dir.path(), .sharedClock = &clock, .wallClock = &wall}};
};

TEST_F(PeerBench, HeartbeatEvery15sAndAStatusOnEveryChange) {
    ASSERT_TRUE(socket().IsOpen());
    EXPECT_EQ(socket().Server(), kServer);
    auto sent = Sent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_TRUE(std::holds_alternative<HeartbeatMessage>(sent[0]));
    StatusMessage s = LastStatus();
    EXPECT_EQ(s.mode, "HELL");
    EXPECT_EQ(s.deCall, "PA0XYZ");
    EXPECT_EQ(s.rxDf, 1000u);
    EXPECT_EQ(s.txDf, 1000u);
    EXPECT_FALSE(s.txEnabled);
    EXPECT_EQ(s.dialFrequencyHz, 0u);  // not known yet
    EXPECT_EQ(s.trPeriodSeconds, kPeerNoValue);

    clock.AdvanceMs(60000);
    EXPECT_EQ(SentOf<HeartbeatMessage>().size(), 5u);  // at 0, 15, 30, 45 and 60 s
    EXPECT_EQ(SentOf<StatusMessage>().size(), 1u);     // nothing changed

    ASSERT_TRUE(station().SetTxFrequency(1500.0f));
    // The wait after each change gives it a status of its own, which the total at the end of the
    // test counts on.
    clock.AdvanceMs(100);
    EXPECT_EQ(LastStatus().rxDf, 1500u);
    station().ToggleTransmit();
    clock.AdvanceMs(100);
    EXPECT_TRUE(LastStatus().txEnabled);
    EXPECT_TRUE(LastStatus().transmitting);
    station().ToggleTransmit();
    clock.AdvanceMs(100);
    EXPECT_FALSE(LastStatus().transmitting);
    ASSERT_TRUE(station().StartSked({120, true}));
    clock.AdvanceMs(100);
    EXPECT_EQ(LastStatus().trPeriodSeconds, 120u);
    // A contact logged tells the dial frequency known.
    Contact c{"PA3XYZ", kStart, kStart + 1min, "599", "579", "JO21", "", 144.3, ""};
    ASSERT_EQ(station().LogContact(c), "");
    clock.AdvanceMs(100);
    EXPECT_EQ(LastStatus().dialFrequencyHz, 144300000u);
    // One from the start, then one each for the frequency, transmit on, transmit off, the sked and
    // the contact.
    EXPECT_EQ(SentOf<StatusMessage>().size(), 6u);
}

TEST_F(PeerBench, HaltTxReturnsToReceiveWithinOneRefill) {
    station().ToggleTransmit();
    clock.AdvanceMs(1000);
    ASSERT_TRUE(station().Tx().Active());
    FromServer(HaltTxMessage{false});
    // 10 ms is all the time the halt gets. The sending, the transmit state and the serial keying
    // must all be off by then.
    clock.AdvanceMs(10);
    EXPECT_FALSE(station().Tx().Active());
    EXPECT_FALSE(station().Tx().TransmitOn());
    EXPECT_FALSE(form.serial.Keyed());
    EXPECT_EQ(station().Peers().Accepted(), 1u);
}

TEST_F(PeerBench, HaltTxAutoOnlyEndsTheSkedAtTheEndOfItsPeriod) {
    // Sixty-second periods, transmitting first. The start is 04:15:20, so the station's own period
    // runs from 04:16:00 to 04:17:00, which is kStart + 40 s to kStart + 100 s.
    ASSERT_TRUE(station().StartSked({60, true}));
    RunTo(kStart + 50s);  // 04:16:10, the station's own period
    ASSERT_TRUE(station().Tx().Active());
    FromServer(HaltTxMessage{true});
    // The two looks stand a second either side of the period's end at kStart + 100 s: still
    // sending at 99 s, stopped and the sked over at 101 s.
    RunTo(kStart + 99s);
    EXPECT_TRUE(station().Tx().Active()) << "the period goes out whole";
    RunTo(kStart + 101s);
    EXPECT_FALSE(station().SkedRunning());
    EXPECT_FALSE(station().Tx().Active());
    RunTo(kStart + 170s);  // its next period would have started at 04:18
    EXPECT_FALSE(station().Tx().Active());
}

TEST_F(PeerBench, FreeTextReplacesTheSendBoxAndSendsWhenAsked) {
    form.TypeSend("OLD TEXT");
    FromServer(FreeTextMessage{"cq de pa0xyz\n", false});
    clock.AdvanceMs(100);
    // The old text is gone, the letters are capitals and the newline has become a space. The false
    // in the message leaves the text waiting in the box.
    EXPECT_EQ(form.SendBox.Text(), "CQ DE PA0XYZ ");
    EXPECT_FALSE(station().Tx().TransmitOn());

    // At 12 characters a minute each takes 5 s, so the 7 characters of "TEST 73" need 35 s and fit
    // in the minute below. Had the text been added after "CQ DE PA0XYZ ", those 13 characters
    // alone would have used it up.
    ASSERT_TRUE(station().SetSpeed(2));  // 12 characters a minute
    FromServer(FreeTextMessage{"TEST 73", true});
    clock.AdvanceMs(100);
    EXPECT_TRUE(station().Tx().TransmitOn());
    clock.AdvanceMs(60000);
    EXPECT_NE(form.SentBox.Text().find("TEST 73"), std::string::npos) << form.SentBox.Text();
}

TEST_F(PeerBench, LocationHighlightReplayAndClose) {
    FromServer(LocationMessage{"jo22AB"});
    FromServer(LocationMessage{"JO2"});  // not a locator: ignored
    clock.AdvanceMs(100);
    // The first four characters come out as capitals and the last two in lower case, whatever the
    // server wrote. The refused "JO2" after it leaves this locator standing.
    EXPECT_EQ(station().OwnLocator(), "JO22ab");
    EXPECT_EQ(LastStatus().deGrid, "JO22ab");

    const PeerColor red = PeerColor::Rgb(255, 0, 0), white = PeerColor::Rgb(255, 255, 255);
    FromServer(HighlightCallsignMessage{"PA3XYZ", red, white, false});
    FromServer(HighlightCallsignMessage{"PA3ABC", red, white, true});
    // Empty colours are a removal, so of the two calls highlighted only PA3XYZ is left.
    FromServer(HighlightCallsignMessage{"PA3ABC", PeerColor{}, PeerColor{}, true});  // taken away
    clock.AdvanceMs(100);
    ASSERT_EQ(station().Peers().Highlights().size(), 1u);
    EXPECT_EQ(station().Peers().Highlights()[0].call, "PA3XYZ");
    EXPECT_EQ(station().Peers().Highlights()[0].background, red);

    TranscriptLine sure, unsure;
    for (char c : std::string("CQ PA3XYZ")) sure.Add({c, 0.9f, true});
    unsure.Add({'K', 0.2f, false});
    station().SendDecode(sure, kStart + 2h + 1s, 1010);
    station().SendDecode(unsure, kStart + 2h + 5s, 990);
    auto decodes = SentOf<DecodeMessage>();
    ASSERT_EQ(decodes.size(), 2u);
    EXPECT_TRUE(decodes[0].isNew);
    EXPECT_EQ(decodes[0].message, "CQ PA3XYZ");
    // kStart is 04:15:20, and 2 h and 1 s later is 06:15:21: 22521 s into the UTC day, or 22521000
    // ms.
    EXPECT_EQ(decodes[0].msOfDay, (6 * 3600 + 15 * 60 + 21) * 1000u);
    EXPECT_EQ(decodes[0].deltaFrequencyHz, 1010u);
    EXPECT_FALSE(decodes[0].lowConfidence);
    EXPECT_TRUE(decodes[1].lowConfidence);

    const size_t before = socket().sent.size();
    FromServer(ReplayMessage{});
    clock.AdvanceMs(100);
    const auto sent = Sent();
    // Two decodes and a status. The next heartbeat is due at 15 s and the clock has not reached
    // half a second, so none gets in between.
    ASSERT_EQ(sent.size(), before + 3);
    const auto& again = std::get<DecodeMessage>(sent[before]);
    EXPECT_FALSE(again.isNew);
    EXPECT_EQ(again.message, "CQ PA3XYZ");
    EXPECT_EQ(std::get<DecodeMessage>(sent[before + 1]).message, decodes[1].message);
    EXPECT_TRUE(std::holds_alternative<StatusMessage>(sent[before + 2]));

    FromServer(CloseMessage{});
    clock.AdvanceMs(100);
    station().SetPeerCloseUnasked(true);
    FromServer(CloseMessage{});
    clock.AdvanceMs(100);
    // Each entry says whether the operator is to be asked: true for the first close, false for the
    // second, after unasked closing was allowed.
    EXPECT_EQ(form.closeRequests, (std::vector<bool>{true, false}));
    // One locator, three highlights, one replay and two closes make 7; the short locator is the
    // one ignored.
    EXPECT_EQ(station().Peers().Accepted(), 7u);
    EXPECT_EQ(station().Peers().Ignored(), 1u);
}

// With the transcript on, each line the reader finishes goes out as a Decode where it was
// heard; with it off, none does.
TEST_F(PeerBench, EachTranscriptLineReadGoesOutAsADecode) {
    const std::vector<int16_t> message = test::InNoise(test::HellSignal("CQ DE G4ABC K"), 6.0);
    RecordingSource source(message);
    form.input->source = &source;
    form.SpeedGroup.SetItemIndex(2);  // the message goes at 12 chars/min
    station().SpeedChosen();
    while (!source.Finished()) clock.AdvanceMs(100);
    clock.AdvanceMs(60000);
    EXPECT_TRUE(SentOf<DecodeMessage>().empty()) << "the transcript is off";

    station().SetTranscriptPane(true);
    RecordingSource again(message);
    form.input->source = &again;
    while (!again.Finished()) clock.AdvanceMs(100);
    clock.AdvanceMs(180000);  // the reader hands a line over as the raster ends it
    // The source is a local of this test and form belongs to the bench, which outlives it, so the
    // pointer must be cleared before the source goes.
    form.input->source = nullptr;
    const auto decodes = SentOf<DecodeMessage>();
    ASSERT_FALSE(decodes.empty());
    std::string text;
    for (const DecodeMessage& d : decodes) {
        EXPECT_TRUE(d.isNew);
        EXPECT_EQ(d.deltaFrequencyHz, 1000u);
        EXPECT_EQ(d.mode, "HELL");
        for (char c : d.message)
            if (c != ' ') text += c;  // the message may end one line and go on in the next
    }
    // A search, not a comparison, since noise may print extra characters before or after the
    // message. The blanks were dropped above, so "CQ DE G4ABC K" is looked for as one word.
    EXPECT_NE(text.find("CQDEG4ABCK"), std::string::npos) << text;
}

TEST_F(PeerBench, LoggedContactGoesOutWithTheRecordTheLogFileGot) {
    // The station's own locator has to be there before the contact is logged, because myGrid below
    // is taken from it.
    FromServer(LocationMessage{"JO22AB"});
    clock.AdvanceMs(100);
    Contact c{"pa3xyz", kStart - 10min, kStart - 2min, "599", "579",
              "JO21ab", "via a 747",    144.3,         ""};
    ASSERT_EQ(station().LogContact(c), "");
    const auto logged = SentOf<QsoLoggedMessage>();
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].dxCall, "pa3xyz");
    EXPECT_EQ(logged[0].dxGrid, "JO21ab");
    EXPECT_EQ(logged[0].txFrequencyHz, 144300000u);
    EXPECT_EQ(logged[0].mode, "HELL");
    EXPECT_EQ(logged[0].reportSent, "599");
    EXPECT_EQ(logged[0].reportReceived, "579");
    EXPECT_EQ(logged[0].comments, "via a 747");
    EXPECT_EQ(logged[0].myCall, "PA0XYZ");
    EXPECT_EQ(logged[0].myGrid, "JO22ab");
    EXPECT_EQ(logged[0].propagationMode, "AS");
    EXPECT_EQ(logged[0].timeOn, ToPeerDateTime(kStart - 10min));
    EXPECT_EQ(logged[0].timeOff, ToPeerDateTime(kStart - 2min));

    const auto adif = SentOf<LoggedAdifMessage>();
    ASSERT_EQ(adif.size(), 1u);
    std::ifstream in(station().ContactLogPath(), std::ios::binary);
    std::stringstream file;
    file << in.rdbuf();
    // One header and one record: the file's record, whole, after the header's end.
    const std::string& text = adif[0].adif;
    const size_t eoh = text.find("<EOH>\n");
    ASSERT_NE(eoh, std::string::npos);
    EXPECT_NE(text.find("<ADIF_VER:5>3.1.4"), std::string::npos);
    EXPECT_NE(text.find("<PROGRAMID:8>Skyprint"), std::string::npos);
    // "<EOH>\n" is 6 characters, so this starts at the first one after the header.
    const std::string record = text.substr(eoh + 6);
    // "<EOR>" and its newline are the last 6 characters. find gives the first match, so a second
    // record would put it earlier and fail.
    EXPECT_EQ(record.find("<EOR>"), record.size() - 6);
    // Sizes are unsigned; without this check a file shorter than the record would make the
    // subtraction below wrap round.
    ASSERT_GE(file.str().size(), record.size());
    EXPECT_EQ(file.str().substr(file.str().size() - record.size()), record);
}

TEST_F(PeerBench, NothingFromElsewhereAndNothingMalformedChangesAnything) {
    station().ToggleTransmit();
    clock.AdvanceMs(200);
    const std::string box = form.SendBox.Text();
    const size_t sentBefore = socket().sent.size();
    // From another host, another port: each would halt the transmission or close.
    socket().Arrive(Datagram(HaltTxMessage{false}), {"127.0.0.2", 2237});
    socket().Arrive(Datagram(CloseMessage{}), {"127.0.0.1", 2238});

    // Random bytes, and datagrams of every kind the station takes cut short, some with
    // random bytes where their fields would be.
    const std::vector<std::string> taken = {
        Datagram(HaltTxMessage{false}),
        Datagram(FreeTextMessage{"NEW", true}),
        Datagram(LocationMessage{"JO22"}),
        Datagram(HighlightCallsignMessage{"PA3XYZ", PeerColor::Rgb(1, 2, 3), {}, false}),
    };
    // The seed is fixed and std::mt19937 gives the same sequence everywhere, so a failure comes
    // back on the next run.
    std::mt19937 random(26);
    // Starts at 2 for the datagrams from the wrong host and the wrong port, which count as ignored
    // too.
    int arrived = 2;
    for (int i = 0; i < 10000; ++i) {
        std::string d;
        // Even rounds send up to 63 random bytes. Odd rounds cut a good datagram short by at least
        // one byte, and every other one of those has random bytes from byte 16 on.
        if (i % 2 == 0) {
            d.resize(random() % 64);
            for (char& c : d) c = static_cast<char>(random());
        } else {
            const std::string& whole = taken[random() % taken.size()];
            d = whole.substr(0, random() % whole.size());
            if (i % 4 == 1)
                for (size_t k = 16; k < d.size(); ++k) d[k] = static_cast<char>(random());
        }
        socket().Arrive(d, kServer);
        ++arrived;
        if (i % 100 == 99) clock.AdvanceMs(10);
    }
    clock.AdvanceMs(100);
    EXPECT_EQ(station().Peers().Ignored(), static_cast<uint64_t>(arrived));
    EXPECT_EQ(station().Peers().Accepted(), 0u);
    EXPECT_TRUE(station().Tx().TransmitOn());
    EXPECT_TRUE(station().Tx().Active());
    EXPECT_EQ(form.SendBox.Text(), box);
    EXPECT_EQ(station().OwnLocator(), "");
    EXPECT_TRUE(station().Peers().Highlights().empty());
    EXPECT_TRUE(form.closeRequests.empty());
    // Nothing answered but the heartbeats due.
    for (size_t k = sentBefore; k < socket().sent.size(); ++k) {
        PeerDatagram got;
        const std::string& d = socket().sent[k];
        ASSERT_EQ(ReadPeerDatagram(reinterpret_cast<const uint8_t*>(d.data()), d.size(), got),
                  PeerRefusal::None);
        // A status here would mean that a refused datagram had changed something the station
        // reports.
        EXPECT_TRUE(std::holds_alternative<HeartbeatMessage>(got.message));
    }
}

TEST_F(PeerBench, TheEndSendsClearThenCloseAndNothingAfter) {
    station().Shutdown();
    const auto sent = Sent();
    ASSERT_GE(sent.size(), 2u);
    EXPECT_TRUE(std::holds_alternative<ClearMessage>(sent[sent.size() - 2]));
    EXPECT_TRUE(std::holds_alternative<CloseMessage>(sent.back()));
    EXPECT_FALSE(socket().IsOpen());
    station().Shutdown();
    EXPECT_EQ(Sent().size(), sent.size());
}

TEST(PeerLinkOff, SendsNothingAndOpensNothing) {
    VirtualClock clock;
    test::ConfigDir dir{"PA0XYZ COM1 COM1\r\n"};
    SimForm form{{.configDirectory = dir.path(), .sharedClock = &clock}};
    form.station().FormActivate();
    // With the link on, 30 s would bring heartbeats at 0, 15 and 30 s, the transmission a status,
    // and the shutdown a clear and a close.
    clock.AdvanceMs(30000);
    form.station().ToggleTransmit();
    clock.AdvanceMs(1000);
    form.station().Shutdown();
    EXPECT_EQ(form.datagrams.opens, 0);
    EXPECT_TRUE(form.datagrams.sent.empty());
}

TEST(PeerLinkSettings, KeptInTheSettingsFileAndABadServerRefused) {
    test::ConfigDir dir{"PA0XYZ COM1 COM1\r\n"};
    {
        // The first form ends with this block, so the file read afterwards holds what it left
        // behind.
        SimForm form{{.configDirectory = dir.path(), .rememberSettings = true}};
        form.station().FormActivate();
        EXPECT_FALSE(form.station().Peers().On());
        // An address without a port is refused: the operator gets one message and the link stays
        // off.
        EXPECT_FALSE(form.station().SetPeerLink(true, "239.255.0.1"));
        EXPECT_EQ(form.messages.messages.size(), 1u);
        EXPECT_FALSE(form.station().Peers().On());
        ASSERT_TRUE(form.station().SetPeerLink(true, "239.255.0.1:2238"));
        form.station().SetPeerCloseUnasked(true);
        EXPECT_TRUE(form.datagrams.IsOpen());
        EXPECT_EQ(form.datagrams.Server(), (DatagramAddress{"239.255.0.1", 2238}));
    }
    std::ifstream in(dir.path() + "/SKYPRINT.INI");
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("udp=1\n"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("udp-server=239.255.0.1:2238\n"), std::string::npos);
    EXPECT_NE(text.str().find("udp-close=1\n"), std::string::npos);
    // A second run on the same directory. Nothing calls SetPeerLink here, so the link can be on
    // only because the file said so.
    SimForm again{{.configDirectory = dir.path(), .rememberSettings = true}};
    again.station().FormActivate();
    EXPECT_TRUE(again.station().Peers().On());
    EXPECT_EQ(again.station().Peers().ServerText(), "239.255.0.1:2238");
    EXPECT_TRUE(again.datagrams.IsOpen());
    EXPECT_EQ(again.station().Settings().udpServer, "239.255.0.1:2238");
}

}  // namespace
}  // namespace sky
