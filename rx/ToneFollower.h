// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Follows the received tone for the character reader, cheaply, and with hindsight.
//
// Per analysis frame it keeps only what it needs later: at every position the operator's
// window covers, plus a margin for the tone to drift in, the matched filter's reading (the
// enhanced raster's, at the middle of each column and half-way to the next) in units of
// the noise there. The noise comes from a slow quantile tracker per column, pooled by a
// median over the columns around it every few frames, so that the tone's own columns, keyed
// much of the time, do not raise their floor; a jump in level (silence to noise, the AF
// gain turned) starts the trackers over.
//
// The tone is found only when the readings are handed over, at the end of a printed line or
// when the store is full: the best path through the stored frames, backwards and forwards
// at once (a Viterbi over positions, a few frames a step, moving at most one position a
// step and paying for each move; less for a move on the way the last one went, since an
// aircraft's Doppler sweeps the tone steadily one way). Every frame is weighed as a tone
// keyed on for some of the time or off, so that the blank stretches between glyphs neither
// help nor hinder, and a signal that starts late is followed from its very first frame: the
// path has already been sitting where the tone turns up. A full store hands over its older
// half only, so the newer frames are decided again with what follows them. At 6 and 12
// chars/min a frame that is not scored keeps its bins, and is read at the path alone.
//
// Fixed storage only: nothing is allocated after construction.
#include <array>
#include <complex>
#include <cstdint>
#include <vector>

#include "rx/Spectrum.h"

namespace sky {

class ToneFollower {
public:
    static constexpr int kFrames = 2048;       // frames held before the older half goes
    static constexpr int kMaxPositions = 512;  // positions held per frame
    static constexpr int kMargin = 6;          // columns held either side of the window
    static constexpr int kBlock = 4;           // frames the path keeps one position for

    ToneFollower();

    // Forgets what was held and what was learnt of the noise.
    void Reset();
    // Frames coming often (two or four times as often as the slowest speed's, with the
    // same overlap) are much alike next to each other: then only every other frame is
    // scored for the path, counted twice, and the noise trackers step every other frame,
    // twice as far. Off by default.
    void SetSparse(bool on) { sparse_ = on; }
    // Whether a frame with these columns (as Frame takes them) goes with the frames held:
    // when it does not, they must be taken first.
    bool Fits(int painted0, int painted1, int first, int last) const;
    // One frame: the complex bins, the columns the speed paints and the operator's window.
    // A frame that does not fit starts the store and the noise over.
    void Frame(const std::array<ComplexF, Spectrum::kColumns>& bins, int painted0, int painted1,
               int first, int last);
    // Frames held and not yet taken.
    int Pending() const { return pending_; }
    // The readings of the oldest `count` frames held (at most Pending()), oldest first, in
    // units of the noise, at the tone as the path through everything held finds it; they
    // are no longer held. Returns how many were written to `out`.
    int Take(int count, float* out);

private:
    static constexpr int kPoolFrames = 64;  // frames between poolings of the noise trackers
    static constexpr int kTableSize = 512;
    static constexpr int kLevelFrames = 4;

    void Restart(int painted0, int painted1, int first, int last);
    void TrackNoise(const std::array<ComplexF, Spectrum::kColumns>& bins);
    float Score(float x) const;
    // A deferred frame's reading at one position, from its row of bins.
    float Deferred(const float* row, int position) const;

    // The columns held: positions over [lo_, hi_], noise trackers over [lo_ - 1, hi_ + 2].
    int painted0_ = 0, painted1_ = -1, first_ = 0, last_ = -1;
    int lo_ = 0, hi_ = -1;
    int steps_ = 2;  // positions per column
    bool sparse_ = false;
    int positions_ = 0;
    bool started_ = false;
    int sinceStart_ = 0;
    int outOfLevel_ = 0;  // frames in a row the band's level lay far from the trackers
    int levelSign_ = 0;
    std::array<float, Spectrum::kColumns> tracker_{};  // quantile trackers of power
    std::array<float, Spectrum::kColumns> floor_{};    // pooled noise power
    // Per frame: the bins' parts apart, and their powers (then the matched filter's, one
    // row of columns per step).
    std::array<float, Spectrum::kColumns> re_{}, im_{};
    std::array<float, 2 * Spectrum::kColumns> power_{};
    std::array<float, kMaxPositions> perNoise_{};  // 1 / the noise power at each position

    std::vector<float> readings_;  // kFrames x kMaxPositions, a ring of frames
    // Per slot of the ring: the frame holds its bins rather than its readings (Deferred).
    std::array<bool, kFrames> deferred_{};
    // The noise as pooled when frames deferred were held, a ring: the frames held span few
    // poolings, since none is deferred while the noise is pooled every frame.
    static constexpr int kSavedNoise = 64;
    std::vector<float> noiseSaves_;
    int savedNoise_ = 0;
    bool noiseSaved_ = false;  // the latest pooling is saved
    int oldest_ = 0;           // ring slot of the oldest frame held
    int pending_ = 0;
    int lastPosition_ = -1;  // of the last frame taken, while the columns stay the same

    std::array<float, kTableSize> table_{};
    std::array<float, kTableSize> slope_{};  // to the next entry
    static constexpr int kBlocks = kFrames / kBlock;
    // kBlocks x kMaxPositions, a ring in step with the frames': the frames' scores summed
    // per block, added as each frame comes so that taking them is the path alone.
    std::vector<float> blocks_;
    std::array<std::array<std::complex<float>, 4>, 2> weights_{};  // per step in a column
    std::vector<float> scores_;  // four rows of the path's scores, padded
    // Per block, for the paths whose last move went up and then down, per position: the
    // move that led there (0 none, bit 0 on the same way, bit 1 turning).
    std::vector<int8_t> back_;
    std::vector<int16_t> path_;
};

}  // namespace sky
