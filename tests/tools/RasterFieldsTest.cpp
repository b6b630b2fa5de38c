// SPDX-License-Identifier: GPL-3.0-or-later
// The text fields of the rasters skyprint-wav decode writes: when the recording began and
// ended, the settings it was decoded with, and --settings-from reading them back.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <QImage>
#include <chrono>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/qt/PngFile.h"
#include "station/RasterStamp.h"
#include "tools/ToolRun.h"
#include "tools/common/AudioFiles.h"

namespace sky {
namespace {

using Result = test::ToolResult;

class RasterFields : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return folder_.Path(name); }
    Result Run(const std::vector<std::string>& args) const { return folder_.Run(args); }
    std::set<std::string> Files() const { return folder_.Files(); }

    // Hell at speed 0, where the threshold counts too; one letter is 20 seconds.
    std::string Encode() {
        const Result r =
            Run({"encode", "--speed", "0", "--freq", "1100", "--text", "E", Path("enc.wav")});
        EXPECT_EQ(r.code, 0) << r.err;
        return Path("enc.wav");
    }

    // The settings by hand, all away from the defaults.
    static std::vector<std::string> ByHand() {
        return {"--speed", "0",      "--freq", "1100",        "--window",
                "1",       "--sens", "35",     "--threshold", "20"};
    }

    Result Decode(std::vector<std::string> options, const std::string& in,
                  const std::string& raster) {
        options.insert(options.begin(), "decode");
        options.insert(options.end(), {in, "--raster", Path(raster)});
        return Run(options);
    }

    static std::map<std::string, std::string> Fields(const std::string& png) {
        const PngText text = ReadPngText(png);
        EXPECT_EQ(text.error, "");
        return {text.fields.begin(), text.fields.end()};
    }

    static QImage Pixels(const std::string& png) {
        QImage image;
        EXPECT_TRUE(image.load(QString::fromStdString(png))) << png;
        return image.convertToFormat(QImage::Format_RGB32);
    }

    test::ToolFolder folder_;  // a folder of the test's own
};

TEST_F(RasterFields, DecodeStampsTheRecordingsTimesAndTheSettingsUsed) {
    const std::string wav = Encode();
    const Recording plain = ReadRecording(wav);
    ASSERT_EQ(plain.error, "");
    EXPECT_EQ(plain.date, "");
    // As receive --record writes it: the start in the recording's date field.
    ASSERT_EQ(WriteWav(Path("dated.wav"), plain.samples, "2024-02-29T23:59:50Z"), "");
    ASSERT_EQ(ReadRecording(Path("dated.wav")).date, "2024-02-29T23:59:50Z");
    ASSERT_EQ(WriteWav(Path("foreign.wav"), plain.samples, "Thu Feb 29 23:59:50 2024"), "");

    ASSERT_EQ(Decode(ByHand(), Path("dated.wav"), "R.png").code, 0);
    std::map<std::string, std::string> f = Fields(Path("R.png"));
    EXPECT_EQ(f["Start UTC"], "2024-02-29T23:59:50Z");
    const auto seconds = std::chrono::round<std::chrono::seconds>(
        std::chrono::duration<double>(plain.samples.size() / 11025.0));
    ASSERT_GT(seconds.count(), 10);  // the end falls in March
    EXPECT_EQ(f["End UTC"], IsoUtc(*ParseIsoUtc("2024-02-29T23:59:50Z") + seconds));
    EXPECT_EQ(f["Speed"], "3 chars/min");
    EXPECT_EQ(f["Speed item"], "0");
    EXPECT_EQ(f["Tx frequency Hz"], "1100");
    EXPECT_EQ(f["Window"], "250 Hz");
    EXPECT_EQ(f["Window item"], "1");
    EXPECT_EQ(f["Sensitivity"], "35");
    EXPECT_EQ(f["Threshold"], "20");
    EXPECT_EQ(f["Software"], std::string("Skyprint ") + kVersion);

    // No start known: no times, the settings as ever.
    for (const std::string in : {"enc.wav", "foreign.wav"}) {
        SCOPED_TRACE(in);
        ASSERT_EQ(Decode(ByHand(), Path(in), "R.png").code, 0);
        f = Fields(Path("R.png"));
        EXPECT_EQ(f.count("Start UTC") + f.count("End UTC"), 0u);
        EXPECT_EQ(f["Sensitivity"], "35");
    }
}

