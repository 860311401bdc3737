// The recognition runs of the search and the choice of pairs.
#include "pair_search.h"

#include <hwrkernel/data_schema.h>
#include <hwrkernel/hwr_api.h>
#include <hwrkernel/last_candidates.h>
#include <hwrkernel/last_result.h>

#include <toolparallel/parallel_for.h>
#include <algorithm>
#include <map>
#include <memory>
#include <set>

namespace hwrpairs {

namespace {

// Candidates asked for: the partner of a pair must be among them.
constexpr uint32_t kCandidates = 10;

// One recogniser a thread, on the image's bytes.
class Recogniser {
  public:
    Recogniser(const DataImage& image, uint32_t type) : ram_(static_cast<size_t>(QZHWRGetRamSize()), 0) {
        h_.pInternalDict = const_cast<void*>(image.base());
        h_.pPrivate = ram_.data();
        ok_ = QZHWRInit(&h_) == 0 && QZHWRSetCandidateNum(&h_, kCandidates) == 0 &&
              QZHWRSetResolution(&h_, 1000, 1000) == 0 && QZHWRSetShapeMode(&h_, 1) == 0 &&
              QZHWRSetType(&h_, type) == 0;
    }
    Outcome run(const DataImage& image, const Sample& s) {
        Outcome o;
        if (!ok_) return o;
        std::vector<point_type> points = s.points;
        std::vector<int16_t> result(HWR_RESULT_WORDS, 0);
        if (QZHWRRecognize(&h_, points.data(), result.data()) != 0) return o;
        const RecogResult* r = hwr::inspect::last_result(&h_);
        o.right = r != nullptr && r->count > 0 &&
                  static_cast<char32_t>(static_cast<uint16_t>(r->codes[0])) == s.truth;
        int n = 0;
        const CandidateEntry* c = hwr::inspect::last_candidates(&h_, &n);
        for (int i = 0; i < n && i < static_cast<int>(kCandidates); ++i) {
            const int seq = c[i].source;
            if (i == 0) o.topSeq = c[i].code < 0xFFFE ? seq : -1;
            if (o.truthSeq < 0 && seq >= 0 && image.code(seq) == s.truth) o.truthSeq = seq;
        }
        return o;
    }

