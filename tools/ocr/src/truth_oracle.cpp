// The truth oracle of the page and phrase commands.
#include "truth_oracle.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "ocrcharrec/charrec_services.h"
#include "ocrcore/engine_services.h"
#include "platform/utf8.h"

namespace ocrtool {

namespace {

std::vector<TruthGlyph> gGlyphs;

struct Box {
    int left, top, right, bottom;
};

long Area(const Box& b) {
    return static_cast<long>(b.right - b.left + 1) * (b.bottom - b.top + 1);
}

long Overlap(const Box& a, const Box& b) {
    const int w = std::min(a.right, b.right) - std::max(a.left, b.left) + 1;
    const int h = std::min(a.bottom, b.bottom) - std::max(a.top, b.top) + 1;
    return w > 0 && h > 0 ? static_cast<long>(w) * h : 0;
}

// A character node's box in the caller's picture: the image's frame there and its scale.
Box PictureBox(const ocr::OcrNode* c, ocr::OcrImage image, ocr::OcrImageFrame frame) {
    const int width = image.header->biWidth;
    const int height = image.header->biHeight;
    ocr::PackedRect r = c->box;
    if (c->orient == 1)
        ocr::deRotationRECT(&r, 1, static_cast<std::int16_t>(height), static_cast<std::int16_t>(width));
    const int s = frame.scale > 0 ? frame.scale : 1;
    return Box{frame.left + r.left / s, frame.top + (height - 1 - r.top) / s, frame.left + r.right / s,
               frame.top + (height - 1 - r.bottom) / s};
}

ocr::OcrCharResult ImageRecord(const Box& b, std::uint16_t code, ocr::OcrImageFrame frame) {
    const int s = frame.scale > 0 ? frame.scale : 1;
    ocr::OcrCharResult r{(b.left - frame.left) * s,
                         (b.top - frame.top) * s,
                         (b.right - frame.left) * s,
                         (b.bottom - frame.top) * s,
                         1,
                         {}};
    r.candidates[0] = code;
    return r;
}

std::int32_t OracleLineChars(ocr::OcrNodeList*, ocr::OcrNode* line, ocr::OcrModeMask,
                             ocr::OcrCharResult* records, std::uint32_t capacity, ocr::OcrImage image) {
    if (ocr::OcrTakeCancel()) return -6;
    if (records == nullptr || capacity < 1 || line == nullptr || image.header == nullptr) return -1;
    const ocr::OcrImageFrame frame = ocr::OcrLineImageFrame();
    std::vector<std::size_t> hits;
    for (const ocr::OcrNode* c = line->firstChild; c != nullptr; c = c->next) {
        const Box node = PictureBox(c, image, frame);
        for (std::size_t g = 0; g < gGlyphs.size(); ++g) {
            const TruthGlyph& t = gGlyphs[g];
            const Box truth{t.left, t.top, t.right, t.bottom};
            const long shared = Overlap(node, truth);
            if (shared > 0 && 10 * shared >= 3 * std::min(Area(node), Area(truth))) hits.push_back(g);
        }
    }
    std::sort(hits.begin(), hits.end());
    hits.erase(std::unique(hits.begin(), hits.end()), hits.end());
    std::uint32_t n = 0;
    for (std::size_t k = 0; k < hits.size() && n + 1 < capacity; ++k) {
        const TruthGlyph& t = gGlyphs[hits[k]];
        if (k > 0) {
            const TruthGlyph& p = gGlyphs[hits[k - 1]];
            if ((p.word != t.word || p.line != t.line) && n + 2 < capacity) {
                const Box gap{std::min(p.right + 1, t.left - 1), std::min(p.top, t.top),
                              std::max(p.right + 1, t.left - 1), std::max(p.bottom, t.bottom)};
                records[n++] = ImageRecord(gap, 0x20, frame);
            }
        }
        records[n++] = ImageRecord(Box{t.left, t.top, t.right, t.bottom}, t.code, frame);
    }
    records[n] = ocr::OcrCharResult{-1, -1, -1, -1, 0xFFFF, {}};
    return 0;
}

// Character recognition's line reading with the line driver's reading of a line's characters answered
// from the truth.
class OracleLineReading final : public ocr::CharrecLineReading {
  public:
    std::int32_t OcrRecogLineChars(ocr::OcrNodeList* tree, ocr::OcrNode* line, ocr::OcrModeMask mode,
                                   ocr::OcrCharResult* records, std::uint32_t capacity,
                                   ocr::OcrImage image) const override {
        return OracleLineChars(tree, line, mode, records, capacity, image);
    }
};

}  // namespace

std::uint16_t FirstUtf16(const std::string& text) {
    if (text.empty()) return 0;
    const auto b0 = static_cast<unsigned char>(text[0]);
    if (b0 < 0x80) return b0;
    auto more = [&](std::size_t i) {
        return i < text.size() ? static_cast<unsigned char>(text[i]) & 0x3F : 0;
    };
    if ((b0 & 0xE0) == 0xC0) return static_cast<std::uint16_t>(((b0 & 0x1F) << 6) | more(1));
    if ((b0 & 0xF0) == 0xE0)
        return static_cast<std::uint16_t>(((b0 & 0x0F) << 12) | (more(1) << 6) | more(2));
    return 0xFFFD;
}

void AppendUtf8(std::string& out, std::uint16_t code) {
    platform::appendUtf8(out, code);
}

std::vector<TruthGlyph> ReadTruthGlyphs(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::vector<TruthGlyph> glyphs;
    std::string row;
    while (std::getline(in, row)) {
        std::vector<std::string> cells;
        std::stringstream ss(row);
        std::string cell;
        while (std::getline(ss, cell, '\t'))
            cells.push_back(cell);
        if (cells.size() < 12 || cells[0] != "6") continue;
        try {
            TruthGlyph g;
            g.block = std::stoi(cells[2]);
            g.paragraph = std::stoi(cells[3]);
            g.line = std::stoi(cells[4]);
            g.word = std::stoi(cells[5]);
            g.left = std::stoi(cells[6]);
            g.top = std::stoi(cells[7]);
            g.right = g.left + std::stoi(cells[8]) - 1;
            g.bottom = g.top + std::stoi(cells[9]) - 1;
            g.code = FirstUtf16(cells[11]);
            glyphs.push_back(g);
        } catch (const std::exception&) {
            throw std::runtime_error("malformed glyph row in " + path);
        }
    }
    return glyphs;
}

void InstallTruthOracle(std::vector<TruthGlyph> glyphs) {
    gGlyphs = std::move(glyphs);
    static const OracleLineReading kOracle;
    ocr::OcrUseLineReading(&kOracle);
}

}  // namespace ocrtool
