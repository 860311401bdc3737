// Walks the model tables the way the kernel reads them (see the HMM, pre-classification, built-in record
// and phrase readers), counting what it finds and noting what does not fit.
#include "qzrecognizer/data_tables.h"

#include <hwrkernel/data_layout.h>
#include <hwrkernel/data_schema.h>

#include <algorithm>
#include <set>
#include <sstream>

namespace recognizer {

namespace slot = hwr::layout::slot;

namespace {

constexpr int kTrajFeatures = 8, kImageFeatures = 16, kCodewords = 32, kClusterRows = 32 * 256;

uint32_t be32(const hwr::DataView& v, uint64_t at) {
    return static_cast<uint32_t>(v.u8(at)) << 24 | static_cast<uint32_t>(v.u8(at + 1)) << 16 |
           static_cast<uint32_t>(v.u8(at + 2)) << 8 | v.u8(at + 3);
}

std::string fault(const char* what, uint64_t n) {
    std::ostringstream s;
    s << what << " " << n << " lies outside its table";
    return s.str();
}

void dumpHmm(const SlotTables& t, std::ostream& out, std::vector<std::string>& faults) {
    const uint32_t limit = t.value(slot::kCharHmmSeqLimit);
    const hwr::DataView models = t.table(slot::kHmmModels), offsets = t.table(slot::kHmmComponentOffset),
                        index = t.table(slot::kHmmModelIndex), seqOffset = t.table(slot::kHmmSeqOffset);
    if (limit == 0 || index.empty()) {
        out << "hmm: none (hmmSeqLimit " << limit << ")\n";
        return;
    }
    const uint32_t connectorBase = t.value(slot::kConnectorBase);
    // Components: each {A, 32 A emissions, A stays, A advances} at 34 x (states before it) + its id.
    // Connectors take 5 bits after connectorBase; words past them are the table's alignment padding.
    const uint32_t components =
        connectorBase ? std::min(offsets.words(), connectorBase + 32) : offsets.words();
    uint64_t states = 0;
    size_t badComponents = 0;
    for (uint32_t c = 0; c < components; ++c) {
        const uint64_t p = 34ull * offsets.word(c) + c;
        if (!models.has(p, 1) || !models.has(p, 1 + 34ull * models.u8(p))) {
            if (badComponents++ == 0) faults.push_back(fault("component", c));
            continue;
        }
        states += models.u8(p);
    }
    std::set<uint32_t> distinct;
    size_t empty = 0, badModels = 0, badRefs = 0;
    uint64_t modelStates = 0;
    for (uint32_t seq = 0; seq < limit; ++seq) {
        if (!seqOffset.has(4ull * seq, 4)) {
            faults.push_back(fault("the model offset of seq", seq));
            break;
        }
        const int64_t w = 2ll * seq + seqOffset.i32(4ull * seq);
        if (w < 0 || !index.has(2ull * static_cast<uint64_t>(w), 2)) {
            if (badModels++ == 0) faults.push_back(fault("the model of seq", seq));
            continue;
        }
        const uint16_t head = index.word(static_cast<uint64_t>(w));
        const int count = (head >> 8) & 0x7F;
        if (count == 0) ++empty;
        if (!index.has(2ull * static_cast<uint64_t>(w + 1), 2ull * ((count + 1) / 2))) {
            if (badModels++ == 0) faults.push_back(fault("the model of seq", seq));
            continue;
        }
        if (distinct.insert(static_cast<uint32_t>(w)).second) modelStates += head & 0xFF;
        for (int j = 0; j < count; ++j) {
            const uint16_t word = index.word(static_cast<uint64_t>(w + 1 + j / 2));
            const uint32_t c = j % 2 == 0 ? word & 0x3FFu : connectorBase + ((word >> 10) & 0x1Fu);
            if (c >= components && badRefs++ == 0) faults.push_back(fault("a component named by seq", seq));
        }
    }
    out << "hmm: " << limit << " seqs below hmmSeqLimit, " << distinct.size() << " models (" << empty
        << " without components), " << modelStates << " model states; " << components << " components ("
        << std::min(connectorBase, components) << " stroke, "
        << components - std::min(connectorBase, components) << " connectors), " << states
        << " component states\n";

    // Pre-classification: per feature L cluster bytes, then 32 rows of 256 distances.
    const uint64_t block = static_cast<uint64_t>(limit) + kClusterRows;
    size_t maxClusters = 0;
    for (auto [s, features] :
         {std::pair{slot::kTrajClusters, kTrajFeatures}, std::pair{slot::kImageClusters, kImageFeatures}}) {
        const hwr::DataView v = t.table(s);
        if (!v.has(0, block * static_cast<uint64_t>(features))) {
            faults.push_back(fault("the cluster blocks of slot", static_cast<uint64_t>(s)));
            continue;
        }
        for (int f = 0; f < features; ++f) {
            std::set<uint8_t> used;
            for (uint32_t seq = 0; seq < limit; ++seq)
                used.insert(v.u8(block * static_cast<uint64_t>(f) + seq));
            maxClusters = std::max(maxClusters, used.size());
        }
    }
    if (!t.table(slot::kTrajCodebooks).has(0, 2ull * kTrajFeatures * kCodewords * 8))
        faults.push_back(fault("the trajectory codebooks of slot", slot::kTrajCodebooks));
    if (!t.table(slot::kImageCodebooks).has(0, 2ull * kImageFeatures * kCodewords * 16))
        faults.push_back(fault("the image codebooks of slot", slot::kImageCodebooks));
    if (!t.table(slot::kDirectionCodebook).has(0, 4ull * kCodewords))
        faults.push_back(fault("the direction codebook of slot", slot::kDirectionCodebook));
    out << "clusters: " << kTrajFeatures << " trajectory and " << kImageFeatures
        << " image features, blocks of " << block << " bytes, up to " << maxClusters
        << " clusters a feature\n";
}

void dumpBuiltinRecords(const SlotTables& t, std::ostream& out, std::vector<std::string>& faults) {
    const hwr::DataView v = t.table(slot::kBuiltinRecords);
    if (!v.has(0, 4)) {
        out << "built-in records: none\n";
        return;
    }
    const hwr::DataView b = v.sub(4, v.u32(0));
    if (b.empty() && v.u32(0) != 0) {
        faults.push_back("the built-in records' block lies outside its table");
        return;
    }
    const uint32_t one = b.u32(0), two = b.u32(4);
    uint64_t at = 8 + 98ull * (static_cast<uint64_t>(one) + two);
    bool fits = b.has(0, at) || (one == 0 && two == 0);
    for (uint32_t i = 0; fits && i < two; ++i) {
        fits = b.has(at, 2) && b.has(at + 2, 2ull * b.u16(at));
        at += 2 + 2ull * b.u16(at);
    }
    if (!fits) faults.push_back("a built-in record lies outside its block");
    out << "built-in records: " << one << " in group 1, " << two << " in group 2\n";
}

void dumpPhrases(const SlotTables& t, int s, int number, std::ostream& out,
                 std::vector<std::string>& faults) {
    const hwr::DataView d = t.table(s);
    if (d.empty()) {
        out << "phrases " << number << ": none\n";
        return;
    }
    const uint32_t n = be32(d, 0);
    if (!d.has(4, 4ull * n)) {
        faults.push_back(fault("the phrase index of dictionary", static_cast<uint64_t>(number)));
        return;
    }
    const hwr::DataView records = d.from(4 + 4ull * n);
    uint64_t entries = 0, firsts = 0;
    bool bad = false;
    for (uint32_t k = 0; k < n && !bad; ++k) {
        const uint32_t from = be32(d, 4 + 4ull * k);
        const uint32_t to = k + 1 < n ? be32(d, 4 + 4ull * (k + 1)) : records.size;
        if (from >= to) continue;
        if (to > records.size) {
            bad = true;
            break;
        }
        const uint64_t before = entries;
        for (uint64_t at = from; at < to; at += 1 + records.u8(at)) {
            // The last first code runs to the table's end, where the layout's alignment pads with zeros.
            if (records.u8(at) == 0 && k + 1 == n) break;
            if (at + 1 + records.u8(at) > to) {
                bad = true;
                break;
            }
            ++entries;
        }
        firsts += entries > before;
    }
    if (bad) faults.push_back(fault("a phrase entry of dictionary", static_cast<uint64_t>(number)));
    out << "phrases " << number << ": " << n << " index entries, " << firsts << " first codes, " << entries
        << " entries\n";
}

}  // namespace

hwr::DataView SlotTables::table(int s) const {
    if (dir[static_cast<size_t>(s)] == 0) return {};
    const uint64_t at = hwr::layout::kTableArea + static_cast<uint64_t>(dir[static_cast<size_t>(s)]);
    uint64_t end = file.size;
    for (uint32_t o : dir)
        if (o != 0 && hwr::layout::kTableArea + static_cast<uint64_t>(o) > at)
            end = std::min<uint64_t>(end, hwr::layout::kTableArea + static_cast<uint64_t>(o));
    return at <= file.size ? file.sub(at, end - at) : hwr::DataView{};
}

uint32_t SlotTables::value(int s) const {
    if (dir[static_cast<size_t>(s)] == 0) return 0;
    return file.u32(hwr::layout::kTableArea + static_cast<uint64_t>(dir[static_cast<size_t>(s)]));
}

void dumpModelTables(const SlotTables& t, std::ostream& out, std::vector<std::string>& faults) {
    dumpHmm(t, out, faults);
    dumpBuiltinRecords(t, out, faults);
    dumpPhrases(t, slot::kPhraseDict1, 1, out, faults);
    dumpPhrases(t, slot::kPhraseDict2, 2, out, faults);
}

std::vector<std::string> dataFileFaults(const uint8_t* bytes, uint64_t size) {
    std::vector<std::string> faults;
    for (const hwr::layout::SlotProblem& p : hwr::layout::checkDataFile(bytes, size)) {
        // A counted table cut short is read as far as it goes; the rest the installer refuses too.
        if (p.slot >= 0 &&
            hwr::layout::slotFits(p.slot, hwr::layout::directoryEntry(bytes, size, p.slot), size))
            continue;
        faults.push_back(p.what);
    }
    if (!faults.empty()) return faults;
    if (size > UINT32_MAX) return {"the file is larger than 4 GB"};
    SlotTables tables{hwr::DataView{bytes, static_cast<uint32_t>(size)},
                      std::vector<uint32_t>(hwr::layout::kSlotCount)};
    for (uint32_t s = 0; s < hwr::layout::kSlotCount; ++s)
        tables.dir[s] = tables.file.u32(hwr::layout::kDirectoryOffset + 4 * s);
    std::ostringstream ignored;
    dumpModelTables(tables, ignored, faults);
    return faults;
}

}  // namespace recognizer
