// SPDX-License-Identifier: GPL-3.0-or-later
#include "rx/EnhancedRaster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "rx/HellReading.h"
#include "rx/RxTestSupport.h"
#include "support/RasterBands.h"

namespace sky {
namespace {

// --- The object on its own ---------------------------------------------------------

struct BadParameter {
    const char* name;
    void (*spoil)(EnhancedRaster::Parameters&);
};

const BadParameter kBadParameters[] = {
    {"floorQuantile", [](auto& p) { p.floorQuantile = 0.6f; }},
    {"floorQuantile", [](auto& p) { p.floorQuantile = NAN; }},
    {"floorStep", [](auto& p) { p.floorStep = 0.0f; }},
    {"floorSpread", [](auto& p) { p.floorSpread = EnhancedRaster::kMaxFloorSpread + 1; }},
    {"trackFrames", [](auto& p) { p.trackFrames = 0.5f; }},
    {"trackMargin", [](auto& p) { p.trackMargin = 0.9f; }},
    {"driftStep", [](auto& p) { p.driftStep = -0.1f; }},
    {"pixelFrames", [](auto& p) { p.pixelFrames = EnhancedRaster::kMaxPixelFrames + 1; }},
    {"inkLevel", [](auto& p) { p.inkLevel = 0.0f; }},
    {"midLevel", [](auto& p) { p.midLevel = p.inkLevel; }},  // the scale would turn over
    {"midOfPeak", [](auto& p) { p.midOfPeak = 1.5f; }},
    {"peakFrames", [](auto& p) { p.peakFrames = INFINITY; }},
};

TEST(EnhancedRaster, EachParameterOutsideItsRangeIsRefusedByName) {
    EXPECT_EQ(EnhancedRaster::Check({}), "");
    for (const BadParameter& bad : kBadParameters) {
        SCOPED_TRACE(bad.name);
        EnhancedRaster::Parameters p;
        bad.spoil(p);
        EXPECT_EQ(EnhancedRaster::Check(p).rfind(bad.name, 0), 0u) << EnhancedRaster::Check(p);
        EXPECT_THROW(EnhancedRaster{p}, std::invalid_argument);
        EnhancedRaster kept;
        EXPECT_THROW(kept.SetParameters(p), std::invalid_argument);
        EXPECT_EQ(EnhancedRaster::Check(kept.GetParameters()), "");
    }
}

// Lines of complex Gaussian noise (from a fixed seed) with a keyed tone on a column.
class Lines {
public:
    explicit Lines(double scale) : scale_(scale) {}
    const std::array<ComplexF, Spectrum::kColumns>& Next(bool toneOn, int toneColumn) {
        for (ComplexF& v : line_)
            v = {static_cast<float>(scale_ * Gauss()), static_cast<float>(scale_ * Gauss())};
        if (toneOn) line_[static_cast<size_t>(toneColumn)].re += static_cast<float>(8.0 * scale_);
        return line_;
    }

private:
    double Uniform() {
        state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
        return (static_cast<double>(state_ >> 11) + 0.5) / 9007199254740992.0;
    }
    double Gauss() {
        return std::sqrt(-2.0 * std::log(Uniform())) * std::cos(6.283185307 * Uniform());
    }
    double scale_;
    uint64_t state_ = 12345;
    std::array<ComplexF, Spectrum::kColumns> line_{};
};

// Levels of 400 frames, the tone on in blocks of 6 frames out of 14 after frame 100.
std::vector<int> LevelsOf(EnhancedRaster& e, double scale) {
    Lines lines(scale);
    std::vector<int> levels;
    for (int f = 0; f < 400; ++f) {
        const bool on = f >= 100 && f % 14 < 6;
        levels.push_back(e.Level(lines.Next(on, 300), 0, 599, 260, 340));
    }
    return levels;
}

TEST(EnhancedRaster, TheSameSignalAtAnyLevelPrintsTheSameAndResetStartsAfresh) {
    EnhancedRaster e;
    const std::vector<int> reference = LevelsOf(e, 1.0);
    const float floor = e.NoiseFloor(250);
    // Complex noise of unit variance in each part has a mean power of 2.
    EXPECT_NEAR(floor, 2.0f, 0.5f);
    EXPECT_NEAR(e.TrackedColumn(), 300, 1);  // the tone, or a column beside it that reads it
    int dark = 0;
    for (int f = 100; f < 400; ++f)
        if (f % 14 >= 1 && f % 14 < 6) dark += reference[static_cast<size_t>(f)] >= 128;
    EXPECT_GT(dark, 100);  // of 107 frames well inside the tone's blocks

    for (double scale : {std::pow(10.0, -30 / 20.0), std::pow(10.0, 30 / 20.0)}) {
        SCOPED_TRACE(scale);
        e.Reset();
        const std::vector<int> levels = LevelsOf(e, scale);
        int differ = 0;
        for (size_t f = 0; f < levels.size(); ++f)
            differ += std::abs(levels[f] - reference[f]) > 1 ? 1 : 0;
        EXPECT_EQ(differ, 0);
        EXPECT_NEAR(e.NoiseFloor(250) / (scale * scale), floor, floor * 1e-3);
    }
}

TEST(EnhancedRaster, AnEmptyOrOutsideWindowPrintsWhite) {
    EnhancedRaster e;
    Lines lines(1.0);
    EXPECT_EQ(e.Level(lines.Next(true, 10), 0, 599, 20, 19), 0);
    EXPECT_EQ(e.Level(lines.Next(true, 10), 1, 512, 520, 560), 0);
    EXPECT_EQ(e.Level(lines.Next(true, 10), -1, 600, 0, 599), 0);
    EXPECT_EQ(e.TrackedColumn(), -1);
}

// --- In the station: sound in, raster out ------------------------------------------

constexpr int kSpeed = 2;                // 12 chars/min: the shortest frames, the fastest test
constexpr int kFrameSamples = 256;       // input samples per analysis frame at this speed
constexpr int kLeadColumns = 6;          // noise alone before the text
constexpr float kTone = 1000.0f;         // Hz, where the window sits
constexpr double kReferenceNoise = 200;  // rms on the 16-bit scale
constexpr double kSnrDb = -6;            // in 2500 Hz
constexpr const char* kText = "SKY";

// White noise that is a pure function of the sample's time, so that every run hears the
// same.
double NoiseAt(int64_t t) {
    auto mix = [](uint64_t x) {
        x += 0x9e3779b97f4a7c15ull;
        x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
        x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
        return x ^ (x >> 31);
    };
    const double u1 =
        (static_cast<double>(mix(2 * static_cast<uint64_t>(t)) >> 11) + 0.5) / 9007199254740992.0;
    const double u2 = (static_cast<double>(mix(2 * static_cast<uint64_t>(t) + 1) >> 11) + 0.5) /
                      9007199254740992.0;
    return std::sqrt(-2.0 * std::log(u1)) * std::cos(6.283185307179586 * u2);
}

struct Reception {
    std::vector<int> levels;  // the band, one level per frame
    int copyFaults = 0;
    int trackedColumn = -1;
    float trackedPosition = -1.0f;
    int markerX = 0;
};

// Where the input's level jumps, when it does: early in the lead-in, so that the reading
// has a few columns (two or three seconds) to settle before the text.
constexpr int kJumpColumn = 1;

struct Sound {
    double levelDb = 0.0;  // from the reference level
    double driftHz = 0.0;  // the tone moves linearly by this over the recording
    double snrDb = kSnrDb;
    // Gain of everything before kJumpColumn, in dB (-inf: digital silence).
    double beforeDb = 0.0;
    bool enhanced = true;  // else the standard display at `sensitivity`
    int sensitivity = 0;
};

// `text` keyed on a tone centred on kTone, in white noise, read by the enhanced raster at
// its defaults.
Reception Receive(const Sound& sound) {
    const std::vector<bool> glyphs = hellread::GlyphFrames(kText);
    const int64_t lead = int64_t{kLeadColumns} * 28 * kFrameSamples;
    const int64_t jump = int64_t{kJumpColumn} * 28 * kFrameSamples;
    const int64_t total = lead + static_cast<int64_t>(glyphs.size() + 2 * 28) * kFrameSamples;
    const double scale = std::pow(10.0, sound.levelDb / 20.0);
    const double before = std::pow(10.0, sound.beforeDb / 20.0);  // 0 for -inf
    const double noise = kReferenceNoise * scale;
    const double tone =
        std::sqrt(2.0 * std::pow(10.0, sound.snrDb / 10.0) * 2500.0 / 5512.5) * noise;
    const double driftHz = sound.driftHz;
    const double rate = driftHz / (static_cast<double>(total) / 11025.0);  // Hz per second

    rxtest::FedStation fed;
    fed.signal = [&](int64_t t) {
        double x = noise * NoiseAt(t);
        const int64_t frame = (t - lead) / kFrameSamples;
        if (t >= lead && frame < static_cast<int64_t>(glyphs.size()) &&
            glyphs[static_cast<size_t>(frame)]) {
            const double s = static_cast<double>(t) / 11025.0;
            const double f0 = kTone - driftHz / 2.0;
            x += tone * std::sin(6.283185307179586 * (f0 * s + 0.5 * rate * s * s));
        }
        if (t < jump) x *= before;
        return static_cast<int16_t>(std::clamp(std::lround(x), -32768l, 32767l));
    };
    fed.Start(kSpeed);
    fed.station().SetTxFrequency(kTone);
    fed.station().SetEnhancedRaster(sound.enhanced);
    if (!sound.enhanced) fed.form.SetSensitivity(sound.sensitivity);
    const uint32_t blocks = static_cast<uint32_t>((total + 4095) / 4096);
    EXPECT_TRUE(fed.AnalyseBlocks(blocks));

    Reception r;
    const HellRaster& raster = fed.station().Receiving().Raster();
    const Bitmap& image = fed.station().RasterImage();
    r.levels =
        test::BandLevels([&](int x, int y) { return image.Pixel(x, y); },
                         test::CurrentLine(raster.LineColumns(), raster.HellRow()), &r.copyFaults);
    r.trackedColumn = raster.Enhanced().TrackedColumn();
    r.trackedPosition = raster.Enhanced().TrackedPosition();
    r.markerX = fed.station().ReceiveState().MarkerX;
    return r;
}

// The lead-in's frames of noise alone, once the floors have settled (after two columns),
// up to where the analysis window reaches the text.
struct Lead {
    int frames = 0;
    int dark = 0;
    double meanLevel = 0.0;
};
Lead LeadOf(const std::vector<int>& levels) {
    Lead lead;
    for (int i = 2 * 28; i < kLeadColumns * 28 - 8; ++i) {
        const int level = levels[static_cast<size_t>(i)];
        lead.dark += test::Dark(level) ? 1 : 0;
        lead.meanLevel += level;
        ++lead.frames;
    }
    lead.meanLevel /= lead.frames;
    return lead;
}

TEST(EnhancedRasterStation, PrintsTheGlyphsAndLeavesNoiseBlankFrom30dBBelowTo30dBAbove) {
    const std::vector<bool> want = hellread::GlyphFrames(kText);
    for (double levelDb : {-30.0, 0.0, 30.0}) {
        SCOPED_TRACE(levelDb);
        const Reception r = Receive({.levelDb = levelDb});
        EXPECT_EQ(r.copyFaults, 0);  // the same four pixels per frame as ever
        const hellread::Comparison c = hellread::Compare(r.levels, want);
        // A frame or two of noise may come out dark; the glyphs read whole.
        EXPECT_LE(c.wrong, static_cast<int>(r.levels.size() / 50)) << c.picture;
        // Noise alone prints light: a speck of dark here and there, no more.
        const Lead lead = LeadOf(r.levels);
        EXPECT_LE(lead.dark, lead.frames / 16) << c.picture;
        EXPECT_LT(lead.meanLevel, 40.0) << c.picture;
    }
}

TEST(EnhancedRasterStation, FindsAToneBetweenTwoColumnsToAQuarterOfAColumn) {
    const Reception r = Receive({});
    // At this speed column x shows bin x - 1, and the tone lies at bin 1000 / 5.3833.
    const double column = kTone / 5.3833 + 1.0;
    EXPECT_NEAR(r.trackedPosition, column, 0.25);
    EXPECT_EQ(r.trackedColumn, static_cast<int>(std::lround(column)));
}

TEST(EnhancedRasterStation, FollowsAToneThatDriftsBy60Hz) {
    const Reception r = Receive({.driftHz = 60.0});
    const hellread::Comparison c = hellread::Compare(r.levels, hellread::GlyphFrames(kText));
    EXPECT_LE(c.wrong, static_cast<int>(r.levels.size() / 50)) << c.picture;
    // The tone ends 30 Hz above the marker: 5.6 columns of 5.38 Hz (and the marker's
    // column lies a column below the tone's bin).
    EXPECT_NEAR(r.trackedColumn - r.markerX, 6, 2);
}

TEST(EnhancedRasterStation, TheSameSoundPrintsTheSamePicture) {
    const Reception a = Receive({.driftHz = 60.0});
    const Reception b = Receive({.driftHz = 60.0});
    EXPECT_EQ(a.levels, b.levels);
    EXPECT_EQ(a.trackedColumn, b.trackedColumn);
}

// A jump in the input's level, up or down, is learnt within a column or two: the jump
// prints no black bar, the rest of the lead-in prints light (the specks of noise that a
// fresh start shows, no black field), and the text reads whole, with no white-out.
TEST(EnhancedRasterStation, RelearnsTheNoiseWithinSecondsOfAJumpInLevel) {
    struct Jump {
        const char* name;
        double beforeDb;
    };
    const Jump jumps[] = {
        {"silence, then noise", -INFINITY},
        {"noise, then 20 dB more of it", -20.0},
        {"loud, then 20 dB quieter", 20.0},
    };
    const std::vector<bool> want = hellread::GlyphFrames(kText);
    for (const Jump& jump : jumps) {
        SCOPED_TRACE(jump.name);
        const Reception r = Receive({.beforeDb = jump.beforeDb});
        const hellread::Comparison c = hellread::Compare(r.levels, want);
        EXPECT_LE(c.wrong, static_cast<int>(r.levels.size() / 40)) << c.picture;
        // A black field would fill the column.
        int darkAtJump = 0;
        for (int i = kJumpColumn * 28; i < (kJumpColumn + 1) * 28; ++i)
            darkAtJump += test::Dark(r.levels[static_cast<size_t>(i)]) ? 1 : 0;
        EXPECT_LE(darkAtJump, 4) << c.picture;
        int dark = 0, frames = 0;
        double sum = 0.0;
        for (int i = (kJumpColumn + 2) * 28; i < kLeadColumns * 28 - 8; ++i, ++frames) {
            dark += test::Dark(r.levels[static_cast<size_t>(i)]) ? 1 : 0;
            sum += r.levels[static_cast<size_t>(i)];
        }
        EXPECT_LE(dark, frames / 8) << c.picture;
        EXPECT_LT(sum / frames, 64.0) << c.picture;  // light: a field would be 128 or more
    }
}

// The extra dark frames per run of keyed glyph frames, where the text reads best.
double RunExcess(const std::vector<int>& levels, const std::vector<bool>& want) {
    const hellread::Comparison c = hellread::Compare(levels, want);
    int dark = 0, keyed = 0, runs = 0;
    for (size_t i = c.offset >= 8 ? c.offset - 8 : 0;
         i < std::min(levels.size(), c.offset + want.size() + 8); ++i)
        dark += test::Dark(levels[i]) ? 1 : 0;
    for (size_t j = 0; j < want.size(); ++j) {
        keyed += want[j] ? 1 : 0;
        runs += want[j] && (j == 0 || !want[j - 1]) ? 1 : 0;
    }
    return static_cast<double>(dark - keyed) / runs;
}

// A strong signal prints the font's strokes, no fatter than the standard display prints
// them at its best slider for the signal: neither the analysis window's smear nor the
// reading's own averaging swells them into blobs.
TEST(EnhancedRasterStation, StrongSignalsKeepTheFontsStrokeWidth) {
    const std::vector<bool> want = hellread::GlyphFrames(kText);
    const Reception plain =
        Receive({.levelDb = 20.0, .snrDb = 0.0, .enhanced = false, .sensitivity = 50});
    ASSERT_LE(hellread::Compare(plain.levels, want).wrong, 2);
    const double standard = RunExcess(plain.levels, want);
    for (double snrDb : {0.0, 10.0, 20.0}) {
        SCOPED_TRACE(snrDb);
        const Reception r = Receive({.snrDb = snrDb});
        const double excess = RunExcess(r.levels, want);
        EXPECT_LT(excess, 1.5) << hellread::Compare(r.levels, want).picture;
        EXPECT_LT(excess, standard + 0.5) << hellread::Compare(r.levels, want).picture;
    }
}

}  // namespace
}  // namespace sky
