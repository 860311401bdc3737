// Speed of the line passes over candidates: phrase correction of a 20-character line whose characters hold
// three candidates each, and the English word paths of a 10-letter path with two letters per position.
#include <benchmark/benchmark.h>
#include <dicteng/dict_table.h>
#include <hwrfixture/fixture_writer.h>
#include <hwrkernel/data_layout.h>
#include <hwrkernel/hwr_api.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "lines/phrase_correct.h"
#include "lines/word_paths.h"

namespace {

namespace p = hwr::plain;

// Times two candidate passes on hand-built input, so no ink is recognised. Each benchmark first
// prepares the data file bytes, one with extra phrases and the other with an appended English
// dictionary, and then moves them into a Kernel, whose constructor initialises the handle over
// them. The timed loops then run the pass alone: phrase correction over a tree line, or word
// search over a table of blocks. The handle points into the Kernel's own vectors, so the Kernel
// must outlive the loop.
struct Kernel {
    std::vector<uint8_t> data;
    std::vector<uint8_t> ram = std::vector<uint8_t>(static_cast<size_t>(QZHWRGetRamSize()), 0);
    HWRData h{};
    explicit Kernel(std::vector<uint8_t> bytes) : data(std::move(bytes)) {
        h.pInternalDict = data.data();
        h.pPrivate = ram.data();
        QZHWRInit(&h);
        QZHWRSetCandidateNum(&h, 10);
        QZHWRSetResolution(&h, 1000, 1000);
    }
};

// Twenty characters; every third pair of second candidates forms a word of the dictionary.
void BM_PhraseCorrectLine20(benchmark::State& state) {
    hwr::fixture::DataOptions o;
    std::vector<uint16_t> seconds;
    for (int i = 0; i < 20; ++i)
        seconds.push_back(static_cast<uint16_t>(0x5000 + 7 * i));
    // Pairs start at 0, 3, ... 18 and triples at 0, 5, 10 and 15, so a pair and a triple compete
    // at 0 and 15. The triple at 5 is 0x5023, 0x502A, 0x5031.
    for (int i = 0; i + 1 < 20; i += 3)
        o.phrases1.push_back({seconds[i], seconds[i + 1]});
    for (int i = 0; i + 2 < 20; i += 5)
        o.phrases1.push_back({seconds[i], seconds[i + 1], seconds[i + 2]});
    Kernel k(hwr::fixture::build_data_file(hwr::fixture::characters(), o));
    hwr::bList tree{};
    // The tree owns the array from here, and bListDestructor deletes it. All 64 nodes are linked
    // at once and only 22 are used (a group, a line and 20 characters), so the pool never has to
    // grow.
    hwr::bListConstructor(new hwr::bListNode[64], &tree, 64, 64, 16);
    hwr::bListNode* group = hwr::RequestGroup(&tree, nullptr, nullptr, {0, 100, 2000, 0});
    hwr::bListNode* line = hwr::RequestLine(&tree, group, nullptr, nullptr, {0, 100, 2000, 0});
    hwr::bListNode* last = nullptr;
    for (int i = 0; i < 20; ++i) {
        const auto x = static_cast<int16_t>(100 * i);
        hwr::bListNode* c =
            hwr::RequestCharacter(&tree, line, last, nullptr, {x, 100, static_cast<int16_t>(x + 90), 0});
        c->candCount = 3;
        // The added phrases use only the middle codes, so matching one means leaving the first
        // candidate, at score 100, for the second, at 105.
        const uint16_t codes[3] = {static_cast<uint16_t>(0x6000 + i), seconds[static_cast<size_t>(i)],
                                   static_cast<uint16_t>(0x7000 + i)};
        for (int j = 0; j < 3; ++j) {
            c->candCode[j] = codes[j];
            c->candScore[j] = static_cast<int16_t>(100 + 5 * j);
            c->candAux[j] = -1;
        }
        last = c;
    }
    int16_t choices[80];
    for (auto _ : state)
        benchmark::DoNotOptimize(p::PhraseCorrectP(&k.h, &tree, line, 1, 3, choices));
    hwr::bListDestructor(&tree);
}
BENCHMARK(BM_PhraseCorrectLine20)->Unit(benchmark::kMicrosecond);

// A 10-letter path, two letters a position, over a dictionary of a few hundred words.
void BM_WordPaths10Letters(benchmark::State& state) {
    std::vector<dicteng::DictWord> words;
    for (int i = 0; i < 400; ++i) {
        std::string w;
        unsigned v = static_cast<unsigned>(i);
        // Lengths run from 2 to 10. For i = 1 the values 1, 10, 73 give "bkv".
        for (int k = 0; k < 2 + i % 9; ++k, v = (v * 7 + 3) % 10007)
            w += static_cast<char>('a' + v % 26);
        words.push_back({w, dicteng::kNoun, 10});
    }
    words.push_back({"understand", dicteng::kVerb, 10});
    // Besides ordering by length and then letters, this puts equal words side by side, which
    // std::unique needs. Duplicates do occur: i = 0 and i = 234 both give "ad".
    std::sort(words.begin(), words.end(), [](const dicteng::DictWord& a, const dicteng::DictWord& b) {
        return a.word.size() != b.word.size() ? a.word.size() < b.word.size() : a.word < b.word;
    });
    words.erase(
        std::unique(words.begin(), words.end(),
                    [](const dicteng::DictWord& a, const dicteng::DictWord& b) { return a.word == b.word; }),
        words.end());
    std::string error;
    const std::vector<uint8_t> table = dicteng::writeDictTable(words, &error);
    std::vector<uint8_t> file = hwr::fixture::build_data_file();
    // Taken before the table is appended, when the file size is still the table's start, and
    // counted from kTableArea rather than from the start of the file.
    const auto offset = static_cast<uint32_t>(file.size() - hwr::layout::kTableArea);
    file.insert(file.end(), table.begin(), table.end());
    std::memcpy(file.data() + hwr::layout::kDirectoryOffset + 4 * hwr::layout::slot::kDictEng, &offset, 4);
    Kernel k(std::move(file));

    auto work = std::make_unique<p::LineWorkArea>();
    p::LineParam rec{};
    rec.handle = &k.h;
    rec.blocks = work->blocks;
    rec.linePath = work->linePath;
    rec.recogType = 0x3;
    const char* word = "understand";
    p::DPPath path{};
    path.count = 10;
    for (int i = 0; i < 10; ++i) {
        p::BlockEntry& e = rec.blocks[0][i];
        e = p::BlockEntry{};
        e.candCount = 2;
        // Every third position has the right letter second, so the first letters read "xndxrsxanx"
        // at cost 1000, while "understand" costs 6 * 100 + 4 * 104 = 1016.
        e.candCode[0] = static_cast<uint16_t>(i % 3 == 0 ? 'x' : word[i]);
        e.candCode[1] = static_cast<uint16_t>(i % 3 == 0 ? word[i] : 'q');
        e.candScore[0] = 100;
        e.candScore[1] = 104;
        path.indices[i] = static_cast<int16_t>(i);
        path.cost += 100;
    }
    for (auto _ : state) {
        // Reset on every pass, so that each search starts from the same record.
        rec.pathCost = path.cost;
        rec.pathCount = 0;
        rec.bestPathCount = 1;
        p::FillEngDictPathToResultLine(rec, &path);
        benchmark::DoNotOptimize(rec.pathCount);
    }
}
BENCHMARK(BM_WordPaths10Letters)->Unit(benchmark::kMicrosecond);

}  // namespace
