// The learn strings' ink file as the learn-string manager reads it: the list loaded from the file, every
// group found by its row and walked to its end as the manager replays it, a row removed, a string added
// and the list written back and read again.
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "qzrecognizer/learn_ink_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = (fuzzsupport::scratchDir() / "learn.ink").string();
    fuzzsupport::writeFile(path, data, size);
    recognizer::LearnInkList list;
    list.loadLearnStringShowStroke(path);
    const auto& entries = list.entries();
    long sum = 0;
    // The manager shows the first rows; each group is replayed from its first entry to its end.
    for (std::int64_t row = 0; row < 64; ++row) {
        const std::optional<std::size_t> start = list.getShowStrokesWithIndex(row);
        if (!start) break;
        const std::int64_t count = list.getCountWithpPointType(*start);
        for (std::int64_t i = 0; i < count; ++i)
            sum += entries.at(*start + static_cast<std::size_t>(i)).x;
    }
    (void)sum;
    list.removeLearnStringStrokeWithIndex(size % 5);
    list.appendLearnStringStrokes({{{1, 2}, {30, 40}}, {{5, 5}}});
    if (list.saveLearnStringShowStroke(path)) {
        recognizer::LearnInkList again;
        again.loadLearnStringShowStroke(path);
        const auto& a = again.entries();
        const auto& b = list.entries();
        if (a.size() != b.size()) __builtin_trap();
        for (std::size_t i = 0; i < a.size(); ++i)
            if (a[i].x != b[i].x || a[i].y != b[i].y) __builtin_trap();
    }
    fuzzsupport::clearScratch();
    return 0;
}
