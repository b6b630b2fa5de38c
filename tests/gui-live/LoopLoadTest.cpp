// SPDX-License-Identifier: GPL-3.0-or-later
// The window receives for a minute what `skyprint-wav transmit --live` plays into the sink,
// on a machine made busy on purpose: stress-ng keeps both cores at work and the window
// thread itself is held up for a second, twice. No captured block may be lost or taken
// late, the window's recording must hold the transmission sample for sample, and the raster
// the window printed must be what an offline decode of that recording prints.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRadioButton>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/SpeedProfile.h"
#include "e2e/ChildProcess.h"
#include "gui-live/LiveRig.h"
#include "gui-live/SoundSpan.h"
#include "station/RecordingLead.h"

namespace sky::live {
namespace {

using namespace std::chrono_literals;
using e2e::ChildProcess;
using e2e::kNoSoundServer;
using e2e::ReadText;
using e2e::RunResult;
using e2e::RunToEnd;
using e2e::SoundServerPresent;
using e2e::TempDir;

const std::string kTool = SKYPRINT_BINARY_DIR "/skyprint-wav";
// Longer than the minute takes to send at 12 characters a minute: tone to the end.
constexpr const char* kText = "CQ CQ DE PA3XYZ PA3XYZ TEST K";
constexpr const char* kSeconds = "60";
constexpr int kSpeedItem = 2;  // the most glyph pixels in a minute
constexpr int kRows = 28;      // frames in a glyph column
constexpr int kMostShift = 28;

struct Recording {
    std::vector<int16_t> samples;
    std::string comment;
};

Recording ReadWav(const std::string& path) {
    Recording r;
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    if (f == nullptr || info.channels != 1 || info.samplerate != 11025) {
        if (f != nullptr) sf_close(f);
        return r;
    }
    if (const char* c = sf_get_string(f, SF_STR_COMMENT)) r.comment = c;
    r.samples.resize(static_cast<size_t>(info.frames));
    r.samples.resize(static_cast<size_t>(sf_read_short(f, r.samples.data(), info.frames)));
    sf_close(f);
    return r;
}

// Where the raster's next plot goes: a row of the glyph column and the columns done.
struct Place {
    int hellRow = 27;
    int lineColumns = 0;
};

// The raster's geometry, read backwards: each frame plots its upper copy in the band's
// rightmost glyph column, the band moves two pixels left a column and the raster a band
// up a line.
class RasterFrames {
public:
    RasterFrames(int width, int height) : width_(width), height_(height) {}
    int LineFrames() const { return kRows * ((width_ - 1) / 2); }
    int Position(Place p) const { return p.lineColumns * kRows + (kRows - 1 - p.hellRow); }
    Place After(Place p, int frames) const {
        const int at = (Position(p) + frames) % LineFrames();
        return {kRows - 1 - at % kRows, at / kRows};
    }
    // The colours of the last `count` frames before `next`, oldest first; false when one
    // has scrolled off the top.
    bool Read(const std::function<uint32_t(int, int)>& pixel, Place next, int count,
              std::vector<uint32_t>& out) const {
        out.assign(static_cast<size_t>(count), 0);
        for (int back = 1; back <= count; ++back) {
            const int g = Position(next) - back;
            const int line = g >= 0 ? 0 : (g - LineFrames() + 1) / LineFrames();  // floor
            const int q = g - line * LineFrames();
            const int done = line == 0 ? next.lineColumns : (width_ - 1) / 2;
            const int x = width_ - 4 - 2 * (done - q / kRows);
            const int y = height_ + 2 * kRows * (line - 1) + (kRows - 1 - q % kRows);
            if (x < 0 || y < 0) return false;
            out[static_cast<size_t>(count - back)] = pixel(x, y);
        }
        return true;
    }

private:
    int width_, height_;
};

struct Alignment {
    int shift = 0;  // decoded frame i is shown frame i + shift
    int compared = 0;
    int wrong = 0;
};

// The shift within kMostShift frames that matches best, the smallest on a tie.
Alignment Align(const std::vector<uint32_t>& shown, const std::vector<uint32_t>& decoded) {
    Alignment best{0, 0, -1};
    for (int d = 0; d <= kMostShift; ++d)
        for (const int s : {d, -d}) {
            Alignment a{s, 0, 0};
            for (int i = 0; i < static_cast<int>(decoded.size()); ++i) {
                const int j = i + s;
                if (j < 0 || j >= static_cast<int>(shown.size())) continue;
                ++a.compared;
                a.wrong += shown[static_cast<size_t>(j)] != decoded[static_cast<size_t>(i)];
            }
            if (best.wrong < 0 || a.wrong < best.wrong) best = a;
        }
    return best;
}

uint64_t Underruns(const std::string& transmitErr) {
    const size_t at = transmitErr.find(" underruns");
    if (at == std::string::npos) return ~uint64_t{0};
    size_t from = at;
    while (from > 0 && transmitErr[from - 1] >= '0' && transmitErr[from - 1] <= '9') --from;
    return std::strtoull(transmitErr.substr(from, at - from).c_str(), nullptr, 10);
}

TEST(GuiLiveLoadSoundServer, TheLiveLoopUnderLoadLosesNoBlockAndPrintsAsTheOfflineDecode) {
    if (!SoundServerPresent()) GTEST_SKIP() << kNoSoundServer;
    TempDir scratch("skyprint-loop");
    ASSERT_FALSE(scratch.path().empty());
    const std::string speed = std::to_string(kSpeedItem);
    const RunResult sim = RunToEnd({{kTool, "transmit", "--speed", speed, "--freq", "1000",
                                     "--text", kText, "--seconds", kSeconds, scratch / "sim.wav"},
                                    "",
                                    {},
                                    "",
                                    ""},
                                   scratch / "sim");
    ASSERT_EQ(sim.exitCode, 0) << sim.err;
    const std::vector<int16_t> sent = ReadWav(scratch / "sim.wav").samples;
    ASSERT_GT(sent.size(), 50u * 11025);

    LiveRig rig;
    ASSERT_TRUE(rig.Start());
    Station& station = rig.station();
    rig.f().SpeedGroup->item(kSpeedItem)->click();
    ASSERT_EQ(ItemOf(station.ReceiveState().SpeedIndex), kSpeedItem);
    // Two blocks analysed at this speed prime the recording's decode.
    ASSERT_TRUE(WaitUntil([&] { return station.BlocksProcessed() >= 3; }, 5000));
    ChildProcess stress(
        {{"stress-ng", "--cpu", "2", "--timeout", "80"}, "", {}, "", scratch / "stress.err"});
    QTest::qWait(500);
    const bool loaded = stress.Running();

    rig.f().RecordAudioAction->trigger();
    ASSERT_TRUE(station.Recording());
    const uint32_t firstRecorded = station.BlocksProcessed();
    ChildProcess transmitter({{kTool, "transmit", "--live", "--speed", speed, "--freq", "1000",
                               "--text", kText, "--seconds", kSeconds},
                              "",
                              {},
                              "",
                              scratch / "transmit.err"});
    ASSERT_TRUE(transmitter.Started());
    // The window thread is held up twice for a second, as by a slow dialog or repaint.
    for (const int at : {15000, 35000})
        QTimer::singleShot(at, [] { std::this_thread::sleep_for(1s); });
    ASSERT_TRUE(WaitUntil([&] { return !transmitter.Running(); }, 90000)) << "still on the air";
    // The tail through the server and the capture.
    const uint32_t atEnd = station.BlocksProcessed();
    ASSERT_TRUE(WaitUntil([&] { return station.BlocksProcessed() >= atEnd + 4; }, 5000));

    // All read at one moment: nothing runs on this thread between them.
    const CaptureLosses losses = station.InputLosses();
    const std::string notice = rig.f().NoticeLine->Caption();
    const uint32_t captured = station.BlocksCaptured();
    const uint32_t analysed = station.BlocksProcessed() - firstRecorded;
    rig.f().RecordAudioAction->trigger();
    ASSERT_FALSE(station.Recording());
    const Bitmap shown = station.RasterImage();
    const Place shownEnd{station.Receiving().Raster().HellRow(),
                         station.Receiving().Raster().LineColumns()};
    stress.Signal(SIGTERM);
    const std::string transmitErr = ReadText(scratch / "transmit.err");
    EXPECT_EQ(transmitter.ExitCode(), 0) << transmitErr;

    const QDir log(rig.dir.path() + "/log");
    const QStringList wavs = log.entryList({"*.wav"}, QDir::Files);
    ASSERT_EQ(wavs.size(), 1);
    const std::string recordingPath = (log.path() + "/" + wavs[0]).toStdString();
    const std::string png = recordingPath.substr(0, recordingPath.size() - 4) + ".png";
    ASSERT_TRUE(WaitUntil([&] { return QFile::exists(QString::fromStdString(png)); }, 5000));
    const Recording recording = ReadWav(recordingPath);
    const std::optional<RecordingLead> lead = ParseRecordingLead(recording.comment);
    ASSERT_TRUE(lead.has_value()) << "comment: " << recording.comment;
    const uint32_t block = CapturePipeline::kBlockSamples;
    ASSERT_EQ(recording.samples.size(), (lead->leadInBlocks + analysed) * size_t{block})
        << "the recording holds other blocks than the window analysed";

    // What came back is what was sent, from its first sound on, with nothing left out.
    const size_t sentStart = FirstSound(sent), heardStart = FirstSound(recording.samples);
    ASSERT_LT(heardStart, recording.samples.size()) << "nothing came back";
    const size_t n = std::min(sent.size() - sentStart, EndOfSound(recording.samples) - heardStart);
    size_t same = 0;
    while (same < n && recording.samples[heardStart + same] == sent[sentStart + same]) ++same;

    const RunResult decode = RunToEnd({{kTool, "decode", "--settings-from", png, recordingPath,
                                        "--raster", scratch / "decoded.png"},
                                       "",
                                       {},
                                       "",
                                       ""},
                                      scratch / "decode", 180s);
    ASSERT_EQ(decode.exitCode, 0) << decode.err;
    const QImage decoded = QImage(QString::fromStdString(scratch / "decoded.png"))
                               .convertToFormat(QImage::Format_RGB32);
    const RasterFrames geometry(rig.f().RasterView->Width(), rig.f().RasterView->Height());
    ASSERT_EQ(decoded.size(), QSize(shown.Width(), shown.Height()));
    const int frames =
        static_cast<int>(analysed) * ProfileFor(SpeedFromItem(kSpeedItem)).framesPerBlock;
    std::vector<uint32_t> shownFrames, decodedFrames;
    ASSERT_TRUE(geometry.Read([&](int x, int y) { return shown.Pixel(x, y); }, shownEnd, frames,
                              shownFrames));
    const Place decodedEnd = geometry.After({lead->hellRow, lead->lineColumns}, frames);
    ASSERT_TRUE(geometry.Read(
        [&](int x, int y) {
            const QRgb c = decoded.pixel(x, y);
            return static_cast<uint32_t>(qRed(c) | qGreen(c) << 8 | qBlue(c) << 16);
        },
        decodedEnd, frames, decodedFrames));
    const Alignment a = Align(shownFrames, decodedFrames);
    int dark = 0;
    for (const uint32_t c : shownFrames) dark += (c & 0xFF) < 128;

    std::printf(
        "[ figures  ] %s; blocks captured %u, recorded and analysed %u; lost %llu samples, "
        "%llu overflows, %u dropped, %u late; %zu of %zu samples (%.1f s) came back as sent "
        "(%llu transmit underruns); raster: %d frames compared, %d dark, shift %d, %d differ\n",
        loaded ? "stress-ng on both cores" : "stress-ng missing: no extra load", captured, analysed,
        static_cast<unsigned long long>(losses.lostSamples),
        static_cast<unsigned long long>(losses.overflows), losses.dropped, losses.late, same, n,
        static_cast<double>(same) / 11025, static_cast<unsigned long long>(Underruns(transmitErr)),
        a.compared, dark, a.shift, a.wrong);
    EXPECT_EQ(losses.lostSamples, 0u);
    EXPECT_EQ(losses.overflows, 0u);
    EXPECT_EQ(losses.dropped, 0u);
    EXPECT_EQ(losses.late, 0u);
    EXPECT_EQ(losses.overwritten, 0u);
    EXPECT_EQ(notice, "");
    EXPECT_EQ(Underruns(transmitErr), 0u) << transmitErr;
    EXPECT_GT(n, 45u * 11025) << "the transmission was cut short";
    EXPECT_EQ(same, n) << "the recording departs from the transmission at "
                       << static_cast<double>(same) / 11025 << " s";
    EXPECT_GT(dark, 300) << "too little ink to tell one raster from another";
    EXPECT_LE(std::abs(a.shift), 1);
    EXPECT_EQ(a.wrong, 0) << "of " << a.compared << " frames at shift " << a.shift;
    EXPECT_GT(a.compared, frames - 2);
}

}  // namespace
}  // namespace sky::live
