// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The enhanced reading of the Hell window: one gray level per analysis frame, like the
// plain peak, but made to print weak signals without touching a slider.
//
// Per frame, from the complex bins of the columns the speed paints:
//  1. Noise floor per column: a slow quantile tracker of each column's power over frames
//     (it steps up or down by a fixed ratio, so it settles where `floorQuantile` of the
//     frames lie below it), then the median of the trackers of the columns around it, so
//     that the tone's own columns, keyed much of the time, do not raise their floor.
//     Every power is divided by its floor: noise alone reads about 1 at any input level.
//     The trackers' small steps would take a minute to cross a jump in level (silence to
//     noise, the AF gain turned), printing black or white all that time, so a level check
//     stands beside them: the median over the band of each column's power against its
//     tracker. A tone, however strong, fills too few columns to move it; when the last
//     kLevelFrames frames all find the trackers more than 3 dB off the same way, every
//     tracker moves by that much at once, and takes big steps again for a while, as at
//     a fresh start. Until the analysis window has filled with a new, higher level the
//     frame prints white.
//  2. A filter matched to a glyph element at a finer frequency: kSteps positions per
//     column, each a weighted sum of the complex bins of four columns around it, the
//     weights those that best tell a tone keyed for one glyph element (two pixels, half
//     the analysis window) at that position from the noise of the windowed bins. It reads
//     a tone between two columns at nearly its whole strength, where one bin, or the
//     mean of a few bins' powers, loses up to 3 dB of the element's energy.
//  3. Tone tracking: slow averages of each position's normalised reading over frames, one
//     per drift rate (kRates rates, `driftStep` positions per frame apart), each moved
//     along by its rate every frame, so that a tone under Doppler drift piles up in one
//     place over the long time constant that a weak tone needs; a position scores its
//     best average. The track follows the best position inside the operator's window,
//     moving freely by up to two columns a frame and jumping elsewhere only when a tone
//     there is `trackMargin` times as strong, so that noise does not grab it.
//  4. The reading at the track, averaged over the last `pixelFrames` frames: a glyph pixel
//     lasts two. Three would read a weak signal no better and widen every stroke by a
//     frame.
//  5. Contrast: ink starts at `inkLevel` times the noise, and mid-gray lies at the larger
//     of `midLevel` times the noise and `midOfPeak` of a slowly decaying peak of the read
//     power; the scale is linear in amplitude and twice as wide as from ink to mid-gray.
//     Near the noise, mid-gray sits where on and off frames are told apart best. A strong
//     signal prints against its own peak: mid-gray at a quarter of it, half its amplitude,
//     is where a stroke's edge lies once the analysis window has smeared it, so strokes
//     keep the font's width; the peak decays over a few glyph columns, so that the gaps
//     between letters do not let it fall and the next strokes swell, and a faded stretch
//     still prints once it has decayed towards it.
//
// Fixed-size state only: nothing is allocated after construction.
#include <array>
#include <complex>
#include <string>

#include "rx/Spectrum.h"

namespace sky {

class EnhancedRaster {
public:
    // Each field's valid range is in its comment; Check names the first one outside.
    struct Parameters {
        float floorQuantile = 0.3f;  // 0.05..0.5: share of a column's frames below its floor
        float floorStep = 0.05f;     // 0.001..0.5: the floor tracker's step, natural log of power
        int floorSpread = 8;         // 1..30: columns each side whose trackers the median pools
        float trackFrames = 100.0f;  // 1..1000: time constant of the tracking averages, frames
        float trackMargin = 1.5f;    // 1..100: how much stronger a tone elsewhere takes the track
        float driftStep = 0.13f;     // 0..2: positions per frame between the drift rates tried
        int pixelFrames = 2;         // 1..8: frames averaged (a glyph pixel is two)
        float inkLevel = 1.5f;       // 0.1..100: normalised power where gray starts
        float midLevel = 3.2f;       // inkLevel..1000: normalised power that is mid-gray at least
        float midOfPeak = 0.25f;     // 0.001..1: share of the decaying peak that is mid-gray
        float peakFrames = 100.0f;   // 1..100000: time constant of the peak's decay, frames
    };

