// SPDX-License-Identifier: GPL-3.0-or-later
#include "rx/CharacterReader.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/Constants.h"

namespace sky {

namespace {

constexpr float kNever = -1e30f;
// The first reading of a line assumes a signal this strong (noise units): weak enough
// that a faint signal's glyphs are found, and a strong one is read right all the same.
constexpr float kFirstGuess = 6.0f;
// Ink enough for the strength a reading found to be believed: about three inked columns.
constexpr float kMinInk = 30.0f;
// Ink enough for the characters read with confidence to show a signal is there: about two
// glyphs' worth, since a single glyph amid noise is what an hour of noise now and then
// offers; or kMinInk of characters read with kSureLine's confidence, which noise does not.
constexpr float kCorroboratingInk = 60.0f;
constexpr float kSureLine = 0.99f;
// Frames enough for the noise they show to be believed: about ten columns.
constexpr int kMinFrames = 280;
// How far the noise of the readings may lie from the unit the tracker scales them to.
constexpr float kNoiseLow = 0.7f;
constexpr float kNoiseHigh = 2.0f;
// How far around a column its own key-down power is sought (columns), and how many
// frames' worth of full ink the line's power counts for against what is found there.
constexpr int kLocalReach = 2;
constexpr double kLocalPrior = 15.0;
// A reading's mean excess over the noise's mean (of 1) for noise alone: e^-1.
const float kNoiseExcess = std::exp(-1.0f);
// The strength (noise units, roughly) up to which a phase move costs the same.
constexpr float kPhaseReference = 2.0f;
// The least template power of a frame whose reading tells how the signal fades.
constexpr float kFadeInk = 0.5f;
// What a steady line's fade reads as, from its noise alone: a line reads as steady up to
// it, and as exactly as a steady one.
constexpr double kFadeNoise = 0.1;
constexpr float kI0Step = 1.0f / 16.0f;
// The strongest signal the likelihoods assume, in noise units (power per frame).
constexpr float kStrongest = 20.0f;
// A signal this much above the noise (power) reads as well as it can: 30 dB.
constexpr float kDynamicRange = 1000.0f;
// The tracker of the readings' lower part: the share below it, its step in logs, and where
// it settles for noise alone (the quantile of an exponential of mean 1).
constexpr float kLowQuantile = 0.3f;
constexpr float kLowStep = 0.05f;
const float kLowOfNoise = -std::log(1.0f - kLowQuantile);
// Its steps as factors, so that a frame needs no logarithm; and the least it sinks to.
const float kLowUp = std::exp(kLowStep * kLowQuantile);
const float kLowDown = std::exp(-kLowStep * (1.0f - kLowQuantile));
constexpr float kLeastLow = 1e-30f;
// The peak decays over about twenty glyph columns.
constexpr float kPeakDecay = 1.0f - 1.0f / 560.0f;

// The exponent below which exp rounds to zero as a float.
constexpr double kFloatZeroLog = -110.0;
// How likely a line is to hold a given call a letter away from a watched one (one letter
// changed, left out or added), against the watched call itself, beyond what their letters
// make them. The likeliest of them is what the call must beat: at 3 dB below the floor
// the call sent is then still spotted, while a near call must be read far better than
// the watched one to pass for it.
constexpr double kNearMissWeight = 0.001;

double LogSumExp(double a, double b) {
    if (a < b) std::swap(a, b);
    if (b <= -1e29) return a;
    // Beyond this exp gives zero anyway, and slowly, through its underflow path.
    if (b - a < -746.0) return a;
    return a + std::log1p(std::exp(b - a));
}

}  // namespace

CharacterReader::CharacterReader() : CharacterReader(Parameters{}) {}

CharacterReader::CharacterReader(const Parameters& parameters) : p_(parameters) {
    // log I0 by its series, in doubles: exact enough up to the table's end.
    for (size_t i = 0; i < logI0_.size(); ++i) {
        const double z = static_cast<double>(i) * kI0Step;
        double term = 1.0, sum = 1.0;
        for (int k = 1; k < 400; ++k) {
            term *= (z / 2) * (z / 2) / (static_cast<double>(k) * k);
            sum += term;
            if (term < sum * 1e-17) break;
        }
        logI0_[i] = static_cast<float>(std::log(sum));
    }
    const size_t columns = kMaxColumns + 1;
    starts_.resize(columns);
    llr_.resize(columns * static_cast<size_t>(templates_.ColumnCount()));
    segment_.resize(columns * templates_.Units().size());
    alpha_.resize(columns);
    beta_.resize(columns);
    best_.resize(columns);
    bestUnit_.resize(columns);
    pathUnit_.resize(columns);
    pathPosterior_.resize(columns);
    cover_.resize(columns);
    columnSignal_.resize(columns);
    localNum_.resize(columns);
    localDen_.resize(columns);
    phaseBack_.resize(columns);
    beforeWord_.resize(columns);
    afterWord_.resize(columns);
    laid_.resize(2 * (SpottedCall::kMaxLength + 1) * columns);
    near_.resize((SpottedCall::kMaxLength + 1) * (2 * templates_.Units().size() + 1));
    // The templates ask few distinct powers of a frame: each frame's likelihood is worked
    // out once per power, not once per template.
    levels_ = 1;  // level 0: no ink
    levelIndex_.resize(static_cast<size_t>(templates_.ColumnCount()));
    for (int c = 0; c < templates_.ColumnCount(); ++c)
        for (int f = 0; f < kFramesPerColumn; ++f) {
            const float e = templates_.Envelope(c)[static_cast<size_t>(f)];
            int l = 0;
            if (e > 0.0f) {
                l = 1;
                while (l < levels_ && level_[static_cast<size_t>(l)] != e) ++l;
                if (l == levels_) {
                    if (levels_ == kMaxLevels) std::abort();  // the templates changed
                    level_[static_cast<size_t>(levels_++)] = e;
                }
            }
            levelIndex_[static_cast<size_t>(c)][static_cast<size_t>(f)] = static_cast<uint8_t>(l);
        }
    Reset(Speed::Cpm3);
}

void CharacterReader::Reset(Speed speed) {
    // The frames the follower holds are dropped, but their time has gone by.
    frames_ += follower_.Pending();
    follower_.Reset();
    follower_.SetSparse(speed != Speed::Cpm3);
    speedSeconds_ = Seconds();
    speedFrame_ = frames_;
    frameSeconds_ = 2.0 * ProfileFor(speed).hop / kSampleRate;
    peak_ = 0.0f;
    low_ = kLowOfNoise;
    regionStart_ = frames_;
    lineStart_ = frames_;
}

double CharacterReader::TimeOf(int64_t frame) const {
    // A frame reads the analysis window that ends with it: its middle lies four frames back.
    const double t = speedSeconds_ + static_cast<double>(frame - speedFrame_ - 3) * frameSeconds_;
    return frame == speedFrame_ ? speedSeconds_ : std::max(speedSeconds_, t);
}

void CharacterReader::TakeFollowed(int count) {
    const int n = follower_.Take(count, followed_.data());
    for (int i = 0; i < n; ++i) Store(followed_[static_cast<size_t>(i)]);
}

void CharacterReader::Frame(const std::array<ComplexF, Spectrum::kColumns>& bins, int painted0,
                            int painted1, int first, int last) {
    if (followerStale_) follower_.Reset();
    followerStale_ = false;
    // Another window or speed: what was held is read with the columns it was held for.
    if (!follower_.Fits(painted0, painted1, first, last)) TakeFollowed(follower_.Pending());
    follower_.Frame(bins, painted0, painted1, first, last);
    if (follower_.Pending() == ToneFollower::kFrames) TakeFollowed(ToneFollower::kFrames / 2);
    if (frames_ + follower_.Pending() - regionStart_ >= kReadAhead) EndLine();
}

void CharacterReader::Reading(float power) {
    TakeFollowed(follower_.Pending());
    followerStale_ = true;
    Store(power);
    // Read on regardless when no line ends come: the ring must not lap what is unread.
    if (frames_ - regionStart_ >= kReadAhead) EndLine();
}

void CharacterReader::Store(float power) {
    if (!std::isfinite(power) || power < 0.0f) power = 0.0f;
    // Without noise (a clean recording, digital silence between sends) the reading's noise
    // floor means nothing and the window's leakage would read as strokes. A slow tracker
    // of the readings' lower third tells: noise keeps it near 1, and where it has sunk far
    // below, what lies kDynamicRange below a slowly decaying peak counts as noise.
    peak_ = std::max(power, peak_ * kPeakDecay);
    if (power > 0.0f) low_ = power > low_ ? low_ * kLowUp : std::max(kLeastLow, low_ * kLowDown);
    const float noise = std::min(1.0f, low_ / kLowOfNoise);
    power /= std::max({noise, peak_ / kDynamicRange, 1e-30f});
    ring_[static_cast<size_t>(frames_ & (kRing - 1))] = power;
    ++frames_;
}

float CharacterReader::LogI0(float z) const {
    const float at = z / kI0Step;
    if (at >= static_cast<float>(logI0_.size() - 1))
        return z - 0.5f * std::log(6.2831853f * z) + 1.0f / (8.0f * z);
    const auto i = static_cast<size_t>(at);
    const float frac = at - static_cast<float>(i);
    return logI0_[i] + (logI0_[i + 1] - logI0_[i]) * frac;
}

int CharacterReader::CutColumns(int64_t end) {
    const int64_t a = regionStart_;
    if (end - a < kPhaseHigh + kFramesPerColumn) return 0;
    const int columns = static_cast<int>(std::min<int64_t>(
        kMaxColumns, (end - a - kPhaseHigh - kFramesPerColumn) / kFramesPerColumn + 1));
    const auto& profile = templates_.PhaseProfile();
    float spread = 0.0f;
    for (float w : profile) spread += w * w;
    // A move costs what a few columns of noise could offer; and as much again for every
    // kPhaseReference of the signal's strength over it, since a glyph whose ink sits high or
    // low (".", "_", "?") pulls the columns towards it by as much more as the signal is
    // stronger, and a strong signal would otherwise bend the phase under a run of them.
    double excess = 0.0;
    for (int64_t f = a; f < end; ++f) excess += std::max(0.0f, At(f) - 1.0f);
    const float strength = static_cast<float>(excess / static_cast<double>(end - a)) / kNoiseExcess;
    const float stepCost = p_.phaseStepCost * std::sqrt(spread * p_.frameCorrelation) *
                           std::max(1.0f, strength / kPhaseReference);

    std::array<float, kPhases> score{}, next{};
    auto columnScore = [&](int k, int u) {
        const int64_t s = a + int64_t{k} * kFramesPerColumn + u;
        float v = 0.0f;
        for (int f = 0; f < kFramesPerColumn; ++f) v += At(s + f) * profile[static_cast<size_t>(f)];
        return v;
    };
    for (int i = 0; i < kPhases; ++i) {
        const int u = i + kPhaseLow;
        score[static_cast<size_t>(i)] = u >= 0 && u < kFramesPerColumn ? columnScore(0, u) : kNever;
    }
    for (int k = 1; k < columns; ++k) {
        for (int i = 0; i < kPhases; ++i) {
            int8_t from = 0;
            float best = score[static_cast<size_t>(i)];
            for (int d : {-1, 1}) {
                const int j = i + d;
                if (j < 0 || j >= kPhases) continue;
                const float v = score[static_cast<size_t>(j)] - stepCost;
                if (v > best) {
                    best = v;
                    from = static_cast<int8_t>(d);
                }
            }
            phaseBack_[static_cast<size_t>(k)][static_cast<size_t>(i)] = from;
            next[static_cast<size_t>(i)] =
                best <= kNever ? kNever : best + columnScore(k, i + kPhaseLow);
        }
        score = next;
    }
    int i = static_cast<int>(std::max_element(score.begin(), score.end()) - score.begin());
    for (int k = columns - 1; k >= 0; --k) {
        starts_[static_cast<size_t>(k)] = a + int64_t{k} * kFramesPerColumn + i + kPhaseLow;
        if (k > 0) i += phaseBack_[static_cast<size_t>(k)][static_cast<size_t>(i)];
    }
    starts_[static_cast<size_t>(columns)] =
        starts_[static_cast<size_t>(columns - 1)] + kFramesPerColumn;
    return columns;
}

void CharacterReader::ScoreColumns(int columns, float noise) {
    const int count = templates_.ColumnCount();
    const float weight = temper_ / p_.frameCorrelation;
    for (int k = 0; k < columns; ++k) {
        // A strong signal is read as if it were only kStrongest above the noise: the
        // templates are near the keying as the window smears it, not exact, and at a high
        // SNR their small misses would outweigh everything else.
        float signal = columnSignal_[static_cast<size_t>(k)];
        const float scale = (signal > kStrongest ? kStrongest / signal : 1.0f) / noise;
        signal = std::min(signal, kStrongest);
        // At each power m a template asks of a frame, the steady part (1 - fade) m of it
        // over noise widened by the scattered part: the log-likelihood ratio of a reading
        // x against noise is c0 + c1 x + log I0(c2 sqrt(x)).
        std::array<float, kMaxLevels> c0{}, c1{}, c2{};
        for (int l = 1; l < levels_; ++l) {
            const auto i = static_cast<size_t>(l);
            const float m = signal * level_[i];
            const float steady = (1.0f - fade_) * m;
            const float spread = 1.0f + fade_ * m;
            c0[i] = -std::log(spread) - steady / spread;
            c1[i] = 1.0f - 1.0f / spread;
            c2[i] = 2.0f * std::sqrt(steady) / spread;
        }
        const int64_t s = starts_[static_cast<size_t>(k)];
        // Each frame's log-likelihood ratio against noise at every power a template asks
        // of it (only the levels in use are written and read, so the rest stay as they are).
        std::array<std::array<float, kMaxLevels>, kFramesPerColumn> at;
        for (int f = 0; f < kFramesPerColumn; ++f) {
            const float x = At(s + f) * scale;
            const float root = std::sqrt(x);
            auto& row = at[static_cast<size_t>(f)];
            row[0] = 0.0f;
            for (int l = 1; l < levels_; ++l) {
                const auto i = static_cast<size_t>(l);
                row[i] = (c0[i] + c1[i] * x + LogI0(c2[i] * root)) * weight;
            }
        }
        float* out = llr_.data() + static_cast<size_t>(k) * static_cast<size_t>(count);
        for (int c = 0; c < count; ++c) {
            const auto& index = levelIndex_[static_cast<size_t>(c)];
            float sum = 0.0f;
            for (int f = 0; f < kFramesPerColumn; ++f)
                sum += at[static_cast<size_t>(f)][index[static_cast<size_t>(f)]];
            out[c] = sum;
        }
    }
}

int CharacterReader::ReadUnits(int columns) {
    const auto& units = templates_.Units();
    const int nu = static_cast<int>(units.size());
    const int count = templates_.ColumnCount();
    // Each unit's log-likelihood starting at each column, cut short at the line's end.
    for (int k = 0; k < columns; ++k)
        for (int u = 0; u < nu; ++u) {
            const auto& unit = units[static_cast<size_t>(u)];
            float v = unit.logPrior;
            const int span = std::min(unit.width, columns - k);
            for (int j = 0; j < span; ++j)
                v += llr_[static_cast<size_t>(k + j) * static_cast<size_t>(count) +
                          static_cast<size_t>(unit.columns[static_cast<size_t>(j)])];
            segment_[static_cast<size_t>(k) * static_cast<size_t>(nu) + static_cast<size_t>(u)] = v;
        }
    auto seg = [&](int k, int u) {
        return segment_[static_cast<size_t>(k) * static_cast<size_t>(nu) + static_cast<size_t>(u)];
    };
    auto width = [&](int u) { return units[static_cast<size_t>(u)].width; };

    // Forward: every complete cut of the first k columns; and the best one.
    alpha_[0] = 0.0;
    best_[0] = 0.0f;
    for (int k = 1; k <= columns; ++k) {
        double a = kNever;
        float b = kNever;
        int16_t bu = -1;
        for (int u = 0; u < nu; ++u) {
            const int w = width(u);
            if (w > k) continue;
            const float v = seg(k - w, u);
            a = LogSumExp(a, alpha_[static_cast<size_t>(k - w)] + v);
            if (best_[static_cast<size_t>(k - w)] + v > b) {
                b = best_[static_cast<size_t>(k - w)] + v;
                bu = static_cast<int16_t>(u);
            }
        }
        alpha_[static_cast<size_t>(k)] = a;
        best_[static_cast<size_t>(k)] = b;
        bestUnit_[static_cast<size_t>(k)] = bu;
    }
    // Backward, a unit running past the end counting for the columns it has.
    beta_[static_cast<size_t>(columns)] = 0.0;
    for (int k = columns - 1; k >= 0; --k) {
        double b = kNever;
        for (int u = 0; u < nu; ++u) {
            const int w = width(u);
            b = LogSumExp(b,
                          seg(k, u) + (k + w <= columns ? beta_[static_cast<size_t>(k + w)] : 0.0));
        }
        beta_[static_cast<size_t>(k)] = b;
    }
    const double total = beta_[0];

    // The best cut ends complete at the end, or with a unit running past it.
    int end = columns;
    float endScore = best_[static_cast<size_t>(columns)];
    for (int k = std::max(0, columns - GlyphTemplates::kMaxWidth); k < columns; ++k)
        for (int u = 0; u < nu; ++u)
            if (k + width(u) > columns && best_[static_cast<size_t>(k)] + seg(k, u) > endScore) {
                endScore = best_[static_cast<size_t>(k)] + seg(k, u);
                end = k;
            }
    std::fill(pathUnit_.begin(), pathUnit_.begin() + columns + 1, int16_t{-1});
    for (int k = end; k > 0;) {
        const int u = bestUnit_[static_cast<size_t>(k)];
        const int start = k - width(u);
        pathUnit_[static_cast<size_t>(start)] = static_cast<int16_t>(u);
        pathPosterior_[static_cast<size_t>(start)] =
            static_cast<float>(std::exp(alpha_[static_cast<size_t>(start)] + seg(start, u) +
                                        beta_[static_cast<size_t>(k)] - total));
        k = start;
    }
    // How likely each column lies inside a glyph, over all cuts: a run of blank columns
    // can be cut into spaces and lone blanks in many ways, and a space is as sure as its
    // columns are blank, however they are cut.
    std::fill(cover_.begin(), cover_.begin() + columns + 1, 0.0f);
    for (int k = 0; k < columns; ++k)
        for (int u = 0; u < nu; ++u) {
            const auto& unit = units[static_cast<size_t>(u)];
            if (unit.ch == ' ' || unit.ch == GlyphTemplates::kBlank) continue;
            const int w = unit.width;
            const double after = k + w <= columns ? beta_[static_cast<size_t>(k + w)] : 0.0;
            const double log = alpha_[static_cast<size_t>(k)] + seg(k, u) + after - total;
            if (log < kFloatZeroLog) continue;  // nothing a float can hold
            const auto p = static_cast<float>(std::exp(log));
            cover_[static_cast<size_t>(k)] += p;
            cover_[static_cast<size_t>(std::min(columns, k + w))] -= p;
        }
    for (int k = 1; k <= columns; ++k)
        cover_[static_cast<size_t>(k)] += cover_[static_cast<size_t>(k - 1)];
    for (int k = 0; k < end;) {
        const int u = pathUnit_[static_cast<size_t>(k)];
        const auto& unit = units[static_cast<size_t>(u)];
        if (unit.ch == ' ') {
            float inside = 0.0f;
            for (int j = 0; j < unit.width; ++j)
                inside = std::max(inside, cover_[static_cast<size_t>(k + j)]);
            pathPosterior_[static_cast<size_t>(k)] = 1.0f - inside;
        }
        k += unit.width;
    }
    return end;
}

CharacterReader::Strength CharacterReader::StrengthFromPath(int columns) const {
    // Every frame of the line's reading as noise plus the ink its template expects, both
    // scaled by the noise: a straight line fitted through the readings against the
    // template power gives the noise (a tracker that follows the strongest reading over
    // the band reads noise a little above its floor) and the key-down power over it.
    // Taking the noise from the blank frames alone would miss low: the reading puts its
    // glyphs where the noise runs high, and a few per cent too little noise reads as
    // faint ink everywhere.
    double n = 0.0, se = 0.0, sx = 0.0, see = 0.0, sex = 0.0;
    ForEachPathColumn(columns, [&](int, const Envelope& e, int64_t s) {
        for (int f = 0; f < kFramesPerColumn; ++f) {
            const double ef = e[static_cast<size_t>(f)];
            const double x = At(s + f);
            n += 1.0;
            se += ef;
            sx += x;
            see += ef * ef;
            sex += ef * x;
        }
    });
    Strength out;
    const double spread = see - se * se / std::max(1.0, n);
    if (n < kMinFrames) return {kFirstGuess, 1.0f};
    if (spread < kMinInk) {
        out.noise = std::clamp(static_cast<float>(sx / n), kNoiseLow, kNoiseHigh);
        out.signal = kFirstGuess;
        return out;
    }
    const double slope = (sex - se * sx / n) / spread;
    const double noise = (sx - slope * se) / n;
    out.noise = std::clamp(static_cast<float>(noise), kNoiseLow, kNoiseHigh);
    out.signal = std::clamp(static_cast<float>(slope) / out.noise, p_.minSignal, 1e6f);
    return out;
}

void CharacterReader::LocalSignal(int columns, int end, Strength line) {
    // A fading path or a tracker that lost the tone in a pause leaves some stretches of a
    // line weaker than others: each column is read with the key-down power the reading
    // shows around it, drawn towards the line's by as much evidence as kLocalPrior frames
    // of full ink would give, so that a column or two of noise cannot set it alone.
    for (int k = 0; k <= columns; ++k) {
        localNum_[static_cast<size_t>(k)] = 0.0;
        localDen_[static_cast<size_t>(k)] = 0.0;
    }
    ForEachPathColumn(end, [&](int k, const Envelope& e, int64_t s) {
        double num = 0.0, den = 0.0;
        for (int f = 0; f < kFramesPerColumn; ++f) {
            const double ef = e[static_cast<size_t>(f)];
            num += (At(s + f) / line.noise - 1.0) * ef;
            den += ef * ef;
        }
        localNum_[static_cast<size_t>(k)] = num;
        localDen_[static_cast<size_t>(k)] = den;
    });
    for (int k = 0; k < columns; ++k) {
        double num = kLocalPrior * line.signal, den = kLocalPrior;
        for (int j = std::max(0, k - kLocalReach); j <= std::min(columns - 1, k + kLocalReach);
             ++j) {
            const double w = 1.0 - std::abs(j - k) / (kLocalReach + 1.0);
            num += w * localNum_[static_cast<size_t>(j)];
            den += w * localDen_[static_cast<size_t>(j)];
        }
        // Never above the line's: a bump of noise that the first reading took for ink
        // would otherwise raise the power there and read itself with confidence.
        columnSignal_[static_cast<size_t>(k)] = std::clamp(
            static_cast<float>(num / den), std::min(p_.minSignal, line.signal), line.signal);
    }
}

float CharacterReader::FadeFromPath(int end, float noise) const {
    // Where the cut puts ink, a reading x over a steady tone of power m (noise units,
    // noise of mean 1) has variance 1 + 2m; a fading tone adds m^2 times the variance of
    // its power gain. What the residuals against each column's own power hold beyond the
    // first part is the second. Only frames well inside strokes count: at their edges the
    // templates' small misses would read as fade.
    double excess = 0.0, scale = 0.0;
    ForEachPathColumn(end, [&](int k, const Envelope& e, int64_t s) {
        const double signal = columnSignal_[static_cast<size_t>(k)];
        for (int f = 0; f < kFramesPerColumn; ++f) {
            if (e[static_cast<size_t>(f)] < kFadeInk) continue;
            const double m = signal * e[static_cast<size_t>(f)];
            const double r = At(s + f) / noise - 1.0 - m;
            excess += r * r - (1.0 + 2.0 * m);
            scale += m * m;
        }
    });
    return scale > 0.0 ? static_cast<float>(std::max(0.0, excess / scale - kFadeNoise)) : 0.0f;
}

float CharacterReader::SureInk(int end, float line) const {
    const auto& units = templates_.Units();
    float ink = 0.0f;
    for (int k = 0; k < end;) {
        const auto& unit = units[static_cast<size_t>(pathUnit_[static_cast<size_t>(k)])];
        if (pathPosterior_[static_cast<size_t>(k)] >= line)
            for (int j = 0; j < unit.width; ++j)
                for (float e : templates_.Envelope(unit.columns[static_cast<size_t>(j)]))
                    ink += e * e;
        k += unit.width;
    }
    return ink;
}

void CharacterReader::EndLine() {
    TakeFollowed(follower_.Pending());
    TranscriptLine line;
    line.startSeconds = TimeOf(lineStart_);
    const int columns = CutColumns(frames_);
    if (columns > 0) {
        std::fill(columnSignal_.begin(), columnSignal_.begin() + columns, kFirstGuess);
        fade_ = 0.0f;
        temper_ = 1.0f;
        ScoreColumns(columns, 1.0f);
        int end = ReadUnits(columns);
        const Strength strength = StrengthFromPath(end);
        signal_ = strength.signal;
        LocalSignal(columns, end, strength);
        // A Rician fade whose gain has this variance holds a share v / (1 + sqrt(1 - v))
        // of its power scattered: none when steady, all of it at Rayleigh's 1.
        const float fade = FadeFromPath(end, strength.noise);
        const float rician = std::min(1.0f, fade);
        fade_ = rician / (1.0f + std::sqrt(1.0f - rician));
        temper_ = 1.0f / (1.0f + p_.fadeDiscount * fade);
        ScoreColumns(columns, strength.noise);
        end = ReadUnits(columns);
        // A line's characters are believed only if those that clear the line carry ink
        // enough to show a signal is there at all. One short stroke amid noise read
        // uncertain ('!', '.', '\'') is what a burst of noise the path chased for a column
        // looks like, and the strength fitted to that noise's faint glyphs makes it look sure.
        const bool corroborated = SureInk(end, ConfidenceLine()) >= kCorroboratingInk ||
                                  SureInk(end, kSureLine) >= kMinInk;
        const auto& units = templates_.Units();
        for (int k = 0; k < end;) {
            const int u = pathUnit_[static_cast<size_t>(k)];
            const auto& unit = units[static_cast<size_t>(u)];
            if (unit.ch != GlyphTemplates::kBlank) {
                const float confidence = std::min(1.0f, pathPosterior_[static_cast<size_t>(k)]);
                line.Add({unit.ch, confidence, corroborated && confidence >= ConfidenceLine()});
            }
            k += unit.width;
        }
        Spot(columns, end, line);
        regionStart_ = starts_[static_cast<size_t>(end)];
    }
    line.ageSeconds = Seconds() - line.startSeconds;
    lineStart_ = frames_;
    if (queued_ == kQueue) {  // nobody takes them: the oldest goes
        queueHead_ = (queueHead_ + 1) % kQueue;
        --queued_;
    }
    queue_[static_cast<size_t>((queueHead_ + queued_) % kQueue)] = line;
    ++queued_;
}

void CharacterReader::SetWatched(const std::vector<std::string>& calls) {
    const auto& units = templates_.Units();
    watchedCount_ = 0;
    for (const std::string& call : calls) {
        if (watchedCount_ == kMaxWatched) break;
        if (call.empty() || call.size() > SpottedCall::kMaxLength) continue;
        WatchedCall w;
        for (char c : call) {
            const char upper = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
            int u = 0;
            while (u < static_cast<int>(units.size()) &&
                   (units[static_cast<size_t>(u)].ch != upper || upper == ' '))
                ++u;
            if (u == static_cast<int>(units.size())) break;
            w.name.call[static_cast<size_t>(w.length)] = upper;
            w.units[static_cast<size_t>(w.length++)] = static_cast<int16_t>(u);
            w.width += units[static_cast<size_t>(u)].width;
            w.logPrior += units[static_cast<size_t>(u)].logPrior;
        }
        if (w.length != static_cast<int>(call.size()) || w.width > kMaxColumns) continue;
        watched_[static_cast<size_t>(watchedCount_++)] = w;
    }
}

void CharacterReader::Spot(int columns, int end, TranscriptLine& line) {
    line.spottedCount = 0;
    if (watchedCount_ == 0) return;
    const auto& units = templates_.Units();
    const int nu = static_cast<int>(units.size());
    // A word begins where the line does or a gap ends, and ends where a gap begins or the
    // line does (a gap running past the end counts for the columns it has, as in beta_).
    // A '/' is an edge too: it joins a call to its prefix or suffix ("DL/PA3ABC/P").
    for (int k = 0; k <= columns; ++k) {
        double before = k == 0 ? 0.0 : kNever;
        double after = k == columns ? 0.0 : kNever;
        for (int u = 0; u < nu; ++u) {
            if (!IsEdge(u)) continue;
            const int w = units[static_cast<size_t>(u)].width;
            if (k > 0 && w <= k)
                before = LogSumExp(before, alpha_[static_cast<size_t>(k - w)] + Segment(k - w, u));
            if (k < columns)
                after = LogSumExp(
                    after,
                    Segment(k, u) + (k + w <= columns ? beta_[static_cast<size_t>(k + w)] : 0.0));
        }
        beforeWord_[static_cast<size_t>(k)] = before;
        afterWord_[static_cast<size_t>(k)] = after;
    }
    for (int i = 0; i < watchedCount_; ++i) {
        const WatchedCall& w = watched_[static_cast<size_t>(i)];
        const int places = columns - w.width + 1;
        if (places <= 0) continue;
        LayCall(w, columns);
        double sum = 0.0, most = 0.0;
        int mostAt = 0;
        for (int k = 0; k + w.width <= columns; ++k) {
            const double log = Prefix(0, k) + Suffix(0, k);
            if (log < kFloatZeroLog) continue;
            const double p = std::exp(log);
            sum += p;
            if (p > most) {
                most = p;
                mostAt = k;
            }
        }
        // The cuts weigh the call as any other row of letters, but it is one the operator
        // expects: it is weighed again with the prior the operator gives it, spread over
        // the columns it may begin at, and the share of the cuts that hold it follows.
        // Calls a letter away from it are weighed up alike, at a small share of it, and
        // the likeliest of them stands against it: a station of a like call is likelier
        // than its letters make it. Were it not, a weak PA3ABO would pass for a watched
        // PA3ABC, the one column that tells O from C being no match for the prior.
        const double boost = std::exp(std::log(static_cast<double>(p_.watchedPrior) / places) -
                                      static_cast<double>(w.logPrior));
        auto share = [&](double near) {
            if (sum >= 1.0) return 1.0;
            const double rest = std::max(0.0, 1.0 - sum - near);
            return sum * boost / (rest + sum * boost + near * boost * kNearMissWeight);
        };
        // The near calls only ever lower it: they are summed only when it is in reach.
        if (share(0.0) < p_.spotLine) continue;
        const double probability = share(NearMass(w, columns));
        if (probability < p_.spotLine || line.spottedCount == TranscriptLine::kMaxSpotted) continue;
        SpottedCall& s = line.spotted[static_cast<size_t>(line.spottedCount++)];
        s = w.name;
        s.probability = static_cast<float>(probability);
        // Where on the printed line it stands: the characters the best cut puts before it.
        s.first = 0;
        for (int k = 0; k < end && k < mostAt;) {
            const int u = pathUnit_[static_cast<size_t>(k)];
            if (units[static_cast<size_t>(u)].ch != GlyphTemplates::kBlank) ++s.first;
            k += units[static_cast<size_t>(u)].width;
        }
        // Where the best cut reads the call there, its letters print as read, as sure as
        // the call is.
        bool along = s.first + w.length <= line.count;
        for (int j = 0, k = mostAt; along && j < w.length; ++j) {
            along = k < end && pathUnit_[static_cast<size_t>(k)] == w.units[static_cast<size_t>(j)];
            if (along) k += units[static_cast<size_t>(w.units[static_cast<size_t>(j)])].width;
        }
        for (int j = 0; along && j < w.length; ++j) {
            ReadCharacter& c = line.characters[static_cast<size_t>(s.first + j)];
            c.confidence = std::max(c.confidence, s.probability);
            c.certain = true;
        }
    }
}

bool CharacterReader::IsEdge(int u) const {
    const char c = templates_.Units()[static_cast<size_t>(u)].ch;
    return c == ' ' || c == GlyphTemplates::kBlank || c == '/';
}

void CharacterReader::LayCall(const WatchedCall& w, int columns) {
    const auto& units = templates_.Units();
    const double total = beta_[0];
    for (int k = 0; k <= columns; ++k) {
        Prefix(0, k) = beforeWord_[static_cast<size_t>(k)] - total;
        Suffix(w.length, k) = afterWord_[static_cast<size_t>(k)];
    }
    for (int j = 0; j < w.length; ++j) {
        const int u = w.units[static_cast<size_t>(j)];
        const int width = units[static_cast<size_t>(u)].width;
        for (int k = 0; k <= columns; ++k)
            Prefix(j + 1, k) = k >= width ? Prefix(j, k - width) + Segment(k - width, u) : kNever;
    }
    for (int j = w.length - 1; j >= 0; --j) {
        const int u = w.units[static_cast<size_t>(j)];
        const int width = units[static_cast<size_t>(u)].width;
        for (int k = 0; k <= columns; ++k)
            Suffix(j, k) = k + width <= columns ? Segment(k, u) + Suffix(j + 1, k + width) : kNever;
    }
}

double CharacterReader::NearMass(const WatchedCall& w, int columns) {
    const auto& units = templates_.Units();
    const int nu = static_cast<int>(units.size());
    // Each near call's share, summed over the columns it may stand at: per letter j, that
    // letter left out, another unit before it, or it another unit.
    std::fill(near_.begin(), near_.end(), 0.0);
    auto add = [&](size_t which, double log) {
        if (log >= kFloatZeroLog) near_[which] += std::exp(log);
    };
    const auto stride = static_cast<size_t>(2 * nu + 1);
    for (int j = 0; j <= w.length; ++j) {
        const size_t base = static_cast<size_t>(j) * stride;
        for (int k = 0; k <= columns; ++k) {
            const double before = Prefix(j, k);
            if (before < kNever / 2) continue;  // no cut reaches it
            if (j < w.length && w.length > 1)
                add(base + 2 * static_cast<size_t>(nu), before + Suffix(j + 1, k));
            for (int u = 0; u < nu; ++u) {
                const int width = units[static_cast<size_t>(u)].width;
                if (IsEdge(u) || k + width > columns) continue;
                const double there = before + Segment(k, u);
                add(base + static_cast<size_t>(u), there + Suffix(j, k + width));
                if (j < w.length && u != w.units[static_cast<size_t>(j)])
                    add(base + static_cast<size_t>(nu + u), there + Suffix(j + 1, k + width));
            }
        }
    }
    return *std::max_element(
        near_.begin(),
        near_.begin() + static_cast<std::ptrdiff_t>(stride * static_cast<size_t>(w.length + 1)));
}

bool CharacterReader::TakeLine(TranscriptLine& line) {
    if (queued_ == 0) return false;
    line = queue_[static_cast<size_t>(queueHead_)];
    queueHead_ = (queueHead_ + 1) % kQueue;
    --queued_;
    return true;
}

}  // namespace sky
