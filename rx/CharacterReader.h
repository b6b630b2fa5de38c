// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reads the received Hell as text, a printed line at a time, with how sure it is of each
// character. The raster stays as it is: this only reads the analysis beside it.
//
// Per analysis frame it takes the power at the tone, in units of the noise there, from a
// follower of its own (ToneFollower), whichever way the raster reads: the enhanced
// raster's track follows the strongest of several places, so the noise under it is not
// what the likelihoods take it for. The follower holds the frames' readings around the
// operator's window and finds the tone's path through them, drift and all, when they are
// taken: at the end of a printed line, or when it is full. At the end of each printed line it reads
// what came since the last character it handed over:
//  1. Where columns begin (the vertical phase): a column holds 28 frames, but the sender's
//     sound card does not run at exactly ours, so the boundary creeps by a frame every few
//     thousand. Each column's frames are weighed against the average inked column at
//     every start in reach, and the best chain of starts that moves at most a frame from
//     one column to the next is taken: a whole line of columns agrees on the phase, and
//     follows the creep.
//  2. How strong the signal is, and the noise: read once with a guess, then again with the
//     key-down power and noise level a straight line through the readings against the
//     first reading's templates shows, the power taken column by column from the few
//     columns around each (drawn towards the line's), so that a fading signal, or one
//     the tracking lost for a while, is read at the strength it has there.
//  3. Which characters: every column gets the likelihood ratio of each glyph column of
//     the font against noise (the reading of a tone under noise is noncentral chi-square
//     with two degrees of freedom, its frames overlapping so that about one in
//     `frameCorrelation` counts). A signal that flutters (scatter off a turning aircraft)
//     breaks that: its ink comes and goes within a column, and a frame where it has gone
//     would count as strong proof of no ink. So the line's readings under its ink show how
//     much more they spread than noise over a steady tone would, and that part of the
//     power is taken as scattered, of random strength from frame to frame (a Rician fade:
//     none on a steady line, all of it under Rayleigh fading); and as a fade holds over
//     many frames, not one, a fading line's evidence counts for less again
//     (`fadeDiscount`). The line is cut into glyphs, spaces, lone blank
//     columns and runs of idle ones, every cut weighed with its prior, and each
//     character's confidence is the share of the likelihood of all cuts that puts that
//     character in that place. Below `confidenceLine` it is uncertain, printed as a
//     placeholder. Nor is anything on a line sure unless the characters that clear the
//     line hold ink enough to show a signal is there: a lone stroke or glyph is not.
// A character that runs past the end of the line waits for the next one.
//  4. Watched calls, as wholes: the likelihood of every cut that puts a watched call's
//     glyphs in a row from a column, with a space, a blank, a '/' (of a prefix or a
//     suffix) or the line's edge on either side, summed over the columns, is the share
//     of all cuts that hold the call. Far below where each of its letters is sure, the
//     call as a whole can be: each letter alone may be one of a few, but few rows of them
//     make up a call. The operator's prior lifts it, and lifts the calls a letter away
//     from it too (a share of it), so that the call must also beat the likeliest of those:
//     a like call is the likeliest to pass for it. Above `spotLine` the line carries it
//     as spotted.
//
// Fixed storage only: nothing is allocated after construction.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/SpeedProfile.h"
#include "rx/EnhancedRaster.h"
#include "rx/GlyphTemplates.h"
#include "rx/Spectrum.h"
#include "rx/ToneFollower.h"
#include "rx/TranscriptLine.h"

namespace sky {

class CharacterReader {
public:
    struct Parameters {
        float confidenceLine = 0.8f;    // posterior a character must reach to count as read
        float frameCorrelation = 4.5f;  // frames that carry one frame's worth of evidence
        // How much less a line's evidence counts per unit of its fade (the variance of the
        // key-down power from frame to frame, as a share of its square: 1 for Rayleigh).
        float fadeDiscount = 1.5f;
        float minSignal = 2.0f;      // the weakest key-down power it reads for, in noise units
        float phaseStepCost = 4.0f;  // score a column's phase pays to move a frame
        float spotLine = 0.99f;      // probability a watched call must reach as a whole
        float watchedPrior = 0.1f;   // how likely a line is to hold a watched call, unread
    };
    // Columns one reading covers at most; a line longer than this is read in pieces.
    static constexpr int kMaxColumns = 300;
    static constexpr int kFramesPerColumn = GlyphTemplates::kFramesPerColumn;
    // Watched calls the reader looks for as wholes; more are ignored.
    static constexpr int kMaxWatched = 16;