    static constexpr int kColumns = Spectrum::kColumns;
    static constexpr int kMaxPixelFrames = 8;
    static constexpr int kMaxFloorSpread = 30;
    // Positions of the matched filter per column, and the bins each one weighs.
    static constexpr int kSteps = 8;
    static constexpr int kTaps = 4;
    // Drift rates tried by the tracking: driftStep times -kRates/2 .. kRates/2.
    static constexpr int kRates = 9;
    // Frames that must agree before the level check calls a jump: half an analysis window,
    // a few tens of milliseconds at 12 chars/min and a third of a second at 3.
    static constexpr int kLevelFrames = 4;

    // With the default parameters.
    EnhancedRaster();
    // Throws std::invalid_argument with Check's message for a bad parameter.
    explicit EnhancedRaster(const Parameters& parameters);
    // "" when every parameter is inside its range, else a message naming the first
    // parameter outside and its range.
    static std::string Check(const Parameters& parameters);
    // Takes new parameters (throws as the constructor does) and starts over.
    void SetParameters(const Parameters& parameters);
    const Parameters& GetParameters() const { return p_; }

    // Forgets everything learnt: the next frame starts the floors and the track anew.
    // Needed when the columns change meaning (another speed).
    void Reset();

    // One frame. `bins` holds the complex bins; columns [painted0, painted1] are the ones
    // the speed writes, and [first, last] the operator's window, clipped to them. Returns
    // the level, 0 (white) .. 255 (black). Bad ranges (empty, outside the line) give 0.
    int Level(const std::array<ComplexF, kColumns>& bins, int painted0, int painted1, int first,
              int last);

    // The column nearest the tracked position (-1 before the first frame).
    int TrackedColumn() const { return track_ < 0 ? -1 : (track_ + kSteps / 2) / kSteps; }
    // The tracked position in columns, to 1/kSteps of a column (-1 before the first frame).
    float TrackedPosition() const {
        return track_ < 0 ? -1.0f : static_cast<float>(track_) / kSteps;
    }
    // The last frame's reading at the track, in units of the noise there, before the pixel's
    // frames are averaged: what the character reader weighs (0 before a frame was read).
    float TrackedReading() const { return trackedReading_; }
    // The noise power of a column as the last frame estimated it (0 before any frame).
    float NoiseFloor(int column) const;
    // The matched filter's output power at position column * kSteps + step, not yet
    // divided by the noise: bins column - 1 .. column + 2 must be valid. Noise alone reads
    // as strong through it as through one bin.
    static float MatchedPower(const std::array<ComplexF, kColumns>& bins, int position);
    // The matched filter's weights at a step within a column, on the bins of the columns
    // -1 .. +2 around it.
    static const std::array<std::complex<float>, kTaps>& MatchedWeights(int step);

private:
    // The matched filter's reading at position column * kSteps + step, normalised by the
    // noise there; the position's four columns lie inside [painted0, painted1].
    float Reading(const std::array<ComplexF, kColumns>& bins, int position) const;
    // Moves every tracker by `offset` (log of power) after a jump in level.
    void Jump(float offset, int painted0, int painted1);

    Parameters p_;
    std::array<float, kColumns> logFloor_{};    // per column tracker: log of power
    std::array<float, kColumns> floor_{};       // pooled noise power
    std::array<float, kColumns> logPower_{};    // this frame's, per column
    std::array<float, kColumns> offsets_{};     // log power less tracker, for the median
    std::array<float, kLevelFrames> levels_{};  // the level check of the last frames
    int levelNext_ = 0;
    int sinceJump_ = 0;     // frames since the trackers started or jumped
    bool rising_ = true;    // that jump was upwards (or the start)
    bool started_ = false;  // a frame has set the trackers
    static constexpr int kPositions = kColumns * kSteps;
    std::array<float, kPositions> reading_{};  // this frame's reading per position
    // Tracking averages per drift rate, and the shift each still owes (in positions).
    std::array<std::array<float, kPositions>, kRates> drifting_{};
    std::array<float, kRates> driftDue_{};
    std::array<float, kMaxPixelFrames> recent_{};
    int recentCount_ = 0;
    int recentNext_ = 0;
    int track_ = -1;  // position: column * kSteps + step
    float trackedReading_ = 0.0f;
    float peak_ = 0.0f;
};

}  // namespace sky
