// A Chinese line for lattice tests: a node pool with one group and one line of segment boxes over a blank
// 1-bit page, and a scripted cell reader that answers each cell by its box (left and right edges), so
// that a test decides what every cell of the lattice reads.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "ocrcjkline/cocr_line.h"
#include "ocrcjkline/ko_line.h"
#include "ocrcore/node_tree.h"
#include "ocrcore/ocr_image.h"

namespace ocr::cjktest {

struct Cand {
    EngineCharCode code;
    std::uint16_t distance;
};

// What cells read: by (left, right) of the cell's box; an unscripted cell reads nothing.
class Script {
  public:
    static Script& Get() {
        static Script s;
        return s;
    }
    void Clear() {
        readings_.clear();
        reads_ = 0;
    }
    void Set(int left, int right, std::vector<Cand> cands) { readings_[{left, right}] = std::move(cands); }
    int reads() const { return reads_; }
    // The classifier input of the last cell read.
    const CharBitmapDesc& lastDesc() const { return lastDesc_; }

    static int Reader(const CellReadRequest& r, CharCandidates* out) {
        Script& s = Get();
        ++s.reads_;
        s.lastDesc_ = r.desc;
        auto it = s.readings_.find({r.cellBox.left, r.cellBox.right});
        if (it == s.readings_.end()) return 0;
        *out = CharCandidates{};
        for (const Cand& c : it->second) {
            out->codes[out->count] = c.code;
            out->distances[out->count] = c.distance;
            ++out->count;
        }
        return 1;
    }

  private:
    std::map<std::pair<int, int>, std::vector<Cand>> readings_;
    int reads_ = 0;
    CharBitmapDesc lastDesc_{};
};

// Installs the scripted reader for the life of the object.
class ScriptedReader {
  public:
    ScriptedReader() {
        Script::Get().Clear();
        SetCocrCellReader(&Script::Reader);
        SetKocrCellReader(&Script::Reader);
    }
    ~ScriptedReader() {
        SetCocrCellReader(nullptr);
        SetKocrCellReader(nullptr);
        Script::Get().Clear();
    }
};

inline PackedRect Box(int left, int top, int right, int bottom) {
    return {static_cast<std::int16_t>(left), static_cast<std::int16_t>(top), static_cast<std::int16_t>(right),
            static_cast<std::int16_t>(bottom)};
}

class LinePage {
  public:
    explicit LinePage(int width = 2000, int height = 120, std::uint32_t capacity = 2048) : nodes_(capacity) {
        bListConstructor(nodes_.data(), &list_, capacity, capacity, 16);
        OcrImageCreate(&image_, width, height, 1, 300, 300);
        std::memset(image_.bits, 0xFF, static_cast<std::size_t>(DibStride(width, 1) * height));
        group_ = RequestGroup(&list_, nullptr, nullptr, Box(0, height - 1, width - 1, 0), 0);
        group_->weight = kGroupHorizontal;
        line_ = RequestLine(&list_, group_, nullptr, nullptr, PackedRect{}, 0);
    }
    ~LinePage() { OcrImageRelease(&image_); }
    LinePage(const LinePage&) = delete;
    LinePage& operator=(const LinePage&) = delete;

    OcrNodeList* list() { return &list_; }
    OcrNode* line() { return line_; }
    OcrImage image() const { return image_; }

    OcrNode* Add(PackedRect box) {
        OcrNode* last = line_->firstChild;
        while (last != nullptr && last->next != nullptr)
            last = last->next;
        OcrNode* c = RequestCharacter(&list_, line_, last, nullptr, box, 0);
        if (last == nullptr) {
            line_->box = box;
        } else {
            line_->box.left = std::min(line_->box.left, box.left);
            line_->box.right = std::max(line_->box.right, box.right);
            line_->box.top = std::max(line_->box.top, box.top);
            line_->box.bottom = std::min(line_->box.bottom, box.bottom);
        }
        return c;
    }
    // Ink over a box (rows from the bottom).
    void Paint(PackedRect box) {
        const std::int64_t stride = DibStride(image_.header->biWidth, 1);
        for (int y = box.bottom; y <= box.top; ++y)
            for (int x = box.left; x <= box.right; ++x)
                image_.bits[y * stride + (x >> 3)] &= static_cast<std::uint8_t>(~(0x80 >> (x & 7)));
    }
    std::vector<OcrNode*> Chars() const {
        std::vector<OcrNode*> out;
        for (OcrNode* n = line_->firstChild; n != nullptr; n = n->next)
            out.push_back(n);
        return out;
    }

  private:
    std::vector<OcrNode> nodes_;
    OcrNodeList list_{};
    OcrImage image_{};
    OcrNode* group_ = nullptr;
    OcrNode* line_ = nullptr;
};

// The context of a line as a recognizer sets it up, for running one step or pass at a time: segments
// measured by `collect`, cells read by `build`.
template <typename Context>
class BasicLattice {
  public:
    BasicLattice(LinePage& page, SegCollector collect, const LatticeBuild* build, int readingDirection,
                 int orientation) {
        c_.segCount = collect(page.line(), static_cast<std::uint32_t>(orientation), sizes_, gaps_, shapes_,
                              &c_.widthStat, &c_.heightStat, &c_.gapStat);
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
        c_.build = build;
    }
    Context* operator->() { return &c_; }
    Context* get() { return &c_; }

    // Puts a path of (first segment, span) entries in place, every cell read and marked as on the path.
    void UsePath(const std::vector<std::pair<int, int>>& entries, float charSize) {
        c_.charSize = charSize;
        c_.pathLength = 0;
        for (auto [first, span] : entries) {
            const int cell = CellIndex(&c_, first, span);
            SegCellEnsureClassified(&c_, cell, static_cast<int>(charSize), SEG_MARK_ON_PATH);
            c_.path[c_.pathLength++] = static_cast<std::int16_t>(cell);
        }
    }
    // (first segment, span) of every path entry.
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

  protected:
    Context c_{};

  private:
    SegSize sizes_[kSegMaxSegments]{};
    std::int16_t gaps_[kSegMaxSegments]{};
    std::uint16_t shapes_[kSegMaxSegments]{};
    std::vector<SegmentCell> cells_;
    std::vector<std::uint16_t> marks_;
    std::vector<std::int16_t> best_;
    std::vector<std::int16_t> path_;
};

// A Chinese line; korean: the Korean form of the lattice (its segment classes, statistics and cell
// classification).
class Lattice : public BasicLattice<CocrLineContext> {
  public:
    Lattice(LinePage& page, bool simplified, int readingDirection = 0, int orientation = 0,
            bool korean = false)
        : BasicLattice(page, korean ? kocr::SegCollectPrimitives : SegCollectPrimitives,
                       korean ? &kocr::kKocrLatticeBuild : &kCocrLatticeBuild, readingDirection,
                       orientation) {
        c_.charsetFlags = korean ? 0 : simplified ? 0x20 : 0x10;
        c_.simplified = korean ? 0 : simplified;
    }
};

}  // namespace ocr::cjktest