    CharacterReader();
    explicit CharacterReader(const Parameters& parameters);

    // Another speed: what was not read yet is dropped and the tracking starts over; the
    // time goes on.
    void Reset(Speed speed);
    // One analysis frame: the complex bins, the columns the speed paints and the
    // operator's window (as EnhancedRaster::Level takes them).
    void Frame(const std::array<ComplexF, Spectrum::kColumns>& bins, int painted0, int painted1,
               int first, int last);
    // One frame's reading given directly, in noise units: for a caller that tracks the tone.
    void Reading(float power);
    // The printed line ends here: what it holds is read and queued.
    void EndLine();
    // The calls to look for as wholes on each line (upper case, as ParseWatchList gives
    // them); a call of a character the font lacks, or longer than a line can carry, is
    // not looked for.
    void SetWatched(const std::vector<std::string>& calls);
    int WatchedCount() const { return watchedCount_; }
    // The oldest line read and not yet taken; false when there is none.
    bool TakeLine(TranscriptLine& line);

    // Input seconds at the newest frame.
    double Seconds() const { return TimeOf(frames_ + follower_.Pending()); }
    // The key-down power the last reading found, in noise units.
    float SignalPower() const { return signal_; }
    const GlyphTemplates& Templates() const { return templates_; }

private:
    static constexpr int kRing = 1 << 14;
    static constexpr int kPhaseLow = -14;  // column starts in reach, frames from the nominal
    static constexpr int kPhaseHigh = 41;
    static constexpr int kPhases = kPhaseHigh - kPhaseLow + 1;
    static constexpr int kQueue = 4;
    static constexpr int kMaxLevels = 32;  // distinct powers the templates ask of a frame

    // The line's key-down power and noise, as its readings show them (noise units).
    struct Strength {
        float signal = 0.0f;
        float noise = 1.0f;
    };

    // Frames read at most before a reading is forced: the ring must not lap what is unread.
    static constexpr int64_t kReadAhead = int64_t{kMaxColumns} * kFramesPerColumn + kPhaseHigh + 28;

    float At(int64_t frame) const { return ring_[static_cast<size_t>(frame & (kRing - 1))]; }
    // A frame's reading into the ring.
    void Store(float power);
    // The follower's oldest `count` frames into the ring.
    void TakeFollowed(int count);
    double TimeOf(int64_t frame) const;
    // The column starts of [regionStart_, end): returns how many columns were cut.
    int CutColumns(int64_t end);
    // Every column's likelihoods, with its key-down power from columnSignal_ and the
    // line's fade from fade_ and temper_.
    void ScoreColumns(int columns, float noise);
    // How much the key-down power varies from frame to frame on the best cut up to `end`,
    // beyond what noise over a steady tone gives: its variance as a share of its square.
    float FadeFromPath(int end, float noise) const;
    // Each column's key-down power from the readings around it on the path read so far.
    void LocalSignal(int columns, int end, Strength line);
    // The best cut into units (`path`), each character's posterior; returns the columns
    // its complete units cover.
    int ReadUnits(int columns);
    Strength StrengthFromPath(int columns) const;
    using Envelope = std::array<float, kFramesPerColumn>;
    // Calls visit(column, its template's envelope, its first frame) for each column the
    // best cut's units cover before `end`, in order.
    template <class Visit>
    void ForEachPathColumn(int end, Visit&& visit) const {
        const auto& units = templates_.Units();
        for (int k = 0; k < end;) {
            const int u = pathUnit_[static_cast<size_t>(k)];
            if (u < 0) break;
            const auto& unit = units[static_cast<size_t>(u)];
            for (int j = 0; j < unit.width; ++j)
                visit(k + j, templates_.Envelope(unit.columns[static_cast<size_t>(j)]),
                      starts_[static_cast<size_t>(k + j)]);
            k += unit.width;
        }
    }
    float ConfidenceLine() const { return p_.confidenceLine; }
    // The ink (template power, summed over frames) of the characters on the best cut up to
    // `end` whose posterior reaches `line`.
    float SureInk(int end, float line) const;
    float LogI0(float z) const;
    // The watched calls that the cuts of `columns` hold, into `line`; `end` is the best
    // cut's end.
    void Spot(int columns, int end, TranscriptLine& line);
    // Spaces, blanks and '/': what may stand on either side of a watched call.
    bool IsEdge(int u) const;
    float Segment(int k, int u) const {
        return segment_[static_cast<size_t>(k) * templates_.Units().size() +
                        static_cast<size_t>(u)];
    }

