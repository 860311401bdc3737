// Pen reports decoded per second by each controller family: a report's whole path on the input thread
// (descrambling or deciphering, key transitions, clamp, filter, scaling) and its hand-off to the main queue,
// which is drained as the application would.
#include <benchmark/benchmark.h>

#include <array>
#include <vector>

#include "paddriver/elan_touch_pad.h"
#include "paddriver/mosart_touch_pad.h"
#include "padsim/pad_emulator.h"
#include "padsim/report_encoder.h"
#include "platform/main_loop.h"

namespace {

// Strokes of 16 samples each, with a pen-up between them, over the middle of the pad.
std::vector<padsim::PenSample> strokes(int rawMax) {
    std::vector<padsim::PenSample> samples;
    for (int s = 0; s < 64; ++s) {
        for (int i = 0; i < 16; ++i)
            samples.push_back({0, true, rawMax / 4 + s * 3 + i * 2, rawMax / 3 + i, 0, 128});
        samples.push_back({0, false, rawMax / 4 + s * 3 + 30, rawMax / 3 + 15, 0, 0});
    }
    return samples;
}

paddriver::QZHidPadOptions optionsFor(const std::shared_ptr<padsim::PadEmulator>& emulator) {
    paddriver::QZHidPadOptions o;
    o.backend = emulator;
    return o;
}

template <class Pad>
void runReports(benchmark::State& state, Pad& pad, const std::vector<std::vector<std::uint8_t>>& reports) {
    auto& mainQueue = platform::MainLoop::main();
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& r = reports[i];
        pad.rawDataReceive(r.data(), static_cast<std::int32_t>(r.size()));
        if (++i == reports.size()) {
            i = 0;
            mainQueue.drain();
        }
    }
    mainQueue.drain();
    state.SetItemsProcessed(state.iterations());
}

void BM_ElanReports(benchmark::State& state) {
    auto emulator = std::make_shared<padsim::PadEmulator>(padsim::PadFamily::Elan);
    emulator->setPaused(true);  // the benchmark hands the reports over itself
    paddriver::ElanTouchPad pad(paddriver::kElanVendorID, paddriver::kElanProductID, optionsFor(emulator));
    padsim::ElanReportEncoder encoder(paddriver::ElanProtocol::defaults());
    encoder.startConnection(pad.currentSeed());
    std::vector<std::vector<std::uint8_t>> reports;
    for (const auto& s : strokes(1023)) {
        std::array<std::uint8_t, padsim::kElanReportSize> r;
        encoder.encode(s, r);
        reports.emplace_back(r.begin(), r.end());
    }
    runReports(state, pad, reports);
}
BENCHMARK(BM_ElanReports);

void BM_MosArtReports(benchmark::State& state) {
    auto emulator = std::make_shared<padsim::PadEmulator>(padsim::PadFamily::MosArt);
    emulator->setPaused(true);
    paddriver::MosArtTouchPad pad(paddriver::kMosArtVendorID, paddriver::kMosArtProductID,
                                  optionsFor(emulator));
    padsim::MosArtReportEncoder encoder(paddriver::MosArtProtocol::defaults());
    std::vector<std::vector<std::uint8_t>> reports;
    for (const auto& s : strokes(4096)) {
        std::array<std::uint8_t, padsim::kMosArtReportSize> r;
        encoder.encode(s, r);
        reports.emplace_back(r.begin(), r.end());
    }
    runReports(state, pad, reports);
}
BENCHMARK(BM_MosArtReports);

}  // namespace
