// A line laid out from a table for the rule passes: per block its box (y up), its stroke count and the
// recogniser's reading; per run of blocks the reading the recogniser hook gives when a pass recognises the
// run (the line's recognition cache answers it, so no ink is read). Runs without an answer read as an
// unknown character. Compiles against the build the including test selects.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "lines/segment.h"

namespace hwrtest::HWR_BUILD_NS {

namespace k = hwr::HWR_BUILD_NS;
using hwr::TreeRect;

inline constexpr uint16_t kUnknown = 0x9B31;

struct BlockSpec {
    TreeRect box;  // left, top, right, bottom
    std::vector<uint16_t> codes;
    int strokes = 1;
    std::vector<uint16_t> scores = {};
};

class PathFixture {
  public:
    explicit PathFixture(const std::vector<BlockSpec>& blocks, int charSize = 100, bool vertical = false)
        : vertical_(vertical),
          state_(new k::EngineState{}),
          area_(new k::LineWorkArea{}),
          nodes_(new hwr::bListNode[400]) {
        handle_.pPrivate = state_.get();
        hwr::bListConstructor(nodes_, &tree_, 400, 400, 0);
        rec.handle = &handle_;
        rec.blocks = area_->blocks;
        rec.blockStatus = area_->blockStatus;
        rec.linePath = area_->linePath;
        rec.dpMatrix = area_->dpMatrix;
        rec.bestPaths = area_->bestPaths;
        rec.pathScratch = area_->pathScratch;
        rec.recogOut = &area_->recogOut;
        rec.recogCache = area_->recogCache;
        rec.blockRanges = area_->blockRanges;
        rec.backupBlocks = area_->backupBlocks;
        rec.tree = &tree_;
        rec.maxBlocks = k::kMaxBlocks;
        rec.charSize = static_cast<int16_t>(charSize);
        rec.maxY = 2000;
        rec.lineCount = 1;
        rec.recogType = HWR_TYPE_CHINESE;

        TreeRect all = k::EmptyBounds();
        for (const BlockSpec& b : blocks)
            hwr::JoinBounds(all, b.box);
        hwr::bListNode* group = hwr::RequestGroup(&tree_, nullptr, nullptr, all);
        group->key = ((vertical ? hwr::kVerticalGroup : hwr::kHorizontalGroup) << 16) | charSize;
        rec.line = hwr::RequestLine(&tree_, group, nullptr, nullptr, all);
        hwr::bListNode* prevChar = nullptr;
        int key = 0;
        for (const BlockSpec& b : blocks) {
            hwr::bListNode* c = hwr::RequestCharacter(&tree_, rec.line, prevChar, nullptr, b.box);
            hwr::bListNode* prevStroke = nullptr;
            firstStroke_.push_back(key);
            strokeCounts_.push_back(b.strokes);
            for (int s = 0; s < b.strokes; ++s, ++key) {
                prevStroke = hwr::RequestStroke(&tree_, c, prevStroke, nullptr, b.box);
                prevStroke->key = static_cast<uint32_t>(key);
                // Input frame (y down): the stroke runs from the box's top left to its bottom right.
                rects_.push_back({b.box.left, rec.maxY - b.box.top, b.box.right, rec.maxY - b.box.bottom});
                points_.push_back({b.box.left, static_cast<int16_t>(rec.maxY - b.box.top)});
                points_.push_back({b.box.right, static_cast<int16_t>(rec.maxY - b.box.bottom)});
                points_.push_back({-1, -1});
                ends_.push_back(static_cast<int32_t>(points_.size()));
            }
            prevChar = c;
        }
        rec.strokeCount = static_cast<int16_t>(key);
        rec.strokeRect = reinterpret_cast<int32_t(*)[4]>(rects_.data());
        rec.strokeEnd = ends_.data();
        rec.points = points_.data();
        rec.blockCount = static_cast<int16_t>(blocks.size());

        const int n = static_cast<int>(blocks.size());
        for (int b = 0; b < n; ++b) {
            k::BlockEntry& e = rec.blocks[0][b];
            set_reading(e, blocks[b].codes, blocks[b].scores);
            e.left = blocks[b].box.left;
            e.top = blocks[b].box.top;
            e.right = blocks[b].box.right;
            e.bottom = blocks[b].box.bottom;
            rec.blockStatus[0][b] = 2;
        }
        // Every longer run answers as unknown until a row gives it a reading.
        for (int b = 0; b < n; ++b)
            for (int len = 1; len <= k::kMergeRows && b + len <= n; ++len)
                answer(b, len, {kUnknown}, {900});
        k::LinePath& p = rec.linePath[0];
        p.count = static_cast<int16_t>(n);
        for (int b = 0; b < n; ++b) {
            p.indices[b] = static_cast<int16_t>(b);
            p.choices[b] = 0;
        }
    }
    ~PathFixture() { hwr::bListDestructor(&tree_); }
    PathFixture(const PathFixture&) = delete;
    PathFixture& operator=(const PathFixture&) = delete;