    struct WatchedCall {
        SpottedCall name;
        int length = 0;
        int width = 0;          // columns
        float logPrior = 0.0f;  // its units' priors, as the cuts weigh it
        std::array<int16_t, SpottedCall::kMaxLength> units{};
    };

    Parameters p_;
    GlyphTemplates templates_;
    ToneFollower follower_;
    bool followerStale_ = false;  // frames went by without it: it starts over
    std::array<float, ToneFollower::kFrames> followed_{};
    std::array<float, kRing> ring_{};
    int64_t frames_ = 0;       // frames since the start
    int64_t regionStart_ = 0;  // first frame of the first column not yet read
    int64_t lineStart_ = 0;    // first frame of the printed line
    int64_t speedFrame_ = 0;   // the frame the speed last changed at
    double speedSeconds_ = 0.0;
    double frameSeconds_ = 0.0;
    float signal_ = 0.0f;
    float fade_ = 0.0f;    // the share of the key-down power taken as scattered
    float temper_ = 1.0f;  // how much the line's evidence counts, for its fade
    float peak_ = 0.0f;    // of the readings, decaying
    float low_ = 0.0f;     // tracks the readings' lower part

    std::array<float, 1025> logI0_{};
    std::array<float, kMaxLevels> level_{};  // the distinct template powers; level_[0] = 0
    int levels_ = 1;
    std::vector<std::array<uint8_t, kFramesPerColumn>> levelIndex_;  // per template and frame
    std::vector<int64_t> starts_;       // column starts, kMaxColumns + 1
    std::vector<float> llr_;            // columns x column templates
    std::vector<float> segment_;        // columns x units: log-likelihood of a unit there
    std::vector<double> alpha_, beta_;  // columns + 1
    std::vector<float> best_;           // columns + 1: the best cut's score up to a column
    std::vector<int16_t> bestUnit_;     // the unit ending there on the best cut
    std::vector<int16_t> pathUnit_;     // the best cut, unit per starting column (-1: none)
    std::vector<float> pathPosterior_;
    std::vector<float> cover_;                 // columns + 1: how likely each lies inside a glyph
    std::vector<float> columnSignal_;          // columns + 1: key-down power read for each
    std::vector<double> localNum_, localDen_;  // columns + 1: each one's own evidence of it
    std::vector<std::array<int8_t, kPhases>> phaseBack_;

    std::array<WatchedCall, kMaxWatched> watched_{};
    int watchedCount_ = 0;
    std::vector<double> beforeWord_;  // columns + 1: cuts up to a column ending a word
    std::vector<double> afterWord_;   // columns + 1: cuts from a column starting a gap
    // For the call being looked for, per letter j and column k (logs): Prefix, the cuts up
    // to k whose last word so far is its letters before j (as a share of all cuts);
    // Suffix, the cuts from k on that lay its letters from j and then end the word.
    std::vector<double> laid_;
    std::vector<double> near_;  // per call a letter away from the one looked for
    double& Prefix(int j, int k) { return laid_[static_cast<size_t>(j * (kMaxColumns + 1) + k)]; }
    double& Suffix(int j, int k) {
        return laid_[static_cast<size_t>((SpottedCall::kMaxLength + 1 + j) * (kMaxColumns + 1) +
                                         k)];
    }
    void LayCall(const WatchedCall& w, int columns);
    // The share of the cuts that hold the likeliest call a letter away from `w` (one of
    // its letters changed, left out or added), wherever it stands as a word.
    double NearMass(const WatchedCall& w, int columns);

    std::array<TranscriptLine, kQueue> queue_{};
    int queued_ = 0;
    int queueHead_ = 0;
};

}  // namespace sky
