// SPDX-License-Identifier: GPL-3.0-or-later
// The receive path's work per analysis tick: the spectra, the waterfall row and the
// raster pixels of one captured block, as the station does them. The analysis keeps pace
// with the capture (one block every 371.5 ms, ticks 100 ms apart) while one tick takes
// less than about 271 ms; these show how far below that a tick stays at each speed, and
// how many times faster than real time the pipeline runs on one core (xRealTime).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "base/Constants.h"
#include "base/SpeedProfile.h"
#include "harness/SimReceiver.h"
#include "rx/CapturePipeline.h"
#include "rx/CharacterReader.h"

namespace sky {
namespace {

constexpr double kBudgetMs = 271.0;
constexpr double kBlockSeconds = static_cast<double>(CapturePipeline::kBlockSamples) / kSampleRate;

// A receiver that has captured eight blocks of a tone in noise; each AnalysisTick
// analyses one of them: 16384 FFT points, F waterfall rows and F raster pixels, and with
// reader:1 the character reader's frames as well (reader:0 leaves it out), for the
// standard and the enhanced raster. The reader may add at most a quarter to a tick:
// compare the two at each speed. It tracks the tone itself with either raster.
void BM_AnalysisTick(benchmark::State& state) {
    const int speed = static_cast<int>(state.range(0));
    const bool reading = state.range(1) != 0;
    const bool enhanced = state.range(2) != 0;
    std::mt19937 rng(1);
    std::vector<int16_t> noise(1 << 15);
    for (int16_t& v : noise) v = static_cast<int16_t>(static_cast<int>(rng() % 4001) - 2000);
    GeneratorSource source([&](int64_t t) {
        const double tone =
            8000.0 * std::sin(2.0 * 3.14159265358979 * 1000.0 * t / sky::kSampleRate);
        return static_cast<int16_t>(tone + noise[static_cast<size_t>(t) % noise.size()]);
    });
    SimReceiver rig;
    rig.input->source = &source;
    Receiver& receiver = rig.receiver();
    rig.Start();
    if (speed != 0) receiver.SetSpeed(SpeedFromItem(speed));
    rig.AnalysisTimer->SetEnabled(false);  // the benchmark is the only one to analyse
    if (!reading) receiver.Analyser().SetReader(nullptr);
    receiver.SetEnhanced(enhanced);
    while (receiver.BlocksCaptured() < 8) rig.clock.AdvanceMs(10);

    for (auto _ : state) {
        if (receiver.BlocksCaptured() == receiver.BlocksProcessed()) {
            state.PauseTiming();
            receiver.Analyser().ResetBlocksProcessed();  // the same eight blocks again
            state.ResumeTiming();
        }
        receiver.AnalysisTick();
    }
    state.SetLabel("budget " + std::to_string(static_cast<int>(kBudgetMs)) + " ms");
    state.counters["frames"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * ProfileFor(SpeedFromItem(speed)).framesPerBlock,
        benchmark::Counter::kIsRate);
    // Seconds of audio analysed per second of processor time.
    state.counters["xRealTime"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kBlockSeconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AnalysisTick)
    ->ArgsProduct({{0, 1, 2}, {0, 1}, {0, 1}})
    ->ArgNames({"speed", "reader", "enhanced"})
    ->Unit(benchmark::kMillisecond);

// The reader's work at the end of a printed line: the columns' phase, the likelihoods of
// every glyph column and the cuts into characters, twice. It falls on one tick in 455
// (3 chars/min) to 1820 (12 chars/min), so it must stay well inside a tick's budget.
void BM_ReaderLineEnd(benchmark::State& state) {
    std::mt19937 rng(3);
    std::exponential_distribution<float> noise(1.0f);
    CharacterReader reader;
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < 260 * 28; ++i) reader.Reading(noise(rng));
        TranscriptLine line;
        while (reader.TakeLine(line)) {
        }
        state.ResumeTiming();
        reader.EndLine();
    }
}
BENCHMARK(BM_ReaderLineEnd)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sky
