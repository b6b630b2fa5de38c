// SPDX-License-Identifier: GPL-3.0-or-later
// The transmit path's costly steps, against the 371.5 ms that one output block plays:
// a refill, its top-up and the character it renders must finish within it.
#include <benchmark/benchmark.h>

#include <memory>

#include "base/Constants.h"
#include "base/SignalTables.h"
#include "harness/SimForm.h"
#include "tx/CwIdent.h"
#include "tx/HellSynth.h"

namespace sky {
namespace {

constexpr float kStep1000 = 0.56990343f;

// M: the widest glyph (229,376 samples at speed 0); &: the most tone (39 pixels on).
void BM_SendHellCharSpeed0(benchmark::State& state) {
    const auto ch = static_cast<uint8_t>(state.range(0));
    RampTable ramp{};
    FillRampTable(ramp);
    auto queue = std::make_unique<TxQueue>();
    for (auto _ : state) {
        queue->Reset();
        SendHellChar(ch, ProfileFor(Speed::Cpm3), kStep1000, ramp, *queue);
        benchmark::DoNotOptimize(queue->WriteCount());
    }
    state.SetItemsProcessed(state.iterations() * queue->WriteCount());
}
BENCHMARK(BM_SendHellCharSpeed0)->Arg('M')->Arg('&')->Unit(benchmark::kMillisecond);

void BM_BuildCwIdDeNocall(benchmark::State& state) {
    RampTable ramp{};
    FillRampTable(ramp);
    auto ident = std::make_unique<CwIdent>();
    for (auto _ : state) {
        ident->BuildCwId(1000.0f, "NOCALL", ramp);
        benchmark::DoNotOptimize(ident->CwIdBlocks());
    }
}
BENCHMARK(BM_BuildCwIdDeNocall)->Unit(benchmark::kMillisecond);

// One refill whose top-up feeds a whole character at speed 0 through the feeder: the
// most work a RefillTimer tick ever does.
void BM_WorstCaseRefill(benchmark::State& state) {
    const std::string text(1, static_cast<char>(state.range(0)));
    SimForm form;
    form.SetSpeed(0);
    form.station().ToggleTransmit();
    Station& station = form.station();
    for (auto _ : state) {
        state.PauseTiming();
        station.Tx().Queue().Reset();
        form.SendBox.SetText(text);
        form.SentBox.Clear();
        state.ResumeTiming();
        station.Tx().Playback().FillOutputBlock();
    }
    state.counters["block_ms"] =
        static_cast<double>(sky::kBlockSamples) / sky::kSampleRate * 1000.0;
}
BENCHMARK(BM_WorstCaseRefill)->Arg('M')->Arg('&')->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sky
