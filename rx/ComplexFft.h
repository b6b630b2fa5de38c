// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// In-place radix-2 FFT, exponent sign +1, no scaling, all in 32-bit floats.
namespace sky {

struct ComplexF {
    float re;
    float im;
};

// The sizes the transform takes: powers of two from 2 to 4096 (the station uses 1024,
// 2048 and 4096).
constexpr int kMinFftSize = 2;
constexpr int kMaxFftSize = 4096;
constexpr bool IsFftSize(int n) {
    return n >= kMinFftSize && n <= kMaxFftSize && (n & (n - 1)) == 0;
}

// Transforms buffer[0..n). Any n that IsFftSize refuses is a programming error: throws
// std::invalid_argument and leaves the buffer untouched. Never allocates for a valid n.
void ComplexFft(ComplexF* buffer, int n);

}  // namespace sky
