// SPDX-License-Identifier: GPL-3.0-or-later
#include "rx/ComplexFft.h"

#include <cmath>
#include <stdexcept>
#include <utility>

namespace sky {

void ComplexFft(ComplexF* x, int n) {
    // Any other size would scramble the order or run past the buffer without a word.
    if (!IsFftSize(n)) throw std::invalid_argument("FFT size must be a power of two in 2..4096");
    // Bit-reversed order first.
    for (int i = 0, j = 0; i < n; ++i) {
        if (i < j) std::swap(x[i], x[j]);
        int m = n >> 1;
        while (m >= 1 && j >= m) {
            j -= m;
            m >>= 1;
        }
        j += m;
    }
    // Danielson-Lanczos butterflies with the twiddle factor advanced by recurrence,
    // everything held in single precision.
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

}  // namespace sky
