// SPDX-License-Identifier: GPL-3.0-or-later
// The transform beside FFTW3's single-precision complex transform of the same size and
// sign (in place, planned with FFTW_MEASURE), at the three sizes the station uses. Each
// iteration of both copies the same input in first; BM_CopyOnly times that copy alone.
// Without FFTW3 at build time only our own figures are shown.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "rx/ComplexFft.h"

#if SKYPRINT_HAVE_FFTW3F
#include <fftw3.h>
#endif

namespace sky {
namespace {

std::vector<ComplexF> Input(int n) {
    // A windowed-audio-like input: real samples, no imaginary part.
    std::mt19937 rng(2);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    std::vector<ComplexF> input(static_cast<size_t>(n));
    for (ComplexF& v : input) v = {u(rng), 0.0f};
    return input;
}

void BM_CopyOnly(benchmark::State& state) {
    const std::vector<ComplexF> input = Input(static_cast<int>(state.range(0)));
    std::vector<ComplexF> work = input;
    for (auto _ : state) {
        std::copy(input.begin(), input.end(), work.begin());
        benchmark::DoNotOptimize(work.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CopyOnly)->Arg(1024)->Arg(2048)->Arg(4096)->Unit(benchmark::kMicrosecond);

// Ours, by the path the processor picks and by the path one without AVX2 takes.
void BM_ComplexFft(benchmark::State& state, void (*transform)(ComplexF*, int)) {
    const int n = static_cast<int>(state.range(0));
    const std::vector<ComplexF> input = Input(n);
    std::vector<ComplexF> work = input;
    for (auto _ : state) {
        std::copy(input.begin(), input.end(), work.begin());
        transform(work.data(), n);
        benchmark::DoNotOptimize(work.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK_CAPTURE(BM_ComplexFft, fastest, &ComplexFft)
    ->Arg(1024)
    ->Arg(2048)
    ->Arg(4096)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ComplexFft, portable, &ComplexFftPortable)
    ->Arg(1024)
    ->Arg(2048)
    ->Arg(4096)
    ->Unit(benchmark::kMicrosecond);

#if SKYPRINT_HAVE_FFTW3F
void BM_Fftw3f(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::vector<ComplexF> input = Input(n);
    static_assert(sizeof(fftwf_complex) == sizeof(ComplexF), "both hold re, im as two floats");
    fftwf_complex* work = fftwf_alloc_complex(static_cast<size_t>(n));
    // Planning with FFTW_MEASURE overwrites the array, so the plan comes first. The
    // backward transform is the one with exponent sign +1, as ours.
    fftwf_plan plan = fftwf_plan_dft_1d(n, work, work, FFTW_BACKWARD, FFTW_MEASURE);
    for (auto _ : state) {
        std::memcpy(work, input.data(), sizeof(ComplexF) * input.size());
        fftwf_execute(plan);
        benchmark::DoNotOptimize(work);
        benchmark::ClobberMemory();
    }
    fftwf_destroy_plan(plan);
    fftwf_free(work);
}
BENCHMARK(BM_Fftw3f)->Arg(1024)->Arg(2048)->Arg(4096)->Unit(benchmark::kMicrosecond);
#endif

}  // namespace
}  // namespace sky