TEST_F(RasterFields, SettingsFromARasterReproduceItsPixels) {
    const std::string wav = Encode();
    ASSERT_EQ(Decode(ByHand(), wav, "hand.png").code, 0);
    ASSERT_EQ(Decode({}, wav, "plain.png").code, 0);
    ASSERT_FALSE(Pixels(Path("plain.png")) == Pixels(Path("hand.png")));  // the settings show

    const Result r = Decode({"--settings-from", Path("hand.png")}, wav, "again.png");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(Pixels(Path("again.png")) == Pixels(Path("hand.png")));
    EXPECT_EQ(Fields(Path("again.png")), Fields(Path("hand.png")));

    // An option given as well wins over the file.
    std::vector<std::string> moved = ByHand();
    moved[3] = "1000";
    ASSERT_EQ(Decode(moved, wav, "moved.png").code, 0);
    ASSERT_EQ(Decode({"--freq", "1000", "--settings-from", Path("hand.png")}, wav, "over.png").code,
              0);
    EXPECT_TRUE(Pixels(Path("over.png")) == Pixels(Path("moved.png")));
    EXPECT_EQ(Fields(Path("over.png"))["Tx frequency Hz"], "1000");

    // The raster may take the place of the file its settings came from.
    ASSERT_EQ(Decode({"--settings-from", Path("hand.png")}, wav, "hand.png").code, 0);
    EXPECT_TRUE(Pixels(Path("hand.png")) == Pixels(Path("again.png")));
}

TEST_F(RasterFields, ABadFieldIsNamedAndItsDefaultUsedUnlessAnOptionReplacesIt) {
    const std::string wav = Encode();
    ASSERT_EQ(Decode(ByHand(), wav, "hand.png").code, 0);
    QImage edited;
    ASSERT_TRUE(edited.load(QString::fromStdString(Path("hand.png"))));
    edited.setText("Sensitivity", "loud");
    ASSERT_TRUE(edited.save(QString::fromStdString(Path("bad.png"))));

    Result r = Decode({"--settings-from", Path("bad.png")}, wav, "R.png");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.err.find("Sensitivity: 'loud'"), std::string::npos) << r.err;
    EXPECT_EQ(Fields(Path("R.png"))["Sensitivity"], "20");
    EXPECT_EQ(Fields(Path("R.png"))["Threshold"], "20");

    r = Decode({"--sens", "35", "--settings-from", Path("bad.png")}, wav, "R.png");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(Pixels(Path("R.png")) == Pixels(Path("hand.png")));
}

TEST_F(RasterFields, AFileWithoutSettingsStopsTheDecodeBeforeAnythingIsWritten) {
    const std::string wav = Encode();
    QImage bare(8, 8, QImage::Format_RGB32);
    bare.fill(Qt::white);
    bare.setText("Software", "a paint program");
    ASSERT_TRUE(bare.save(QString::fromStdString(Path("bare.png"))));
    std::ofstream(Path("text.png")) << "not a picture\n";
    const std::set<std::string> before = Files();

    for (const std::string name : {"bare.png", "text.png", "missing.png"}) {
        SCOPED_TRACE(name);
        const Result r = Decode({"--settings-from", Path(name)}, wav, "R.png");
        EXPECT_EQ(r.code, 1);
        EXPECT_NE(r.err.find(name), std::string::npos) << r.err;
        EXPECT_EQ(Files(), before);
    }
    const Result r = Decode({"--settings-from", ""}, wav, "R.png");
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("--settings-from"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace sky
