// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The enhanced reading of the Hell window: one gray level per analysis frame, like the
// plain peak, but made to print weak signals without touching a slider.
//
// Per frame, from the magnitudes of the columns the speed paints:
//  1. Noise floor per column: a slow quantile tracker of each column's power over frames
//     (it steps up or down by a fixed ratio, so it settles where `floorQuantile` of the
//     frames lie below it), then the median of the trackers of the columns around it, so
//     that the tone's own columns, keyed much of the time, do not raise their floor.
//     Every power is divided by its floor: noise alone reads about 1 at any input level.
//  2. Tone tracking: a slow average of each column's normalised power over frames; the
//     track follows the strongest tone inside the operator's window, moving freely by a
//     column or two as Doppler drifts it and jumping elsewhere only when a tone there is
//     `trackMargin` times as strong, so that noise does not grab it.
//  3. Narrow window: the mean normalised power of the few columns around the track, in
//     place of the peak of the whole window (the largest of many noise columns lies
//     several dB above the largest of a few), averaged over the last `pixelFrames`
//     frames: a glyph pixel lasts two, and three (the pixel and the frame after it,
//     which the analysis window's smear shares) read a little better when measured,
//     at the price of printing the text one frame later.
//  4. Contrast: ink starts at `inkLevel` times the noise, and mid-gray lies at the larger
//     of `midLevel` times the noise and `midOfPeak` of a slowly decaying peak of the read
//     power; the scale is linear in amplitude and twice as wide as from ink to mid-gray.
//     Near the noise, mid-gray sits where on and off frames are told apart best; a strong
//     signal prints against its own peak, so that the analysis window's smear stays
//     light; and a faded stretch prints once the peak has decayed towards it.
//
// Fixed-size state only: nothing is allocated after construction.
#include <array>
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
        float trackFrames = 24.0f;   // 1..1000: time constant of the tracking average, frames
        float trackMargin = 2.0f;    // 1..100: how much stronger a tone elsewhere takes the track
        int toneHalfWidth = 1;       // 0..5: columns each side of the track that are read
        int pixelFrames = 3;         // 1..8: frames averaged (a glyph pixel is two)
        float inkLevel = 1.5f;       // 0.1..100: normalised power where gray starts
        float midLevel = 2.8f;       // inkLevel..1000: normalised power that is mid-gray at least
        float midOfPeak = 0.1f;      // 0.001..1: share of the decaying peak that is mid-gray
        float peakFrames = 20.0f;    // 1..100000: time constant of the peak's decay, frames
    };

    static constexpr int kColumns = Spectrum::kColumns;
    static constexpr int kMaxPixelFrames = 8;
    static constexpr int kMaxFloorSpread = 30;
    static constexpr int kMaxToneHalfWidth = 5;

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

    // One frame. `line` holds the magnitudes; columns [painted0, painted1] are the ones
    // the speed writes, and [first, last] the operator's window, clipped to them. Returns
    // the level, 0 (white) .. 255 (black). Bad ranges (empty, outside the line) give 0.
    int Level(const std::array<float, kColumns>& line, int painted0, int painted1, int first,
              int last);

    // The column the narrow window sits on (-1 before the first frame).
    int TrackedColumn() const { return track_; }
    // The noise power of a column as the last frame estimated it (0 before any frame).
    float NoiseFloor(int column) const;

private:
    Parameters p_;
    std::array<float, kColumns> logFloor_{};  // per column tracker: log of power
    std::array<float, kColumns> floor_{};     // pooled noise power
    std::array<float, kColumns> average_{};   // slow average of normalised power
    std::array<float, kMaxPixelFrames> recent_{};
    int recentCount_ = 0;
    int recentNext_ = 0;
    int frames_ = 0;
    int track_ = -1;
    float peak_ = 0.0f;
};

}  // namespace sky
