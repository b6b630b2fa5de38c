// SPDX-License-Identifier: GPL-3.0-or-later
// The transcript kept from lines fed to it as the reader hands them over: the day files,
// the alerts of watched calls, the call Log contact offers, the lines a saved raster
// carries, and a disk that refuses the file.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "harness/SimForm.h"
#include "harness/SimReceiver.h"
#include "platform/sim/SimControls.h"
#include "platform/sim/SimRasterWriter.h"
#include "platform/sim/SimWallClock.h"
#include "platform/sim/VirtualClock.h"
#include "station/HeardCall.h"
#include "station/RecordKeeper.h"
#include "station/RigDial.h"
#include "station/TranscriptKeeper.h"
#include "support/ConfigDir.h"

namespace sky {
namespace {

using namespace std::chrono;

// A line as the reader would hand it: '~' is a character it was unsure of (read as 'X').
TranscriptLine Read(const std::string& text, double ageSeconds = 0.0) {
    TranscriptLine line;
    line.ageSeconds = ageSeconds;
    for (const char c : text)
        line.Add(c == '~' ? ReadCharacter{'X', 0.3f, false} : ReadCharacter{c, 0.9f, true});
    return line;
}

std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Keeping {
    explicit Keeping(std::string callsign = "PA3ABC") : callsign(std::move(callsign)) {}
    test::ConfigDir dir;
    VirtualClock clock;
    // 2026-12-16 04:15:00 UTC at virtual time 0.
    SimWallClock wall{clock, sys_days{year{2026} / 12 / 16} + hours{4} + minutes{15}};
    SimMessageSink messages;
    std::string callsign;
    TranscriptKeeper keeper{messages, wall, dir.path(), callsign};
    std::string Day(const char* yyyymmdd) const {
        return FileText(dir.path() + "/log/transcript-" + yyyymmdd + ".txt");
    }
};

TEST(TranscriptKeeper, EachLineGoesToTheDayFileWithItsStartAndAWatchedCallAlertsOnceALine) {
    Keeping k;
    k.keeper.SetWatchList("on4xyz, cq cq");
    EXPECT_EQ(k.keeper.WatchList(), "ON4XYZ,CQ");
    k.keeper.Take(Read("CQ DE PA3ABC PA3ABC PA3ABC K", 30.0));
    k.clock.AdvanceMs(60000);
    // Uncertain in the call: no alert for it, nor for a call inside a longer word.
    k.keeper.Take(Read("ON4XYZ DE PA3A~C PA3ABCD", 20.0));

    EXPECT_EQ(k.Day("20261216"),
              "2026-12-16T04:14:30Z\tCQ DE PA3ABC PA3ABC PA3ABC K\t0.90\n"
              "ALERT\t2026-12-16T04:14:30Z\tCQ\n"
              "ALERT\t2026-12-16T04:14:30Z\tPA3ABC\n"
              "2026-12-16T04:15:40Z\tON4XYZ DE PA3A\xC2\xB7"
              "C PA3ABCD\t0.30\n"
              "ALERT\t2026-12-16T04:15:40Z\tON4XYZ\n");
    EXPECT_EQ(k.keeper.AlertsRaised(), 3u);
    std::vector<std::string> said;
    for (WatchAlert a; k.keeper.TakeAlert(a);) said.push_back(a.call + " " + IsoUtc(a.start));
    // In line order.
    EXPECT_EQ(said,
              (std::vector<std::string>{"CQ 2026-12-16T04:14:30Z", "PA3ABC 2026-12-16T04:14:30Z",
                                        "ON4XYZ 2026-12-16T04:15:40Z"}));
    // Every place the line shows a watched call is marked for the window, though it
    // alerted once.
    ASSERT_EQ(k.keeper.Count(), 2);
    const TranscriptEntry& first = k.keeper.Line(1);
    ASSERT_EQ(first.markCount, 4);
    EXPECT_EQ(first.marks[0].first, 0);
    EXPECT_EQ(first.marks[1].first, 6);
    EXPECT_EQ(first.marks[1].length, 6);
    EXPECT_EQ(k.keeper.Line(0).markCount, 1);
    EXPECT_TRUE(k.messages.messages.empty());
}

TEST(TranscriptKeeper, ALineGoesToTheFileOfTheUtcDayItBegan) {
    Keeping k;
    k.clock.AdvanceMs((44 * 60 + 55) * 1000LL + 19 * 3600 * 1000LL);  // 23:59:55
    k.keeper.Take(Read("BEFORE", 10.0));
    k.clock.AdvanceMs(10000);  // 00:00:05 the next day
    k.keeper.Take(Read("AFTER", 2.0));
    EXPECT_EQ(k.Day("20261216"), "2026-12-16T23:59:45Z\tBEFORE\t0.90\n");
    EXPECT_EQ(k.Day("20261217"), "2026-12-17T00:00:03Z\tAFTER\t0.90\n");
}

TEST(TranscriptKeeper, AFileThatCannotBeWrittenIsSaidOnceAndTheTranscriptGoesOn) {
    struct Case {
        const char* what;
        void (*spoil)(const std::string& log);
    };
    const Case cases[] = {
        // The disk takes nothing: every flush fails.
        {"full disk",
         [](const std::string& log) {
             std::filesystem::create_directories(log);
             std::filesystem::create_symlink("/dev/full", log + "/transcript-20261216.txt");
         }},
        // log/ cannot be made: a file stands in its place.
        {"no folder", [](const std::string& log) { std::ofstream(log) << "in the way"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Keeping k;
        c.spoil(k.dir.path() + "/log");
        for (int i = 0; i < 3; ++i) k.keeper.Take(Read("DE PA3ABC K"));
        ASSERT_EQ(k.messages.messages.size(), 1u);
        EXPECT_NE(k.messages.messages[0].text.find("The transcript could not be written"),
                  std::string::npos);
        EXPECT_EQ(k.keeper.Count(), 3);
        EXPECT_EQ(k.keeper.AlertsRaised(), 3u);
    }
}

TEST(TranscriptKeeper, LogContactIsOfferedTheLastCallReadThatIsNotTheOwn) {
    struct Case {
        const char* line;
        const char* offered;  // after this line, the lines before it taken too
    };
    const Case cases[] = {
        {"CQ CQ DE PA3ABC K", ""},           // only the own call
        {"PA3ABC DE G4ABC 599 K", "G4ABC"},  // not the own, not the report
        {"G4ABC DE PA3ABC/P", "G4ABC"},      // the own with a suffix is still the own
        {"QRZ? DE 9A1XY JO22AB 5NN", "9A1XY"},
        {"DE DL/ON4XYZ/P 73", "DL/ON4XYZ/P"},
        {"DE OH2~B K", "DL/ON4XYZ/P"},  // a call not read whole is no call
        {"TEST CQ 73 TU", "DL/ON4XYZ/P"},
    };
    Keeping k;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        k.keeper.Take(Read(c.line));
        EXPECT_EQ(k.keeper.LastHeardCall(), c.offered);
    }
}

TEST(TranscriptKeeper, ASavedRasterCarriesTheLinesItCoversAsTheDayFileHasThem) {
    test::ConfigDir dir;
    SimReceiver rig;
    rig.Start();
    std::string callsign = "PA3ABC";
    TranscriptKeeper transcript{rig.messages, rig.wallClock, dir.path(), callsign};
    SimRasterWriter writer;
    RigDial dial{nullptr, rig.notices()};  // no CAT
    RecordKeeper keeper{RecordDevices{&writer, nullptr, dir.path()},
                        rig.receiver(),
                        rig.notices(),
                        rig.wallClock,
                        callsign,
                        dial};
    keeper.SetTranscript(&transcript);
    // A line read before the raster's first line began is not in its picture.
    transcript.Take(Read("BEFORE THE PICTURE"));
    rig.clock.AdvanceMs(10000);
    keeper.Start();
    rig.clock.AdvanceMs(65000);
    // The reader dates the line a little before the raster's mark of it.
    transcript.Take(Read("CQ DE G4~BC K", 65.4));
    keeper.Keep({.firstBlock = 0, .endBlock = 1, .lineComplete = true, .analysed = true});
    rig.clock.AdvanceMs(65000);
    transcript.Take(Read("G4ABC DE PA3ABC", 65.0));
    keeper.Keep({.firstBlock = 1, .endBlock = 2, .lineComplete = true, .analysed = true});

    ASSERT_EQ(writer.saved.size(), 2u);
    const StampRead second = FromFields(writer.saved[1].fields);
    const std::string day = FileText(transcript.DayFilePath(rig.wallClock.Now()));
    // The day file: the line before, then the two the picture shows, alert between.
    const std::string covered = day.substr(day.find('\n') + 1);
    std::string withoutAlerts;
    std::istringstream lines(covered);
    for (std::string l; std::getline(lines, l);)
        if (l.rfind("ALERT", 0) != 0) withoutAlerts += l + '\n';
    EXPECT_EQ(second.stamp.transcript, withoutAlerts);
    EXPECT_NE(second.stamp.transcript.find("G4\xC2\xB7"
                                           "BC"),
              std::string::npos);
    // In the picture's own field the mark is the one Latin-1 byte a PNG's text holds.
    bool found = false;
    for (const auto& [key, value] : writer.saved[1].fields)
        if (key == kStampTranscript)
            found = value.find(
                        "G4\xB7"
                        "BC") != std::string::npos;
    EXPECT_TRUE(found);
    // The first picture was saved before the second line was read.
    EXPECT_EQ(FromFields(writer.saved[0].fields).stamp.transcript,
              withoutAlerts.substr(0, withoutAlerts.find('\n') + 1));
}

TEST(HeardCall, ACallIsAPrefixADigitAndLettersAndNoLocatorOrReport) {
    for (const char* call :
         {"PA3ABC", "G4ABC", "9A1XY", "OH2AB", "DL/PA3ABC/P", "VK2/G4ABC", "3D2AG"})
        EXPECT_TRUE(LooksLikeCall(call)) << call;
    for (const char* word : {"CQ", "DE", "599", "5NN", "73", "JO22AB", "TEST", "QRZ", "K", "/",
                             "PA3ABC//P", "PA3", "G4ABC1", ""})
        EXPECT_FALSE(LooksLikeCall(word)) << word;
}

// The reader looks for the own call as a whole from the start, as SKEDTONE.INI gives it,
// and for each call the operator adds.
TEST(TranscriptKeeper, TheReaderLooksForTheOwnCallFromTheStartAndForEachCallAdded) {
    test::ConfigDir dir{"PA0XYZ COM1 COM1\r\n"};
    SimForm form{{.configDirectory = dir.path()}};
    form.station().FormActivate();
    EXPECT_EQ(form.station().Receiving().Reader().WatchedCount(), 1);
    form.station().SetWatchList("G4ABC, DL1XYZ");
    EXPECT_EQ(form.station().Receiving().Reader().WatchedCount(), 3);
}

}  // namespace
}  // namespace sky
