// SPDX-License-Identifier: GPL-3.0-or-later
#include "rx/ComplexFft.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <random>
#include <stdexcept>
#include <vector>

namespace sky {
namespace {

// X[k] = sum x[m] e^(+2 pi i k m / n), the plain way, in double.
std::vector<std::complex<double>> Dft(const std::vector<ComplexF>& x) {
    const size_t n = x.size();
    std::vector<std::complex<double>> turn(n);  // e^(+2 pi i j / n)
    for (size_t j = 0; j < n; ++j) {
        const double angle = 2.0 * std::numbers::pi_v<double> * j / n;
        turn[j] = {std::cos(angle), std::sin(angle)};
    }
    std::vector<std::complex<double>> out(n);
    for (size_t k = 0; k < n; ++k) {
        std::complex<double> sum = 0;
        for (size_t m = 0; m < n; ++m)
            sum += std::complex<double>(x[m].re, x[m].im) * turn[(k * m) % n];
        out[k] = sum;
    }
    return out;
}

TEST(ComplexFft, MatchesAPlainDftOnRandomData) {
    std::mt19937 rng(2024);
    std::uniform_real_distribution<float> uniform(-1.0f, 1.0f);
    for (int n : {1024, 2048, 4096}) {
        SCOPED_TRACE(n);
        std::vector<ComplexF> x(static_cast<size_t>(n));
        for (ComplexF& v : x) v = {uniform(rng), uniform(rng)};
        const auto expected = Dft(x);
        ComplexFft(x.data(), n);
        double error = 0, norm = 0, worst = 0;
        for (size_t k = 0; k < x.size(); ++k) {
            const std::complex<double> got(x[k].re, x[k].im);
            const double e = std::abs(got - expected[k]);
            error += e * e;
            norm += std::norm(expected[k]);
            worst = std::max(worst, e);
        }
        // Single precision with the twiddle advanced by recurrence: a few parts in a
        // million overall; a wrong sign, order or twiddle is off by order one.
        EXPECT_LT(std::sqrt(error / norm), 2e-5);
        EXPECT_LT(worst, 5e-5 * std::sqrt(static_cast<double>(n)));
    }
}

TEST(ComplexFft, ExponentSignIsPositive) {
    const int n = 1024;
    std::vector<ComplexF> x(n, ComplexF{0.0f, 0.0f});
    x[1] = {1.0f, 0.0f};
    ComplexFft(x.data(), n);
    // X[k] = e^(+2 pi i k / n): a positive imaginary part for k below n/2.
    const double step = 2.0 * std::numbers::pi / n;
    for (int k : {1, 100, 255, 511}) {
        EXPECT_NEAR(x[static_cast<size_t>(k)].re, std::cos(step * k), 1e-5) << k;
        EXPECT_NEAR(x[static_cast<size_t>(k)].im, std::sin(step * k), 1e-5) << k;
    }
}

TEST(ComplexFft, RefusesASizeThatIsNotAPowerOfTwoFrom2To4096) {
    // Room for every size tried, so that a refusal is the only thing that can stop a run.
    std::vector<ComplexF> x(8192);
    for (size_t i = 0; i < x.size(); ++i) x[i] = {static_cast<float>(i), -1.0f};
    const std::vector<ComplexF> before = x;
    for (int n : {0, 1, 3, 1000, 8192, -4}) {
        SCOPED_TRACE(n);
        EXPECT_THROW(ComplexFft(x.data(), n), std::invalid_argument);
        EXPECT_TRUE(std::equal(x.begin(), x.end(), before.begin(), [](ComplexF a, ComplexF b) {
            return a.re == b.re && a.im == b.im;
        }));
    }
    // The smallest size: a butterfly of the two inputs.
    ComplexF pair[2] = {{1.0f, 2.0f}, {3.0f, 5.0f}};
    ComplexFft(pair, 2);
    EXPECT_EQ(pair[0].re, 4.0f);
    EXPECT_EQ(pair[0].im, 7.0f);
    EXPECT_EQ(pair[1].re, -2.0f);
    EXPECT_EQ(pair[1].im, -3.0f);
}

}  // namespace
}  // namespace sky
