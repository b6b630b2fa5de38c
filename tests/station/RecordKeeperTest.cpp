// SPDX-License-Identifier: GPL-3.0-or-later
// The record keeper alone, over a receiver on a sim input: what a tick received is kept
// (lines saved and stamped, blocks recorded, a signal heard), a recording that fails is
// said, and contacts go to the log.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "harness/SimReceiver.h"
#include "platform/sim/SimRasterWriter.h"
#include "station/RecordKeeper.h"
#include "support/ConfigDir.h"

namespace sky {
namespace {

// Keeps the samples in memory; a write past `roomFor` samples fails as a full disk does,
// and ends the recording.
class MemoryRecorder : public AudioRecorder {
public:
    std::string path, comment;
    std::vector<int16_t> samples;
    size_t roomFor = SIZE_MAX;
    bool refuse = false;

    bool Start(const std::string& p, const std::string&, const std::string& c) override {
        if (refuse) {
            failure_ = "read-only folder";
            return false;
        }
        path = p;
        comment = c;
        samples.clear();
        recording_ = true;
        return true;
    }
    void Write(const int16_t* s, int n) override {
        if (!recording_) return;
        if (samples.size() + static_cast<size_t>(n) > roomFor) {
            recording_ = false;
            failure_ = "disk full";
            return;
        }
        samples.insert(samples.end(), s, s + n);
    }
    void Stop() override { recording_ = false; }
    bool Recording() const override { return recording_; }
    std::string TakeFailure() override {
        std::string f;
        f.swap(failure_);
        return f;
    }

private:
    bool recording_ = false;
    std::string failure_;
};

std::string Field(const PictureFields& fields, const std::string& key) {
    for (const auto& [k, v] : fields)
        if (k == key) return v;
    return "<none>";
}

// A receiver that has analysed a few blocks of a counting signal (sample t is t mod
// 30000), and a keeper over it.
struct Keeping {
    explicit Keeping(const std::string& directory = "/nonexistent/skyprint-keeper") {
        rig.input->source = &source;
        rig.Start();
        rig.receiver().Tune(1200.0f);
        while (rig.receiver().BlocksProcessed() < 3) rig.clock.AdvanceMs(10);
        keeper = std::make_unique<RecordKeeper>(RecordDevices{&writer, &recorder, directory},
                                                rig.receiver(), rig.notices(), rig.wallClock,
                                                callsign, dial);
        keeper->Start();
    }
    GeneratorSource source{[](int64_t t) { return static_cast<int16_t>(t % 30000); }};
    SimReceiver rig;
    SimRasterWriter writer;
    MemoryRecorder recorder;
    std::string callsign = "PA0QQ";
    RigDial dial{nullptr, rig.notices()};  // no CAT
    std::unique_ptr<RecordKeeper> keeper;
    int Notices(const std::string& text) const { return rig.messages.Count(text); }
};

TEST(RecordKeeper, ACompletedLineIsMarkedAndSavedStampedWhenLogging) {
    for (const bool logging : {true, false}) {
        SCOPED_TRACE(logging);
        Keeping k;
        k.keeper->SetRasterLog(logging);
        const auto lineStart = std::chrono::floor<std::chrono::seconds>(k.rig.wallClock.Now());
        k.rig.clock.AdvanceMs(65000);
        k.keeper->Keep({.firstBlock = 3, .endBlock = 4, .lineComplete = true, .analysed = true});
        EXPECT_EQ(k.keeper->Marks().LinesCompleted(), 1u);
        ASSERT_EQ(k.writer.saved.size(), logging ? 1u : 0u);
        if (!logging) continue;
        const PictureFields& f = k.writer.saved[0].fields;
        EXPECT_EQ(Field(f, kStampCallsign), "PA0QQ");
        EXPECT_EQ(Field(f, kStampFrequency), "1200");
        EXPECT_EQ(Field(f, kStampStart), IsoUtc(lineStart));
        EXPECT_EQ(Field(f, kStampEnd), IsoUtc(lineStart + std::chrono::seconds(65)));
        EXPECT_EQ(k.writer.saved[0].picture.Pixel(5, 5),
                  k.rig.receiver().RasterImage().Pixel(5, 5));
    }
}

TEST(RecordKeeper, ASignalIsHeardFromTheFirstInkedTickToTheLast) {
    Keeping k;
    const auto t0 = k.rig.wallClock.Now();
    k.keeper->Keep({.firstBlock = 3, .endBlock = 4, .analysed = true});  // silence
    EXPECT_FALSE(k.keeper->Heard().First().has_value());
    k.rig.clock.AdvanceMs(1000);
    k.keeper->Keep({.firstBlock = 4, .endBlock = 5, .inked = true, .analysed = true});
    k.rig.clock.AdvanceMs(1000);
    k.keeper->Keep({.firstBlock = 5, .endBlock = 6, .inked = true, .analysed = true});
    k.rig.clock.AdvanceMs(1000);
    k.keeper->Keep({.firstBlock = 6, .endBlock = 7, .analysed = true});
    EXPECT_EQ(*k.keeper->Heard().First(), t0 + std::chrono::seconds(1));
    EXPECT_EQ(*k.keeper->Heard().Last(), t0 + std::chrono::seconds(2));
}

TEST(RecordKeeper, ARecordingHoldsTheLeadThenEveryBlockAnalysedButNoneSkipped) {
    Keeping k;
    Receiver& r = k.rig.receiver();
    const std::string path = k.keeper->StartRecording();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(k.recorder.path, path);
    // The raster as it stood beside it, under the same name.
    ASSERT_EQ(k.writer.saved.size(), 1u);
    EXPECT_EQ(k.writer.saved[0].path, path.substr(0, path.size() - 4) + ".png");
    const uint32_t processed = r.BlocksProcessed();
    ASSERT_EQ(k.recorder.samples.size(), 2u * CapturePipeline::kBlockSamples);
    EXPECT_EQ(k.recorder.samples[0], r.CapturedBlock(processed - 2)[0]);

    // Block `processed` was passed over; the next one was analysed.
    k.keeper->Keep({.firstBlock = processed + 1, .endBlock = processed + 2, .analysed = true});
    ASSERT_EQ(k.recorder.samples.size(), 3u * CapturePipeline::kBlockSamples);
    EXPECT_EQ(k.recorder.samples[2 * CapturePipeline::kBlockSamples],
              r.CapturedBlock(processed + 1)[0]);

    k.keeper->StopRecording();
    EXPECT_FALSE(k.keeper->Recording());
    EXPECT_EQ(k.keeper->RecordingCutShort(), "");
}

TEST(RecordKeeper, ARecordingThatFailsIsSaidAndKnownCutShort) {
    Keeping k;
    k.recorder.roomFor = 3 * CapturePipeline::kBlockSamples;
    ASSERT_FALSE(k.keeper->StartRecording().empty());
    for (uint32_t b = 3; b < 6; ++b)
        k.keeper->Keep({.firstBlock = b, .endBlock = b + 1, .analysed = true});
    k.keeper->CheckFailures();
    k.keeper->CheckFailures();
    EXPECT_FALSE(k.keeper->Recording());
    EXPECT_EQ(k.keeper->RecordingCutShort(), "disk full");
    EXPECT_EQ(k.Notices("Recording cut short: disk full"), 1);

    // One that cannot start says so, and there is no path.
    k.recorder.refuse = true;
    EXPECT_EQ(k.keeper->StartRecording(), "");
    EXPECT_EQ(k.Notices("Cannot record: read-only folder"), 1);
}

TEST(RecordKeeper, AContactGoesToTheLogWithTheStationsCallsign) {
    test::ConfigDir dir;
    Keeping k(dir.path());
    k.keeper->Keep({.firstBlock = 3, .endBlock = 4, .inked = true, .analysed = true});
    Contact c;
    c.call = "G4ABC";
    c.start = c.end = k.rig.wallClock.Now();
    c.frequencyMHz = 144.5;
    ASSERT_EQ(k.keeper->LogContact(c), "");
    EXPECT_FALSE(k.keeper->Heard().First().has_value());  // the next contact starts afresh
    EXPECT_EQ(k.keeper->LogFrequencyMHz(), 144.5);
    std::ifstream in(k.keeper->ContactLogPath(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("G4ABC"), std::string::npos);
    EXPECT_NE(text.str().find("PA0QQ"), std::string::npos);

    // A log that cannot be written keeps what was heard and the frequency before.
    Keeping nowhere("/nonexistent/skyprint-keeper");
    nowhere.keeper->Keep({.firstBlock = 3, .endBlock = 4, .inked = true, .analysed = true});
    c.frequencyMHz = 432.2;
    EXPECT_NE(nowhere.keeper->LogContact(c), "");
    EXPECT_TRUE(nowhere.keeper->Heard().First().has_value());
    EXPECT_EQ(nowhere.keeper->LogFrequencyMHz(), 0.0);
}

}  // namespace
}  // namespace sky
