// The stage totals of a thread: a small stack of the stages entered, the time of the last change.
#include "ocrcore/stage_times.h"

#include <chrono>

namespace ocr {

namespace {

constexpr int kMaxStageDepth = 16;

using Clock = std::chrono::steady_clock;

struct StageState {
    OcrStageTotals totals{};
    int stack[kMaxStageDepth] = {};
    int depth = 0;
    Clock::time_point since{};

    // Adds the time since the last change to the stage on top, if any.
    void Charge(Clock::time_point now) {
        if (depth > 0 && depth <= kMaxStageDepth)
            totals[static_cast<std::size_t>(stack[depth - 1])] +=
                std::chrono::duration<double, std::milli>(now - since).count();
        since = now;
    }
};

thread_local StageState gStages;

}  // namespace

OcrStageScope::OcrStageScope(OcrStage stage) {
    gStages.Charge(Clock::now());
    if (gStages.depth < kMaxStageDepth) gStages.stack[gStages.depth] = static_cast<int>(stage);
    ++gStages.depth;
}

OcrStageScope::~OcrStageScope() {
    gStages.Charge(Clock::now());
    --gStages.depth;
}

OcrStageTotals OcrTakeStageTotals() {
    gStages.Charge(Clock::now());
    const OcrStageTotals taken = gStages.totals;
    gStages.totals = {};
    return taken;
}

}  // namespace ocr
