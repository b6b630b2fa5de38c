#pragma once
// In-place radix-2 FFT, exponent sign +1, no scaling, all in 32-bit floats.
namespace sky {

struct ComplexF {
    float re;
    float im;
};

// n a power of two (1024, 2048 or 4096 here).
void ComplexFft(ComplexF* buffer, int n);

}  // namespace sky
