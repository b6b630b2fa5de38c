// SPDX-License-Identifier: GPL-3.0-or-later
#include "rx/ComplexFft.h"

#include <cmath>
#include <cstdint>
#include <stdexcept>

#if defined(__x86_64__) || defined(__i386__)
#define SKY_FFT_X86 1
#include <immintrin.h>
#endif

// Every butterfly must round exactly as the plain radix-2 loop always did: a fused
// multiply-add would change the spectra, and with them every picture, so none is let in
// even where the target has them.
#if defined(__clang__)
#pragma STDC FP_CONTRACT OFF
#elif defined(__GNUC__)
#pragma GCC optimize("fp-contract=off")
#endif

namespace sky {
namespace {

constexpr int kRows = 8;  // the first three stages run down eight rows of n/8 points
constexpr int kMaxCols = kMaxFftSize / kRows;
constexpr int kColBits = 9;              // log2(kMaxCols)
constexpr int kFastMin = kRows * kRows;  // the fast paths take eight columns at least

// Twiddles of stage s (butterflies s apart) at [s, 2s): w_k for k < s, advanced from 1 by
// the recurrence the transform has always used, in single precision, so every value is
// the one the butterflies used to compute on the fly. A stage's twiddles do not depend
// on n, so one table serves every size.
struct Tables {
    alignas(64) float wr[kMaxFftSize];
    alignas(64) float wi[kMaxFftSize];
    uint16_t reverse[kMaxCols];  // 9-bit reversal; shift right for fewer columns
};

Tables MakeTables() {
    Tables t{};
    for (int s = 1; s < kMaxFftSize; s <<= 1) {
        const float theta = static_cast<float>(6.2831852 / (2.0 * s));
        const float half = static_cast<float>(std::sin(static_cast<double>(theta) * 0.5));
        const float alpha = -2.0f * half * half;
        const float beta = static_cast<float>(std::sin(static_cast<double>(theta)));
        float wr = 1.0f;
        float wi = 0.0f;
        for (int k = 0; k < s; ++k) {
            t.wr[s + k] = wr;
            t.wi[s + k] = wi;
            const float w0 = wr;
            wr = wr + wr * alpha - wi * beta;
            wi = wi + wi * alpha + w0 * beta;
        }
    }
    for (int b = 0; b < kMaxCols; ++b) {
        int r = 0;
        for (int bit = 0; bit < kColBits; ++bit)
            if (b & (1 << bit)) r |= 1 << (kColBits - 1 - bit);
        t.reverse[b] = static_cast<uint16_t>(r);
    }
    return t;
}

const Tables& TheTables() {
    static const Tables tables = MakeTables();
    return tables;
}

// One butterfly, the operations in the order the transform has always done them.
[[gnu::always_inline]] inline void Butterfly(float& ar, float& ai, float& br, float& bi, float wr,
                                             float wi) {
    const float tr = wr * br - wi * bi;
    const float ti = wr * bi + wi * br;
    br = ar - tr;
    bi = ai - ti;
    ar = ar + tr;
    ai = ai + ti;
}

// The plain in-place transform with the twiddles from the table: small sizes only.
void PlainTransform(ComplexF* x, int n, const Tables& t) {
    for (int i = 0, j = 0; i < n; ++i) {
        if (i < j) {
            const ComplexF v = x[i];
            x[i] = x[j];
            x[j] = v;
        }
        int m = n >> 1;
        while (m >= 1 && j >= m) {
            j -= m;
            m >>= 1;
        }
        j += m;
    }
    for (int s = 1; s < n; s <<= 1)
        for (int g = 0; g < n; g += 2 * s)
            for (int k = 0; k < s; ++k) {
                ComplexF& a = x[g + k];
                ComplexF& b = x[g + k + s];
                Butterfly(a.re, a.im, b.re, b.im, t.wr[s + k], t.wi[s + k]);
            }
}

// The loops below each take their runs as parameters marked __restrict: the runs never
// overlap, and saying so is what lets the compiler vectorise them.

// Spans 1, 2 and 4 down each of `cols` columns of eight rows, written out in natural
// order (point 8c + r).
[[gnu::always_inline]] inline void FirstThreeSpans(const float* __restrict sr,
                                                   const float* __restrict si, float* __restrict dr,
                                                   float* __restrict di, int cols,
                                                   const Tables& t) {
    const float w1r = t.wr[1], w1i = t.wi[1];
    const float w2r[2] = {t.wr[2], t.wr[3]}, w2i[2] = {t.wi[2], t.wi[3]};
    const float w4r[4] = {t.wr[4], t.wr[5], t.wr[6], t.wr[7]};
    const float w4i[4] = {t.wi[4], t.wi[5], t.wi[6], t.wi[7]};
    for (int c = 0; c < cols; ++c) {
        float vr[kRows], vi[kRows];
        for (int r = 0; r < kRows; ++r) {
            vr[r] = sr[r * cols + c];
            vi[r] = si[r * cols + c];
        }
        for (int r = 0; r < kRows; r += 2) Butterfly(vr[r], vi[r], vr[r + 1], vi[r + 1], w1r, w1i);
        for (int r = 0; r < kRows; r += 4)
            for (int k = 0; k < 2; ++k)
                Butterfly(vr[r + k], vi[r + k], vr[r + k + 2], vi[r + k + 2], w2r[k], w2i[k]);
        for (int k = 0; k < 4; ++k) Butterfly(vr[k], vi[k], vr[k + 4], vi[k + 4], w4r[k], w4i[k]);
        for (int r = 0; r < kRows; ++r) {
            dr[c * kRows + r] = vr[r];
            di[c * kRows + r] = vi[r];
        }
    }
}

// Spans s and 2s over one group of four runs of s points: a, b under w_s[k] and c, d
// under w_s[k], then a, c under w_2s[k] and b, d under w_2s[k + s].
[[gnu::always_inline]] inline void TwoSpans(float* __restrict ar, float* __restrict ai,
                                            float* __restrict br, float* __restrict bi,
                                            float* __restrict cr, float* __restrict ci,
                                            float* __restrict dr, float* __restrict di,
                                            const float* __restrict wr, const float* __restrict wi,
                                            int s) {
    for (int k = 0; k < s; ++k) {
        float x0r = ar[k], x0i = ai[k], x1r = br[k], x1i = bi[k];
        float x2r = cr[k], x2i = ci[k], x3r = dr[k], x3i = di[k];
        Butterfly(x0r, x0i, x1r, x1i, wr[s + k], wi[s + k]);
        Butterfly(x2r, x2i, x3r, x3i, wr[s + k], wi[s + k]);
        Butterfly(x0r, x0i, x2r, x2i, wr[2 * s + k], wi[2 * s + k]);
        Butterfly(x1r, x1i, x3r, x3i, wr[3 * s + k], wi[3 * s + k]);
        ar[k] = x0r;
        ai[k] = x0i;
        br[k] = x1r;
        bi[k] = x1i;
        cr[k] = x2r;
        ci[k] = x2i;
        dr[k] = x3r;
        di[k] = x3i;
    }
}

// Span s over one group of two runs of s points.
[[gnu::always_inline]] inline void OneSpan(float* __restrict ar, float* __restrict ai,
                                           float* __restrict br, float* __restrict bi,
                                           const float* __restrict wr, const float* __restrict wi,
                                           int s) {
    for (int k = 0; k < s; ++k) Butterfly(ar[k], ai[k], br[k], bi[k], wr[s + k], wi[s + k]);
}

// The last span, s = n/2, writing the result back interleaved.
[[gnu::always_inline]] inline void LastSpan(const float* __restrict ar, const float* __restrict ai,
                                            const float* __restrict br, const float* __restrict bi,
                                            const float* __restrict wr, const float* __restrict wi,
                                            ComplexF* __restrict ya, ComplexF* __restrict yb,
                                            int s) {
    for (int k = 0; k < s; ++k) {
        float x0r = ar[k], x0i = ai[k], x1r = br[k], x1i = bi[k];
        Butterfly(x0r, x0i, x1r, x1i, wr[s + k], wi[s + k]);
        ya[k] = {x0r, x0i};
        yb[k] = {x1r, x1i};
    }
}

// Bit-reversed order into eight rows of `cols` columns: the point at (r, c) is
// x[rev3(r) * cols + rev(c)].
[[gnu::always_inline]] inline void Gather(const ComplexF* __restrict x, float* __restrict dr,
                                          float* __restrict di, int cols, const Tables& t) {
    static constexpr int kRev3[kRows] = {0, 4, 2, 6, 1, 5, 3, 7};
    int colBits = 0;
    while ((1 << colBits) < cols) ++colBits;
    const int shift = kColBits - colBits;
    for (int r = 0; r < kRows; ++r) {
        const ComplexF* src = x + kRev3[r] * cols;
        for (int c = 0; c < cols; ++c) {
            const ComplexF v = src[t.reverse[c] >> shift];
            dr[r * cols + c] = v.re;
            di[r * cols + c] = v.im;
        }
    }
}

// Spans 8 .. n/2 on the split table in natural order, where a stage pairs runs of
// s >= 8 points; two stages at a time, so the data goes through memory half as often.
// Within a stage the butterflies are independent, so their order changes no bit.
[[gnu::always_inline]] inline void LaterSpans(ComplexF* x, float* re, float* im, int n,
                                              const Tables& t) {
    const int last = n / 2;
    int s = kRows;
    for (; 4 * s <= last; s *= 4)
        for (int g = 0; g < n; g += 4 * s)
            TwoSpans(re + g, im + g, re + g + s, im + g + s, re + g + 2 * s, im + g + 2 * s,
                     re + g + 3 * s, im + g + 3 * s, t.wr, t.wi, s);
    if (s < last)  // an odd count of middle spans leaves one
        for (int g = 0; g < n; g += 2 * s)
            OneSpan(re + g, im + g, re + g + s, im + g + s, t.wr, t.wi, s);
    LastSpan(re, im, re + last, im + last, t.wr, t.wi, x, x + last, last);
}

// Sizes 64..4096 on any machine: point i = 8c + r is gathered in bit-reversed order to
// row r, column c of a split (re, im) table, so that the first three stages, whose
// butterflies stay within the eight points of a column, run across the columns.
void FastTransformPortable(ComplexF* x, int n, const Tables& t) {
    alignas(64) float rowRe[kMaxFftSize];
    alignas(64) float rowIm[kMaxFftSize];
    alignas(64) float re[kMaxFftSize];
    alignas(64) float im[kMaxFftSize];
    const int cols = n / kRows;
    Gather(x, rowRe, rowIm, cols, t);
    FirstThreeSpans(rowRe, rowIm, re, im, cols, t);
    LaterSpans(x, re, im, n, t);
}

#if SKY_FFT_X86
// The gather and the first three spans in one go, eight columns at a time: column c' of
// row r is read straight from x[rev3(r) * cols + c'], and after the spans each lane holds
// the eight points of column rev(c'), which are contiguous in natural order: an 8 x 8
// transpose puts them in place. The butterflies are the same operations, lane by lane.
[[gnu::target("avx2")]] inline void Butterfly8(__m256& ar, __m256& ai, __m256& br, __m256& bi,
                                               float wrs, float wis) {
    const __m256 wr = _mm256_set1_ps(wrs);
    const __m256 wi = _mm256_set1_ps(wis);
    const __m256 tr = _mm256_sub_ps(_mm256_mul_ps(wr, br), _mm256_mul_ps(wi, bi));
    const __m256 ti = _mm256_add_ps(_mm256_mul_ps(wr, bi), _mm256_mul_ps(wi, br));
    br = _mm256_sub_ps(ar, tr);
    bi = _mm256_sub_ps(ai, ti);
    ar = _mm256_add_ps(ar, tr);
    ai = _mm256_add_ps(ai, ti);
}

[[gnu::target("avx2")]] inline void Transpose8(__m256 (&v)[kRows]) {
    const __m256 a0 = _mm256_unpacklo_ps(v[0], v[1]);
    const __m256 a1 = _mm256_unpackhi_ps(v[0], v[1]);
    const __m256 a2 = _mm256_unpacklo_ps(v[2], v[3]);
    const __m256 a3 = _mm256_unpackhi_ps(v[2], v[3]);
    const __m256 a4 = _mm256_unpacklo_ps(v[4], v[5]);
    const __m256 a5 = _mm256_unpackhi_ps(v[4], v[5]);
    const __m256 a6 = _mm256_unpacklo_ps(v[6], v[7]);
    const __m256 a7 = _mm256_unpackhi_ps(v[6], v[7]);
    const __m256 b0 = _mm256_shuffle_ps(a0, a2, _MM_SHUFFLE(1, 0, 1, 0));
    const __m256 b1 = _mm256_shuffle_ps(a0, a2, _MM_SHUFFLE(3, 2, 3, 2));
    const __m256 b2 = _mm256_shuffle_ps(a1, a3, _MM_SHUFFLE(1, 0, 1, 0));
    const __m256 b3 = _mm256_shuffle_ps(a1, a3, _MM_SHUFFLE(3, 2, 3, 2));
    const __m256 b4 = _mm256_shuffle_ps(a4, a6, _MM_SHUFFLE(1, 0, 1, 0));
    const __m256 b5 = _mm256_shuffle_ps(a4, a6, _MM_SHUFFLE(3, 2, 3, 2));
    const __m256 b6 = _mm256_shuffle_ps(a5, a7, _MM_SHUFFLE(1, 0, 1, 0));
    const __m256 b7 = _mm256_shuffle_ps(a5, a7, _MM_SHUFFLE(3, 2, 3, 2));
    v[0] = _mm256_permute2f128_ps(b0, b4, 0x20);
    v[1] = _mm256_permute2f128_ps(b1, b5, 0x20);
    v[2] = _mm256_permute2f128_ps(b2, b6, 0x20);
    v[3] = _mm256_permute2f128_ps(b3, b7, 0x20);
    v[4] = _mm256_permute2f128_ps(b0, b4, 0x31);
    v[5] = _mm256_permute2f128_ps(b1, b5, 0x31);
    v[6] = _mm256_permute2f128_ps(b2, b6, 0x31);
    v[7] = _mm256_permute2f128_ps(b3, b7, 0x31);
}

[[gnu::target("avx2")]] inline void FirstPassAvx2(const ComplexF* x, float* re, float* im, int cols,
                                                  const Tables& t) {
    static constexpr int kRev3[kRows] = {0, 4, 2, 6, 1, 5, 3, 7};
    // The deinterleaving shuffle leaves columns 0 1 4 5 2 3 6 7 in lanes 0..7.
    static constexpr int kLane[kRows] = {0, 1, 4, 5, 2, 3, 6, 7};
    int colBits = 0;
    while ((1 << colBits) < cols) ++colBits;
    const int shift = kColBits - colBits;
    for (int c = 0; c < cols; c += kRows) {
        __m256 vr[kRows], vi[kRows];
        for (int r = 0; r < kRows; ++r) {
            const float* p = &x[kRev3[r] * cols + c].re;
            const __m256 lo = _mm256_loadu_ps(p);
            const __m256 hi = _mm256_loadu_ps(p + 8);
            vr[r] = _mm256_shuffle_ps(lo, hi, _MM_SHUFFLE(2, 0, 2, 0));
            vi[r] = _mm256_shuffle_ps(lo, hi, _MM_SHUFFLE(3, 1, 3, 1));
        }
        for (int r = 0; r < kRows; r += 2)
            Butterfly8(vr[r], vi[r], vr[r + 1], vi[r + 1], t.wr[1], t.wi[1]);
        for (int r = 0; r < kRows; r += 4)
            for (int k = 0; k < 2; ++k)
                Butterfly8(vr[r + k], vi[r + k], vr[r + k + 2], vi[r + k + 2], t.wr[2 + k],
                           t.wi[2 + k]);
        for (int k = 0; k < 4; ++k)
            Butterfly8(vr[k], vi[k], vr[k + 4], vi[k + 4], t.wr[4 + k], t.wi[4 + k]);
        Transpose8(vr);
        Transpose8(vi);
        for (int l = 0; l < kRows; ++l) {
            const int column = t.reverse[c + kLane[l]] >> shift;
            _mm256_store_ps(re + column * kRows, vr[l]);
            _mm256_store_ps(im + column * kRows, vi[l]);
        }
    }
}

[[gnu::target("avx2")]] void FastTransformAvx2(ComplexF* x, int n, const Tables& t) {
    alignas(64) float re[kMaxFftSize];
    alignas(64) float im[kMaxFftSize];
    FirstPassAvx2(x, re, im, n / kRows, t);
    LaterSpans(x, re, im, n, t);
}

bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

}  // namespace

void ComplexFft(ComplexF* x, int n) {
    // Any other size would scramble the order or run past the buffer without a word.
    if (!IsFftSize(n)) throw std::invalid_argument("FFT size must be a power of two in 2..4096");
    const Tables& t = TheTables();
    if (n < kFastMin) return PlainTransform(x, n, t);
#if SKY_FFT_X86
    if (HasAvx2()) return FastTransformAvx2(x, n, t);
#endif
    FastTransformPortable(x, n, t);
}

void Magnitudes(const ComplexF* bins, int count, float* out) {
    int k = 0;
#if defined(__SSE2__)
    // Two bins at a time, each operation the one the scalar loop does: the square root
    // dominates, and the scalar loop cannot pair them up while sqrt may set errno.
    for (; k + 2 <= count; k += 2) {
        const __m128 v = _mm_loadu_ps(&bins[k].re);  // re0 im0 re1 im1
        const __m128d a = _mm_cvtps_pd(v);
        const __m128d b = _mm_cvtps_pd(_mm_movehl_ps(v, v));
        const __m128d a2 = _mm_mul_pd(a, a);
        const __m128d b2 = _mm_mul_pd(b, b);
        const __m128d sum = _mm_add_pd(_mm_unpacklo_pd(a2, b2), _mm_unpackhi_pd(a2, b2));
        _mm_storel_pi(reinterpret_cast<__m64*>(out + k), _mm_cvtpd_ps(_mm_sqrt_pd(sum)));
    }
#endif
    for (; k < count; ++k) {
        const double re = bins[k].re;
        const double im = bins[k].im;
        out[k] = static_cast<float>(std::sqrt(re * re + im * im));
    }
}

void ComplexFftPortable(ComplexF* x, int n) {
    if (!IsFftSize(n)) throw std::invalid_argument("FFT size must be a power of two in 2..4096");
    const Tables& t = TheTables();
    if (n < kFastMin) return PlainTransform(x, n, t);
    FastTransformPortable(x, n, t);
}

}  // namespace sky