  private:
    std::vector<uint8_t> ram_;
    HWRData h_{};
    bool ok_ = false;
};

// Where in the lists the rule finds a first candidate's template: list B first, then list A.
int entryOf(const std::vector<ListEntry>& lists, int seq) {
    for (size_t i = 0; i < lists.size(); ++i)
        if (lists[i].b == seq) return static_cast<int>(i);
    for (size_t i = 0; i < lists.size(); ++i)
        if (lists[i].a == seq) return static_cast<int>(i);
    return -1;
}

// A pair of templates as the matcher confused them: `top` read first where `truth` was written.
struct Confusion {
    uint16_t top = 0, truth = 0;
    int count = 0;
};

// Samples read right less samples spoilt by each entry of the lists, against the outcomes with them empty.
std::vector<int> gainsOf(DataImage& image, const std::vector<ListEntry>& lists,
                         const std::vector<Sample>& samples, const std::vector<Outcome>& before,
                         const SearchOptions& o, size_t* right) {
    image.setLists(lists);
    std::vector<size_t> which;
    for (size_t i = 0; i < samples.size(); ++i)
        if (entryOf(lists, before[i].topSeq) >= 0) which.push_back(i);
    const std::vector<Outcome> after = recognise(image, samples, which, o);
    std::vector<int> gains(lists.size(), 0);
    if (right) {
        *right = 0;
        for (const Outcome& b : before)
            *right += b.right;
    }
    for (size_t k = 0; k < which.size(); ++k) {
        const Outcome& b = before[which[k]];
        const int e = entryOf(lists, b.topSeq);
        const int change = static_cast<int>(after[k].right) - static_cast<int>(b.right);
        gains[static_cast<size_t>(e)] += change;
        if (right) *right = static_cast<size_t>(static_cast<long>(*right) + change);
    }
    return gains;
}

}  // namespace

std::vector<Outcome> recognise(const DataImage& image, const std::vector<Sample>& samples,
                               const std::vector<size_t>& which, const SearchOptions& o) {
    std::vector<Outcome> out(which.size());
    const int threads = std::max(1, o.threads);
    std::vector<std::unique_ptr<Recogniser>> workers;
    for (int t = 0; t < threads; ++t)
        workers.push_back(std::make_unique<Recogniser>(image, o.type != 0 ? o.type : image.defaultType()));
    toolparallel::parallelFor(which.size(), threads, [&](size_t k, int worker) {
        out[k] = workers[static_cast<size_t>(worker)]->run(image, samples[which[k]]);
    });
    return out;
}

SearchReport searchPairs(DataImage& image, const std::vector<Sample>& samples, const SearchOptions& o,
                         std::string* log) {
    SearchReport report;
    report.samples = samples.size();
    image.setLists({});
    std::vector<size_t> all(samples.size());
    for (size_t i = 0; i < all.size(); ++i)
        all[i] = i;
    const std::vector<Outcome> before = recognise(image, samples, all, o);
    for (const Outcome& b : before)
        report.rightBefore += b.right;

    // The rule reads the first three strokes and runs from three strokes on.
    std::map<std::pair<uint16_t, uint16_t>, int> counted;
    for (size_t i = 0; i < samples.size(); ++i) {
        const Outcome& b = before[i];
        if (b.right || samples[i].strokes < 3 || b.topSeq <= 0 || b.truthSeq <= 0) continue;
        if (image.code(b.topSeq) == samples[i].truth) continue;
        ++counted[{static_cast<uint16_t>(b.topSeq), static_cast<uint16_t>(b.truthSeq)}];
    }
    std::vector<Confusion> confusions;
    for (const auto& [k, n] : counted)
        if (n >= o.minCount) confusions.push_back({k.first, k.second, n});
    std::stable_sort(confusions.begin(), confusions.end(),
                     [](const Confusion& x, const Confusion& y) { return x.count > y.count; });
    *log += "confusions of a template pair at least " + std::to_string(o.minCount) +
            " times: " + std::to_string(confusions.size()) + "\n";

    // Both ways round, a few list fillings each: a template stands in one entry of a filling only, so that
    // every change is owed to one entry.
    struct Tried {
        ListEntry entry;
        int gain = 0, count = 0;
    };
    std::vector<Tried> tried;
    for (int way = 0; way < 2; ++way) {
        std::vector<bool> done(confusions.size(), false);
        for (int batch = 0; batch < o.batches; ++batch) {
            std::vector<ListEntry> lists;
            std::vector<int> counts;
            std::set<uint16_t> used;
            for (size_t i = 0; i < confusions.size() && lists.size() < kListPairs; ++i) {
                const Confusion& c = confusions[i];
                if (done[i] || used.count(c.top) || used.count(c.truth)) continue;
                done[i] = true;
                used.insert({c.top, c.truth});
                // Way 0: the first candidate in list B, the written one in A (the measure must find A's
                // second stroke); way 1: the first in A, the written one in B.
                lists.push_back(way == 0 ? ListEntry{c.truth, c.top} : ListEntry{c.top, c.truth});
                counts.push_back(c.count);
            }
            if (lists.empty()) break;
            const std::vector<int> gains = gainsOf(image, lists, samples, before, o, nullptr);
            for (size_t i = 0; i < lists.size(); ++i)
                tried.push_back({lists[i], gains[i], counts[i]});
            report.pairsTried += lists.size();
        }
    }

    // The best entries, a template in one entry only.
    std::stable_sort(tried.begin(), tried.end(),
                     [](const Tried& x, const Tried& y) { return x.gain > y.gain; });
    std::vector<ListEntry> kept;
    std::set<uint16_t> used;
    for (const Tried& t : tried) {
        if (t.gain < o.minGain || kept.size() >= kListPairs) break;
        if (used.count(t.entry.a) || used.count(t.entry.b)) continue;
        used.insert({t.entry.a, t.entry.b});
        kept.push_back(t.entry);
        report.kept.push_back({t.entry, t.gain, t.count});
    }
    // The kept lists together, as the file will hold them.
    const std::vector<int> gains = gainsOf(image, kept, samples, before, o, &report.rightAfter);
    for (size_t i = 0; i < kept.size(); ++i)
        report.kept[i].gain = gains[i];
    image.setLists(kept);
    return report;
}

}  // namespace hwrpairs