    // The recogniser's reading of blocks first .. first + n - 1 taken as one character.
    void answer(int first, int n, const std::vector<uint16_t>& codes, std::vector<uint16_t> scores = {}) {
        k::RecogCacheEntry e{};
        e.firstStroke = static_cast<int16_t>(firstStroke_[first]);
        int strokes = 0;
        TreeRect box = k::EmptyBounds();
        for (int b = first; b < first + n; ++b) {
            strokes += strokeCounts_[b];
            hwr::JoinBounds(box, rec.blocks[0][b].rect());
        }
        e.strokeCount = static_cast<int16_t>(strokes);
        if (vertical_) {
            // A vertical line's reading comes back turned into the line's frame: store it turned back.
            const int h = rec.maxY - 1;
            box = {box.bottom, static_cast<int16_t>(h - box.left), box.top,
                   static_cast<int16_t>(h - box.right)};
        }
        e.left = box.left;
        e.top = box.top;
        e.right = box.right;
        e.bottom = box.bottom;
        e.candCount = static_cast<int16_t>(codes.size());
        for (size_t i = 0; i < codes.size() && i < 10; ++i) {
            e.candCode[i] = codes[i];
            e.candScore[i] = i < scores.size() ? scores[i] : static_cast<uint16_t>(300 + 50 * i);
        }
        for (int i = 0; i < rec.cacheCount; ++i)
            if (rec.recogCache[i].firstStroke == e.firstStroke &&
                rec.recogCache[i].strokeCount == e.strokeCount) {
                rec.recogCache[i] = e;
                return;
            }
        rec.recogCache[rec.cacheCount++] = e;
    }

    // The composition table of the data file (records of left part, right part, whole character, sorted).
    void compositions(std::vector<uint16_t> records) {
        comps_ = std::move(records);
        state_->rad2MergeCode = {reinterpret_cast<const uint8_t*>(comps_.data()),
                                 static_cast<uint32_t>(comps_.size() * 2)};
    }

    // A recognised block-matrix entry for blocks first .. first + n - 1, its box their union.
    void entry(int first, int n, const std::vector<uint16_t>& codes, std::vector<uint16_t> scores = {},
               int cost = -1) {
        const int r = (n - 1) * k::kMaxBlocks + first;
        k::BlockEntry& e = k::entry_at(rec, r);
        TreeRect u = k::EmptyBounds();
        for (int b = first; b < first + n; ++b)
            hwr::JoinBounds(u, rec.blocks[0][b].rect());
        e.left = u.left;
        e.top = u.top;
        e.right = u.right;
        e.bottom = u.bottom;
        set_reading(e, codes, scores);
        if (cost >= 0) e.cost = cost;
        rec.blockStatus[n - 1][first] = 2;
    }

    // The best path as block-matrix indexes, each with choice 0.
    void set_path(const std::vector<int>& indices) {
        k::LinePath& p = rec.linePath[0];
        p.count = static_cast<int16_t>(indices.size());
        for (size_t i = 0; i < indices.size(); ++i) {
            p.indices[i] = static_cast<int16_t>(indices[i]);
            p.choices[i] = 0;
        }
    }

    void choose(int pos, int choice) { rec.linePath[0].choices[pos] = static_cast<int16_t>(choice); }

    k::EngineState& state() { return *state_; }

    std::u16string path() {
        std::u16string out;
        for (int i = 0; i < rec.linePath[0].count; ++i) {
            const int choice = rec.linePath[0].choices[i];
            out.push_back(
                static_cast<char16_t>(k::entry_at(rec, rec.linePath[0].indices[i]).candCode[choice]));
        }
        return out;
    }

    k::LineParam rec{};

  private:
    static void set_reading(k::BlockEntry& e, const std::vector<uint16_t>& codes,
                            const std::vector<uint16_t>& scores) {
        e.candCount = static_cast<uint16_t>(codes.size());
        for (size_t i = 0; i < codes.size() && i < 10; ++i) {
            e.candCode[i] = codes[i];
            e.candScore[i] = i < scores.size() ? scores[i] : static_cast<uint16_t>(300 + 50 * i);
        }
        e.cost = e.candScore[0];
    }

    bool vertical_;
    HWRData handle_{};
    std::unique_ptr<k::EngineState> state_;
    std::unique_ptr<k::LineWorkArea> area_;
    hwr::bListNode* nodes_;
    hwr::bList tree_{};
    std::vector<std::array<int32_t, 4>> rects_;
    std::vector<point_type> points_;
    std::vector<int32_t> ends_;
    std::vector<int> firstStroke_, strokeCounts_;
    std::vector<uint16_t> comps_;
};

// A box of a horizontal line: x from left, width w, height h, bottom at `bottom`.
inline TreeRect box(int left, int w, int h, int bottom = 100) {
    return {static_cast<int16_t>(left), static_cast<int16_t>(bottom + h - 1),
            static_cast<int16_t>(left + w - 1), static_cast<int16_t>(bottom)};
}

}  // namespace hwrtest::HWR_BUILD_NS
