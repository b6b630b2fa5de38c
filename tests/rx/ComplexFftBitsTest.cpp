// SPDX-License-Identifier: GPL-3.0-or-later
// The transform's spectra feed every picture, so its fast paths must round exactly as
// the plain radix-2 loop does: these hold them to that loop bit for bit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <stdexcept>
#include <utility>
#include <vector>

#include "rx/ComplexFft.h"

// The reference below rounds each operation on its own, whatever the target offers.
#if defined(__clang__)
#pragma STDC FP_CONTRACT OFF
#elif defined(__GNUC__)
#pragma GCC optimize("fp-contract=off")
#endif

namespace sky {
namespace {

// The transform as first written: bit reversal by swapping, then each stage with its
// twiddle advanced by recurrence in single precision.
void PlainFft(ComplexF* x, int n) {
    for (int i = 0, j = 0; i < n; ++i) {
        if (i < j) std::swap(x[i], x[j]);
        int m = n >> 1;
        while (m >= 1 && j >= m) {
            j -= m;
            m >>= 1;
        }
        j += m;
    }
    for (int s = 1; s < n; s <<= 1) {
        const float theta = static_cast<float>(6.2831852 / (2.0 * s));
        const float half = static_cast<float>(std::sin(static_cast<double>(theta) * 0.5));
        const float alpha = -2.0f * half * half;
        const float beta = static_cast<float>(std::sin(static_cast<double>(theta)));
        float wr = 1.0f;
        float wi = 0.0f;
        for (int k = 0; k < s; ++k) {
            for (int i = k; i < n; i += 2 * s) {
                ComplexF& a = x[i];
                ComplexF& b = x[i + s];
                const float tr = wr * b.re - wi * b.im;
                const float ti = wr * b.im + wi * b.re;
                b.re = a.re - tr;
                b.im = a.im - ti;
                a.re = a.re + tr;
                a.im = a.im + ti;
            }
            const float w0 = wr;
            wr = wr + wr * alpha - wi * beta;
            wi = wi + wi * alpha + w0 * beta;
        }
    }
}

uint32_t Bits(float v) {
    uint32_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// Same bits, or NaN on both sides (which NaN comes out is up to the processor).
bool Same(float a, float b) {
    return Bits(a) == Bits(b) || (std::isnan(a) && std::isnan(b));
}

enum class Input { Windowed, Complex, SignedZeros, Specials };

std::vector<ComplexF> MakeInput(Input kind, int n, std::mt19937& rng) {
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::vector<ComplexF> x(static_cast<size_t>(n));
    for (int m = 0; m < n; ++m) {
        ComplexF& v = x[static_cast<size_t>(m)];
        switch (kind) {
            case Input::Windowed: {  // what the analyser hands over: audio under a Hann window
                const float hann = static_cast<float>(
                    (1.0 - std::cos(2.0 * 3.141592653589793 * (m + 1) / n)) * 0.5 / 32768.0);
                v = {std::round(unit(rng) * 32767.0f) * hann, 0.0f};
                break;
            }
            case Input::Complex:
                v = {unit(rng) * 1000.0f, unit(rng) * 1e-3f};
                break;
            case Input::SignedZeros:
                v = {rng() % 2 ? -0.0f : 0.0f, rng() % 2 ? -0.0f : 0.0f};
                break;
            case Input::Specials:
                v = {unit(rng), unit(rng)};
                if (m % 97 == 3) v.re = std::numeric_limits<float>::infinity();
                if (m % 89 == 5) v.im = -std::numeric_limits<float>::quiet_NaN();
                if (m % 7 == 1) v.re = -0.0f;
                if (m % 11 == 2) v.im = std::numeric_limits<float>::denorm_min();
                break;
        }
    }
    return x;
}

TEST(ComplexFftBits, EveryPathRoundsAsThePlainLoopAtEverySize) {
    std::mt19937 rng(77);
    for (Input kind : {Input::Windowed, Input::Complex, Input::SignedZeros, Input::Specials})
        for (int n = kMinFftSize; n <= kMaxFftSize; n *= 2) {
            SCOPED_TRACE(testing::Message() << "input " << static_cast<int>(kind) << " n " << n);
            const std::vector<ComplexF> input = MakeInput(kind, n, rng);
            std::vector<ComplexF> expected = input;
            PlainFft(expected.data(), n);
            std::vector<ComplexF> fast = input;
            ComplexFft(fast.data(), n);
            std::vector<ComplexF> portable = input;
            ComplexFftPortable(portable.data(), n);
            int wrong = 0;
            for (size_t k = 0; k < input.size() && wrong < 3; ++k) {
                const ComplexF e = expected[k];
                for (const ComplexF& got : {fast[k], portable[k]}) {
                    if (Same(got.re, e.re) && Same(got.im, e.im)) continue;
                    ADD_FAILURE() << "bin " << k << ": " << got.re << ", " << got.im
                                  << " instead of " << e.re << ", " << e.im;
                    ++wrong;
                }
            }
        }
}

TEST(ComplexFftBits, MagnitudesRoundAsTheScalarFormula) {
    std::mt19937 rng(5);
    // An odd count leaves one bin to the scalar tail; specials and extremes included.
    for (Input kind : {Input::Windowed, Input::Complex, Input::Specials}) {
        std::vector<ComplexF> bins = MakeInput(kind, 601, rng);
        bins[10] = {3e38f, 3e38f};  // the square overflows float but not double
        bins[11] = {1e-30f, -1e-30f};
        std::vector<float> got(bins.size() + 1, -1.0f);
        Magnitudes(bins.data(), static_cast<int>(bins.size()), got.data());
        for (size_t k = 0; k < bins.size(); ++k) {
            const double re = bins[k].re;
            const double im = bins[k].im;
            const float expected = static_cast<float>(std::sqrt(re * re + im * im));
            EXPECT_TRUE(Same(got[k], expected)) << k << ": " << got[k] << " vs " << expected;
        }
        EXPECT_EQ(got.back(), -1.0f);  // nothing written past count
    }
}

TEST(ComplexFftBits, PortablePathRefusesWhatTheTransformRefuses) {
    std::vector<ComplexF> x(8192, ComplexF{1.0f, 2.0f});
    for (int n : {0, 1, 3, 8192})
        EXPECT_THROW(ComplexFftPortable(x.data(), n), std::invalid_argument);
    EXPECT_EQ(x[0].re, 1.0f);
}

}  // namespace
}  // namespace sky
