// A Japanese line for lattice and pass tests: the Chinese tests' page and scripted reader, with the
// Japanese build's context, and readings against a code list scripted apart.
#pragma once

#include <map>
#include <utility>
#include <vector>

#include "lattice_fixture.h"
#include "ocrcjkline/ja_line.h"

namespace ocr::jatest {

using cjktest::Box;
using cjktest::Cand;
using cjktest::LinePage;
using cjktest::Script;

// What a reading against a code list gives, by (left, right) of the cell; and what the last reading saw.
struct InSetScript {
    std::map<std::pair<int, int>, std::vector<Cand>> readings;
    CharBitmapDesc lastDesc{};
    static InSetScript& Get() {
        static InSetScript s;
        return s;
    }
};

inline int JaReader(const CellReadRequest& r, CharCandidates* out) {
    InSetScript& s = InSetScript::Get();
    s.lastDesc = r.desc;
    if (r.codes == nullptr) return Script::Reader(r, out);
    auto it = s.readings.find({r.cellBox.left, r.cellBox.right});
    if (it == s.readings.end()) return 0;
    *out = CharCandidates{};
    for (const Cand& c : it->second) {
        out->codes[out->count] = c.code;
        out->distances[out->count] = c.distance;
        ++out->count;
    }
    return 1;
}

class ScriptedJaReader {
  public:
    ScriptedJaReader() {
        Script::Get().Clear();
        InSetScript::Get() = InSetScript{};
        SetJocrCellReader(&JaReader);
    }
    ~ScriptedJaReader() {
        SetJocrCellReader(nullptr);
        Script::Get().Clear();
    }
};

// A cell reading one code at one distance.
inline void Read(PackedRect box, EngineCharCode code, std::uint16_t distance = 800) {
    Script::Get().Set(box.left, box.right, {{code, distance}});
}

// The context of a line as JocrRecogLine sets it up, for running one step or pass at a time.
class JaLattice {
  public:
    explicit JaLattice(LinePage& page, int readingDirection = 0, int orientation = 0) {
        c_.segCount = JaSegCollectPrimitives(page.line(), static_cast<std::uint32_t>(orientation), sizes_,
                                             gaps_, shapes_, &c_.widthStat, &c_.heightStat, &c_.gapStat);
        const int n = c_.segCount;
        cells_.assign(static_cast<std::size_t>(kSegMaxSpan) * n, SegmentCell{});
        marks_.assign(cells_.size(), 0);
        best_.assign(static_cast<std::size_t>(n), 0);
        path_.assign(static_cast<std::size_t>(n) + 8, 0);
        int i = 0;
        for (OcrNode* node = page.line()->firstChild; node != nullptr && i < n; node = node->next, ++i) {
            cells_[i].box = node->box;
            cells_[i].boxExtra = node->tag;
        }
        c_.sizes = sizes_;
        c_.gaps = gaps_;
        c_.shapes = shapes_;
        c_.cells = cells_.data();
        c_.marks = marks_.data();
        c_.bestPath = best_.data();
        c_.path = path_.data();
        c_.colonSegment = -1;
        c_.page = page.image();
        c_.list = page.list();
        c_.line = page.line();
        c_.readingDirection = static_cast<std::uint32_t>(readingDirection);
        c_.orientation = static_cast<std::uint32_t>(orientation);
        c_.charsetFlags = 0xD0;
        c_.verticalReading = (readingDirection == 1 || readingDirection == 3) && orientation == 0;
        c_.build = &kJocrLatticeBuild;
    }
    JocrLineContext* operator->() { return &c_; }
    JocrLineContext* get() { return &c_; }

    // A path of (first segment, span) entries, every cell read and on the path.
    void UsePath(const std::vector<std::pair<int, int>>& entries, float charSize) {
        c_.charSize = charSize;
        c_.pathLength = 0;
        for (auto [first, span] : entries) {
            const int cell = CellIndex(&c_, first, span);
            SegCellEnsureClassified(&c_, cell, static_cast<int>(charSize), SEG_MARK_ON_PATH);
            c_.path[c_.pathLength++] = static_cast<std::int16_t>(cell);
        }
    }
    // Every segment a cell of its own.
    void UseSingles(float charSize) {
        std::vector<std::pair<int, int>> entries;
        for (int k = 0; k < c_.segCount; ++k)
            entries.emplace_back(k, 1);
        UsePath(entries, charSize);
    }
    std::vector<std::pair<int, int>> Entries() const {
        std::vector<std::pair<int, int>> out;
        for (int k = 0; k < c_.pathLength; ++k)
            out.emplace_back(CellFirst(&c_, c_.path[k]), CellSpan(&c_, c_.path[k]));
        return out;
    }
    std::vector<EngineCharCode> Codes() const {
        std::vector<EngineCharCode> out;
        for (int k = 0; k < c_.pathLength; ++k)
            out.push_back(PathCode(&c_, k));
        return out;
    }

  private:
    JocrLineContext c_{};
    SegSize sizes_[kSegMaxSegments]{};
    std::int16_t gaps_[kSegMaxSegments]{};
    std::uint16_t shapes_[kSegMaxSegments]{};
    std::vector<SegmentCell> cells_;
    std::vector<std::uint16_t> marks_;
    std::vector<std::int16_t> best_;
    std::vector<std::int16_t> path_;
};

}  // namespace ocr::jatest
