// SPDX-License-Identifier: GPL-3.0-or-later
#include "rx/ToneFollower.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "rx/EnhancedRaster.h"

namespace sky {

static_assert(EnhancedRaster::kTaps == 4, "the follower weighs four bins a position");

namespace {

constexpr float kTinyPower = 1e-20f;
// The noise trackers, as the enhanced raster has them: the share of a column's frames
// below its tracker, the tracker's step (natural log of power) once settled, and the
// columns either side whose trackers the median pools.
constexpr float kQuantile = 0.3f;
constexpr float kStep = 0.05f;
constexpr int kSpread = 8;
const float kUp = std::exp(kStep * kQuantile);  // the settled steps as factors
const float kDown = std::exp(-kStep * (1.0f - kQuantile));
// The share of the band's columns above their trackers that calls a jump in level, or
// below: noise keeps it near 1 - kQuantile, a tone fills too few columns to move it.
constexpr float kJumpShare = 0.97f;
// Frames a rise must last to be a new level: longer than a full column keyed on, as the
// analysis window smears it.
constexpr int kRiseFrames = 40;
// An exponential's kQuantile quantile over its median.
const float kMedianToQuantile = -std::log(1.0f - kQuantile) / std::log(2.0f);
// The tone the path looks for: this strong per frame (noise units), keyed on this share of
// the time. Weak, since a strong tone stands out whatever is assumed.
constexpr float kToneGuess = 4.0f;
constexpr float kOnShare = 0.3f;
// Score for moving one position (half a column) between steps of the path: more than a
// single frame of noise is likely to offer, so the path does not chase noise where no tone
// is keyed, yet a drifting tone pulls it along within a glyph column.
constexpr float kMoveCost = 16.0f;
// Score for a move on in the direction of the path's last one.
constexpr float kDriftCost = 8.0f;
// The score table's reach in noise units; beyond it the score is worked out.
constexpr float kTableTop = 64.0f;
constexpr double kBurst = 12.0;

float ScoreOf(double x) {
    // Past a burst's worth the score grows by the logarithm alone: a few frames of strong
    // noise (the frames overlap, so they come several at a time) must not pull the path
    // aside, yet the middle of a strong tone still wins over its edges.
    if (x > kBurst) return ScoreOf(kBurst) + static_cast<float>(std::log(x / kBurst));
    // A frame's likelihood against noise alone: off, or on with the tone's power added
    // (the power of a tone in noise is noncentral chi-square with two degrees of freedom).
    const double z = 2.0 * std::sqrt(x * kToneGuess);
    const double logI0 = std::log(std::cyl_bessel_i(0.0, z));
    const double on = std::log(kOnShare) - kToneGuess + logI0;
    const double off = std::log(1.0 - kOnShare);
    return static_cast<float>(std::max(on, off) + std::log1p(std::exp(-std::abs(on - off))));
}

// One block of the path for the paths whose last move went one way: at each position the
// best of staying (`stay`), moving on the same way (`on`, already offset by the move) and
// turning (`turn`, likewise), plus the block's score. The move is written to `back`: bit 0
// moved on, bit 1 turned (which wins over bit 0). Written without branches so that it
// runs on several positions at once.
void PathStep(const float* __restrict stay, const float* __restrict on,
              const float* __restrict turn, const float* __restrict block, int np,
              float* __restrict out, int8_t* __restrict back) {
    for (int p = 0; p < np; ++p) {
        const float s = stay[p];
        const float o = on[p] - kDriftCost;
        const float t = turn[p] - kMoveCost;
        const bool moved = o > s;
        const float best = moved ? o : s;
        const bool turned = t > best;
        back[p] = static_cast<int8_t>(static_cast<int>(moved) | (static_cast<int>(turned) << 1));
        out[p] = (turned ? t : best) + block[p];
    }
}

}  // namespace

ToneFollower::ToneFollower()
    : readings_(static_cast<size_t>(kFrames) * kMaxPositions),
      noiseSaves_(static_cast<size_t>(kSavedNoise) * kMaxPositions),
      blocks_(static_cast<size_t>(kBlocks) * kMaxPositions),
      scores_(4 * (kMaxPositions + 2)),
      back_(static_cast<size_t>(kFrames / kBlock) * 2 * kMaxPositions),
      path_(kFrames / kBlock) {
    for (int i = 0; i < kTableSize; ++i)
        table_[static_cast<size_t>(i)] = ScoreOf(static_cast<double>(i) * kTableTop / kTableSize);
    for (int i = 0; i + 1 < kTableSize; ++i)
        slope_[static_cast<size_t>(i)] =
            table_[static_cast<size_t>(i + 1)] - table_[static_cast<size_t>(i)];
    Reset();
}

void ToneFollower::Reset() {
    painted0_ = 0;
    painted1_ = -1;
    first_ = 0;
    last_ = -1;
    lo_ = 0;
    hi_ = -1;
    positions_ = 0;
    started_ = false;
    pending_ = 0;
    oldest_ = 0;
    lastPosition_ = -1;
}

bool ToneFollower::Fits(int painted0, int painted1, int first, int last) const {
    return painted0 == painted0_ && painted1 == painted1_ && first == first_ && last == last_;
}

void ToneFollower::Restart(int painted0, int painted1, int first, int last) {
    Reset();
    painted0_ = painted0;
    painted1_ = painted1;
    first_ = first;
    last_ = last;
    if (painted0 < 0 || painted1 >= Spectrum::kColumns || painted0 > painted1) return;
    first = std::max(first, painted0);
    last = std::min(last, painted1);
    if (first > last) return;
    // Every position's four bins lie inside the painted columns.
    lo_ = std::max(painted0 + 1, first - kMargin);
    hi_ = std::min(painted1 - 2, last + kMargin);
    if (lo_ > hi_) return;
    // A window too wide for two positions a column is held at one, and at its middle
    // alone when even that is too many.
    if (hi_ - lo_ + 1 > kMaxPositions) {
        lo_ = std::max(lo_, (first + last) / 2 - kMaxPositions / 2);
        hi_ = std::min(hi_, lo_ + kMaxPositions - 1);
    }
    const int columns = hi_ - lo_ + 1;
    steps_ = 2 * columns <= kMaxPositions ? 2 : 1;
    positions_ = columns * steps_;
    for (int s = 0; s < steps_; ++s)
        std::copy_n(EnhancedRaster::MatchedWeights(s * (EnhancedRaster::kSteps / steps_)).begin(),
                    4, weights_[static_cast<size_t>(s)].begin());
}

void ToneFollower::TrackNoise(const std::array<ComplexF, Spectrum::kColumns>& bins) {
    const int a = lo_ - 1;
    const int b = hi_ + 2;
    const int n = b - a + 1;
    // A jump in level: the trackers would take a minute to cross it, so they start over.
    int above = 0;
    for (int j = a; j <= b; ++j) {
        const ComplexF& v = bins[static_cast<size_t>(j)];
        re_[static_cast<size_t>(j)] = v.re;
        im_[static_cast<size_t>(j)] = v.im;
        const float p = v.re * v.re + v.im * v.im;
        power_[static_cast<size_t>(j)] = p;
        above += p > tracker_[static_cast<size_t>(j)] ? 1 : 0;
    }
    const int sign = above >= kJumpShare * static_cast<float>(n)            ? 1
                     : above <= (1.0f - kJumpShare) * static_cast<float>(n) ? -1
                                                                            : 0;
    outOfLevel_ = sign != 0 && sign == levelSign_ ? outOfLevel_ + 1 : (sign != 0 ? 1 : 0);
    levelSign_ = sign;
    // A strong tone keyed on raises the whole window for as long as a stroke lasts (its
    // keying clicks reach across it), and must not be taken for a new level: a rise has to
    // outlast the longest stroke. A fall cannot be keying; nor a rise soon after a start,
    // when the trackers may stand on the analysis filling up.
    const bool keyingLikely = levelSign_ > 0 && sinceStart_ >= kRiseFrames;
    if (!started_ || outOfLevel_ >= (keyingLikely ? kRiseFrames : kLevelFrames)) {
        // Each tracker starts at the level the band's middle reading shows, not at its own
        // single reading, which may lie far below its mean.
        std::array<float, Spectrum::kColumns> sorted;
        std::copy(power_.begin() + a, power_.begin() + b + 1, sorted.begin());
        std::nth_element(sorted.begin(), sorted.begin() + n / 2, sorted.begin() + n);
        const float start = sorted[static_cast<size_t>(n / 2)] * kMedianToQuantile + kTinyPower;
        for (int j = a; j <= b; ++j) tracker_[static_cast<size_t>(j)] = start;
        started_ = true;
        sinceStart_ = 0;
        outOfLevel_ = 0;
    }
    // Big steps for a while after a start, so that the floors settle within a few columns.
    const float step = std::max(kStep, 4.0f / static_cast<float>(sinceStart_ + 8));
    const bool settled = step == kStep;
    float up = settled ? kUp : std::exp(step * kQuantile);
    float down = settled ? kDown : std::exp(-step * (1.0f - kQuantile));
    if (sparse_) {
        up *= up;
        down *= down;
    }
    if (!sparse_ || sinceStart_ % 2 == 0) {
        // Selects rather than branches: noise sends the tracker up or down at random. They
        // are made on the bits, which order as the values do for powers (never negative),
        // so that the loop runs on several columns at once. (A step up never takes the
        // tracker below kTinyPower, as it starts above.)
        const auto upBits = std::bit_cast<int32_t>(up);
        const auto downBits = std::bit_cast<int32_t>(down);
        const auto tinyBits = std::bit_cast<int32_t>(kTinyPower);
        const float* __restrict power = power_.data() + a;
        float* __restrict tracker = tracker_.data() + a;
        for (int j = 0; j < n; ++j) {
            const auto p = std::bit_cast<int32_t>(power[j]);
            const float t = tracker[j];
            const auto was = std::bit_cast<int32_t>(t);
            const int32_t rises = -static_cast<int32_t>(p > was);
            const int32_t moves = -static_cast<int32_t>(p != was);
            const auto scaled = std::bit_cast<int32_t>(
                t * std::bit_cast<float>((rises & upBits) | (~rises & downBits)));
            const int32_t moved = scaled > tinyBits ? scaled : tinyBits;
            tracker[j] = std::bit_cast<float>((moves & moved) | (~moves & was));
        }
    }
    if (sinceStart_ < 4 * kPoolFrames || sinceStart_ % kPoolFrames == 0) {
        // The quantile of an exponential (one bin's noise power) turned into its mean.
        const float toMean = -1.0f / std::log(1.0f - kQuantile);
        std::array<float, 2 * kSpread + 1> pool{};
        for (int j = a; j <= b; ++j) {
            const int from = std::max(a, j - kSpread);
            const int to = std::min(b, j + kSpread);
            const int m = to - from + 1;
            std::copy(tracker_.begin() + from, tracker_.begin() + to + 1, pool.begin());
            std::nth_element(pool.begin(), pool.begin() + m / 2, pool.begin() + m);
            floor_[static_cast<size_t>(j)] =
                std::max(kTinyPower, pool[static_cast<size_t>(m / 2)] * toMean);
        }
        // Between two columns their floors are weighed alike.
        for (int i = 0; i < positions_; ++i) {
            const auto b = static_cast<size_t>(lo_ + i / steps_);
            const float noise = i % steps_ == 0 ? floor_[b] : 0.5f * (floor_[b] + floor_[b + 1]);
            perNoise_[static_cast<size_t>(i)] = 1.0f / noise;
        }
        noiseSaved_ = false;
    }
    // Counted on for good, so that the pooling keeps its every-kPoolFrames rhythm and the
    // every-other-frame steps their parity over a day of receiving: wrapped back by a
    // multiple of both, well past the start-up.
    if (++sinceStart_ >= (1 << 20)) sinceStart_ -= 1 << 19;
}

void ToneFollower::Frame(const std::array<ComplexF, Spectrum::kColumns>& bins, int painted0,
                         int painted1, int first, int last) {
    if (!Fits(painted0, painted1, first, last)) Restart(painted0, painted1, first, last);
    if (pending_ == kFrames) {  // nobody took them: the oldest block goes
        oldest_ = (oldest_ + kBlock) % kFrames;
        pending_ -= kBlock;
    }
    const int slot = (oldest_ + pending_) % kFrames;
    ++pending_;
    if (positions_ == 0) return;
    TrackNoise(bins);
    float* row = readings_.data() + static_cast<size_t>(slot) * kMaxPositions;
    float* sum = blocks_.data() + static_cast<size_t>(slot / kBlock) * kMaxPositions;
    if (slot % kBlock == 0) std::fill(sum, sum + positions_, 0.0f);
    // The matched filter written out, a step within the column at a time: each position
    // weighs the bins of four columns, with the same weights along the row. The bins' real
    // and imaginary parts lie apart (TrackNoise splits them) so that the loop runs on
    // several columns at once.
    const int columns = hi_ - lo_ + 1;
    const float* re0 = re_.data() + lo_ - 1;
    const float* im0 = im_.data() + lo_ - 1;
    // A frame that is not scored is read at the path's position alone, when it is taken:
    // it keeps its bins, and which of the noise's poolings it is weighed by, instead of
    // the matched filter everywhere. (Not while the noise is pooled every frame, nor when
    // the bins do not fit in a row.)
    const int held = columns + 3;
    deferred_[static_cast<size_t>(slot)] =
        sparse_ && slot % 2 != 0 && sinceStart_ > 4 * kPoolFrames && 2 * held + 1 <= kMaxPositions;
    if (deferred_[static_cast<size_t>(slot)]) {
        if (!noiseSaved_) {
            savedNoise_ = (savedNoise_ + 1) % kSavedNoise;
            std::copy_n(perNoise_.begin(), positions_,
                        noiseSaves_.begin() + static_cast<ptrdiff_t>(savedNoise_) * kMaxPositions);
            noiseSaved_ = true;
        }
        std::copy_n(re0, held, row);
        std::copy_n(im0, held, row + held);
        row[2 * held] = static_cast<float>(savedNoise_);
        return;
    }
    for (int s = 0; s < steps_; ++s) {
        const auto& w = weights_[static_cast<size_t>(s)];
        const float w0r = w[0].real(), w0i = w[0].imag(), w1r = w[1].real(), w1i = w[1].imag();
        const float w2r = w[2].real(), w2i = w[2].imag(), w3r = w[3].real(), w3i = w[3].imag();
        float* out = power_.data() + static_cast<size_t>(s) * Spectrum::kColumns;
        for (int k = 0; k < columns; ++k) {
            const float re = w0r * re0[k] - w0i * im0[k] + w1r * re0[k + 1] - w1i * im0[k + 1] +
                             w2r * re0[k + 2] - w2i * im0[k + 2] + w3r * re0[k + 3] -
                             w3i * im0[k + 3];
            const float im = w0r * im0[k] + w0i * re0[k] + w1r * im0[k + 1] + w1i * re0[k + 1] +
                             w2r * im0[k + 2] + w2i * re0[k + 2] + w3r * im0[k + 3] +
                             w3i * re0[k + 3];
            out[k] = re * re + im * im;
        }
    }
    if (steps_ == 2) {
        const float* even = power_.data();
        const float* odd = power_.data() + Spectrum::kColumns;
        for (int k = 0; k < columns; ++k) {
            row[2 * k] = even[k] * perNoise_[static_cast<size_t>(2 * k)];
            row[2 * k + 1] = odd[k] * perNoise_[static_cast<size_t>(2 * k + 1)];
        }
    } else {
        for (int k = 0; k < columns; ++k)
            row[k] = power_[static_cast<size_t>(k)] * perNoise_[static_cast<size_t>(k)];
    }
    // Score() inline, its rare cases aside, so that the loop is a plain table lookup.
    constexpr float kPerUnit = kTableSize / kTableTop;
    if (sparse_ && slot % 2 != 0) return;
    const float weight = sparse_ ? 2.0f : 1.0f;
    for (int i = 0; i < positions_; ++i) {
        const float at = row[i] * kPerUnit;
        if (at < static_cast<float>(kTableSize - 1)) {
            const float from = at > 0.0f ? at : 0.0f;
            const auto j = static_cast<size_t>(from);
            sum[i] += weight * (table_[j] + slope_[j] * (from - static_cast<float>(j)));
        } else {
            sum[i] += weight * Score(row[i]);
        }
    }
}

float ToneFollower::Deferred(const float* row, int position) const {
    // As Frame works it out, term for term, so that it reads the same.
    const int bins = hi_ - lo_ + 4;
    const int k = position / steps_;
    const float* re0 = row;
    const float* im0 = row + bins;
    const auto& w = weights_[static_cast<size_t>(position % steps_)];
    const float w0r = w[0].real(), w0i = w[0].imag(), w1r = w[1].real(), w1i = w[1].imag();
    const float w2r = w[2].real(), w2i = w[2].imag(), w3r = w[3].real(), w3i = w[3].imag();
    const float re = w0r * re0[k] - w0i * im0[k] + w1r * re0[k + 1] - w1i * im0[k + 1] +
                     w2r * re0[k + 2] - w2i * im0[k + 2] + w3r * re0[k + 3] - w3i * im0[k + 3];
    const float im = w0r * im0[k] + w0i * re0[k] + w1r * im0[k + 1] + w1i * re0[k + 1] +
                     w2r * im0[k + 2] + w2i * re0[k + 2] + w3r * im0[k + 3] + w3i * re0[k + 3];
    const auto saved = static_cast<size_t>(row[2 * bins]);
    return (re * re + im * im) * noiseSaves_[saved * kMaxPositions + static_cast<size_t>(position)];
}

float ToneFollower::Score(float x) const {
    const float at = x * (kTableSize / kTableTop);
    if (!(at > 0.0f)) return table_[0];
    if (at < static_cast<float>(kTableSize - 1)) {
        const auto i = static_cast<size_t>(at);
        return table_[i] + slope_[i] * (at - static_cast<float>(i));
    }
    return table_[kTableSize - 1] + std::log(x / kTableTop);
}

int ToneFollower::Take(int count, float* out) {
    count = std::clamp(count, 0, pending_);
    if (count == 0) return 0;
    auto row = [&](int f) {
        return readings_.data() + static_cast<size_t>((oldest_ + f) % kFrames) * kMaxPositions;
    };
    if (positions_ == 0) {
        std::fill(out, out + count, 0.0f);
    } else {
        const int n = pending_;
        const int blocks = (n + kBlock - 1) / kBlock;
        const int np = positions_;
        // Two rows of scores, the paths whose last move went up and those whose last went
        // down, and two of each to write the next block's into. Padded either side with
        // positions never reached, so that the loops have no edges.
        const size_t stride = kMaxPositions + 2;
        float* rise = scores_.data() + 1;
        float* fall = rise + stride;
        float* nextRise = fall + stride;
        float* nextFall = nextRise + stride;
        for (float* row : {rise, fall, nextRise, nextFall}) {
            row[-1] = -std::numeric_limits<float>::infinity();
            row[np] = -std::numeric_limits<float>::infinity();
        }
        for (int k = 0; k < blocks; ++k) {
            const float* block =
                blocks_.data() +
                static_cast<size_t>((oldest_ / kBlock + k) % kBlocks) * kMaxPositions;
            if (k == 0) {
                // Where the path stood when frames were last taken, unless the tone is
                // plainly elsewhere.
                for (int p = 0; p < np; ++p) {
                    const float v =
                        block[p] -
                        (lastPosition_ < 0
                             ? 0.0f
                             : 0.5f * kMoveCost * static_cast<float>(std::abs(p - lastPosition_)));
                    rise[p] = v;
                    fall[p] = v;
                }
                continue;
            }
            int8_t* back = back_.data() + static_cast<size_t>(k) * 2 * kMaxPositions;
            // A move on in the direction of the last one is cheap, a turn is not: a tone
            // drifting steadily is followed at little cost to the characters at either end
            // of a message, which have nothing beyond them to pay for the moves.
            PathStep(rise, rise - 1, fall - 1, block, np, nextRise, back);
            PathStep(fall, fall + 1, rise + 1, block, np, nextFall, back + kMaxPositions);
            std::swap(rise, nextRise);
            std::swap(fall, nextFall);
            // Kept near zero now and then, so that a long stretch loses no precision.
            if (k % 16 == 0) {
                const float top = std::max(*std::max_element(rise, rise + np),
                                           *std::max_element(fall, fall + np));
                for (int p = 0; p < np; ++p) {
                    rise[p] -= top;
                    fall[p] -= top;
                }
            }
        }
        const int topRise = static_cast<int>(std::max_element(rise, rise + np) - rise);
        const int topFall = static_cast<int>(std::max_element(fall, fall + np) - fall);
        bool up = rise[topRise] >= fall[topFall];
        int p = up ? topRise : topFall;
        for (int k = blocks - 1; k >= 0; --k) {
            path_[static_cast<size_t>(k)] = static_cast<int16_t>(p);
            if (k == 0) break;
            const int8_t b =
                back_[static_cast<size_t>(k) * 2 * kMaxPositions +
                      (up ? 0 : static_cast<size_t>(kMaxPositions)) + static_cast<size_t>(p)];
            if (b == 0) continue;
            p += up ? -1 : 1;
            if (b & 2) up = !up;
        }
        for (int f = 0; f < count; ++f) {
            const int at = path_[static_cast<size_t>(f / kBlock)];
            out[f] = deferred_[static_cast<size_t>((oldest_ + f) % kFrames)] ? Deferred(row(f), at)
                                                                             : row(f)[at];
        }
        lastPosition_ = path_[static_cast<size_t>((count - 1) / kBlock)];
    }
    // Blocks stay in step with the ring's: a store emptied starts at its beginning.
    pending_ -= count;
    oldest_ = pending_ == 0 ? 0 : (oldest_ + count) % kFrames;
    return count;
}

}  // namespace sky
