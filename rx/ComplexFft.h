// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// In-place radix-2 FFT, exponent sign +1, no scaling, all in 32-bit floats, and the
// magnitudes of its bins.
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
// Runs the fastest code the processor has (AVX2 where there is one); every path gives
// the same bits as the plain radix-2 loop with its twiddles advanced by recurrence.
void ComplexFft(ComplexF* buffer, int n);
// The same transform without code for a particular processor, for the tests to hold the
// two paths to each other.
void ComplexFftPortable(ComplexF* buffer, int n);

// out[k] = |bins[k]| for k < count, each as float(sqrt(double(re)^2 + double(im)^2)).
void Magnitudes(const ComplexF* bins, int count, float* out);

}  // namespace sky
