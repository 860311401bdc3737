// Blocks read as noise: the judgement on a block's reading and the whitening of its region.
#include "page_noise.h"

#include <algorithm>

#include "ocrcore/page_recog.h"

namespace ocr {

namespace {

// A block whose characters are all marks (punctuation, symbols), or marks more often than letters or
// digits with at least this many marks, reads as noise: halftone dots read as ".", ":", "+", "@", "#".
constexpr int kNoiseMinMarks = 4;
// A block whose characters cover less than this share of its ink (1 in 4) reads as noise: the line
// recogniser found nothing in most of it.
constexpr int kNoiseInkShareDivisor = 4;
// A line reads weakly when fewer than this many of its characters are letters or digits, or when they are
// no more than its marks. A line of a noise block that reads more than weakly is kept (a caption over a
// photograph); a weakly read line of a text block amid ink that no text line reads is noise (a fragment of
// a photograph that the analysis gave to the column beside it).
constexpr int kKeepLineMinLetters = 2;
// A line's surroundings: its box grown on every side by its thickness (its height, or a vertical line's
// width) times this.
constexpr int kLineSurroundThicknesses = 1;
// A weakly read line is noise when, of the ink around it, less than a share 1 / kNoiseInkShareDivisor
// lies under the characters of lines that read as text, and the ink fills at least a share
// 1 / kNoiseDenseInkDivisor of its surroundings (a halftone or a drawing, not a rule or a frame's edge).
constexpr int kNoiseDenseInkDivisor = 8;
constexpr std::uint16_t kUnknownCharacter = 0xFFFD;

bool IsSpace(std::uint16_t c) {
    return c == 0x20 || c == 0x3000 || c == 0xA0;
}

// Letters and digits of every script the engines read; everything else (ASCII and Latin-1 punctuation
// and symbols, the general punctuation, symbol and drawing blocks, CJK and full-width punctuation) is a
// mark.
bool IsLetterOrDigit(std::uint16_t c) {
    if (c < 0x80) return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (c < 0xC0) return c == 0xAA || c == 0xB5 || c == 0xBA;
    if (c == 0xD7 || c == 0xF7) return false;
    if (c < 0x2000) return true;
    if (c < 0x3040) return false;
    if (c < 0xFF00) return true;
    return (c >= 0xFF10 && c <= 0xFF19) || (c >= 0xFF21 && c <= 0xFF3A) || (c >= 0xFF41 && c <= 0xFF5A) ||
           (c >= 0xFF66 && c <= 0xFF9F);
}

bool IsCharacter(const OcrCharResult& r) {
    return static_cast<std::int16_t>(r.count) > 0 && !IsSpace(r.candidates[0]);
}

bool IsLineEnd(const OcrCharResult& r) {
    return static_cast<std::int16_t>(r.count) < 0;
}

bool ReadsWeakly(int letters, int marks) {
    return letters < kKeepLineMinLetters || letters <= marks;
}

bool Inside(ImageRect r, int x, int y) {
    return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
}

ImageRect Clip(ImageRect r, ImageRect to) {
    return ImageRect{std::max(r.left, to.left), std::max(r.top, to.top), std::min(r.right, to.right),
                     std::min(r.bottom, to.bottom)};
}

bool Empty(ImageRect r) {
    return r.right < r.left || r.bottom < r.top;
}

// The analysed page as rows from the top: whether a pixel is ink, and whitening one.
struct PageBits {
    OcrImage page;
    int width = 0, height = 0;
    std::int64_t stride = 0;

    explicit PageBits(OcrImage p) : page(p) {
        if (p.header == nullptr || p.bits == nullptr || p.header->biBitCount != 1) return;
        width = p.header->biWidth;
        height = std::abs(p.header->biHeight);
        stride = DibStride(width, 1);
    }
    std::uint8_t* Row(int y) const { return page.bits + static_cast<std::int64_t>(height - 1 - y) * stride; }
    bool Ink(int x, int y) const { return (Row(y)[x >> 3] & (0x80 >> (x & 7))) == 0; }
    void Whiten(int x, int y) const { Row(y)[x >> 3] |= static_cast<std::uint8_t>(0x80 >> (x & 7)); }
    ImageRect Bounds() const { return ImageRect{0, 0, width - 1, height - 1}; }
};

// Whether a pixel of the block's rectangle belongs to the block's own image: not under one of its erase
// masks unless a keep mask gives it back (mask rectangles in the block's frame).
bool InBlockImage(const BlockReading& reading, int x, int y) {
    const int bx = x - reading.entry.left, by = y - reading.entry.top;
    bool erased = false;
    for (const DaMaskRect& m : reading.masks) {
        const bool in = bx >= m.left && bx <= m.right && by >= m.top && by <= m.bottom;
        if (!in) continue;
        if (m.kind == 1) return true;
        erased = true;
    }
    return !erased;
}

}  // namespace

ImageRect BlockRect(const DaBlockEntry& block) {
    return ImageRect{block.left, block.top, block.right, block.bottom};
}

bool RectsMeet(ImageRect a, ImageRect b) {
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

BlockNoise JudgeBlockReading(const BlockReading& reading, OcrImage page) {
    BlockNoise result;
    const PageBits bits(page);
    if (bits.width == 0) return result;
    const ImageRect rect = Clip(BlockRect(reading.entry), bits.Bounds());
    if (Empty(rect)) return result;
    // Nothing read at all: the region holds no text the recogniser can see.
    if (reading.status < 0 || reading.records.empty()) {
        result.noise = reading.status == -4;
        return result;
    }
    int letters = 0, marks = 0, lineLetters = 0, lineChars = 0;
    const int w = rect.right + 1 - rect.left;
    std::vector<std::uint8_t> covered(static_cast<std::size_t>(w) * (rect.bottom + 1 - rect.top), 0);
    std::vector<ImageRect> textLines;
    for (const OcrCharResult& r : reading.records) {
        if (IsLineEnd(r)) {
            if (!ReadsWeakly(lineLetters, lineChars - lineLetters))
                textLines.push_back(ImageRect{r.left, r.top, r.right, r.bottom});
            lineLetters = lineChars = 0;
            continue;
        }
        if (!IsCharacter(r)) continue;
        // A character whose code the reader does not give is neither a letter nor a mark; its box counts.
        if (r.candidates[0] != kUnknownCharacter) {
            const bool letter = IsLetterOrDigit(r.candidates[0]);
            (letter ? letters : marks) += 1;
            lineLetters += letter ? 1 : 0;
            ++lineChars;
        }
        const ImageRect box = Clip(ImageRect{r.left, r.top, r.right, r.bottom}, rect);
        for (int y = box.top; y <= box.bottom; ++y)
            std::fill_n(
                covered.begin() + static_cast<std::ptrdiff_t>(y - rect.top) * w + (box.left - rect.left),
                std::max(0, box.right + 1 - box.left), std::uint8_t{1});
    }
    long ink = 0, inkRead = 0;
    for (int y = rect.top; y <= rect.bottom; ++y)
        for (int x = rect.left; x <= rect.right; ++x) {
            if (!bits.Ink(x, y) || !InBlockImage(reading, x, y)) continue;
            ++ink;
            inkRead += covered[static_cast<std::size_t>(y - rect.top) * w + (x - rect.left)];
        }
    // Marks alone, or many more marks than letters: a block of text holds words.
    const bool marksMostly = (marks > 0 && letters == 0) || (marks >= kNoiseMinMarks && marks > letters);
    const bool littleRead = ink > 0 && inkRead * kNoiseInkShareDivisor < ink;
    result.noise = marksMostly || littleRead;
    if (result.noise) result.keep = textLines;
    return result;
}

namespace {

// One line of a block's reading: its character records from `first` up to its line end at `end`, their
// letters and marks, and the line's box.
struct LineSpan {
    std::size_t first = 0, end = 0;
    int letters = 0, marks = 0;
    ImageRect box{};
};

std::vector<LineSpan> LinesOf(const BlockReading& reading) {
    std::vector<LineSpan> lines;
    LineSpan line;
    for (std::size_t i = 0; i < reading.records.size(); ++i) {
        const OcrCharResult& r = reading.records[i];
        if (IsLineEnd(r)) {
            line.end = i;
            line.box = ImageRect{r.left, r.top, r.right, r.bottom};
            lines.push_back(line);
            line = LineSpan{};
            line.first = i + 1;
            if (static_cast<std::uint16_t>(r.count) == kListEnd) break;
            continue;
        }
        if (!IsCharacter(r) || r.candidates[0] == kUnknownCharacter) continue;
        (IsLetterOrDigit(r.candidates[0]) ? line.letters : line.marks) += 1;
    }
    return lines;
}

}  // namespace

std::vector<std::vector<bool>> JudgeLineReadings(const std::vector<BlockReading>& readings,
                                                 const std::vector<bool>& skip, OcrImage page) {
    std::vector<std::vector<bool>> noise(readings.size());
    const PageBits bits(page);
    if (bits.width == 0) return noise;
    // The characters of the lines that read as text, on the whole page.
    std::vector<std::vector<LineSpan>> lines(readings.size());
    std::vector<ImageRect> textCharacters;
    for (std::size_t k = 0; k < readings.size(); ++k) {
        if (skip[k] || readings[k].status < 0) continue;
        lines[k] = LinesOf(readings[k]);
        for (const LineSpan& l : lines[k]) {
            if (ReadsWeakly(l.letters, l.marks)) continue;
            for (std::size_t i = l.first; i < l.end; ++i)
                if (IsCharacter(readings[k].records[i])) {
                    const OcrCharResult& r = readings[k].records[i];
                    textCharacters.push_back(ImageRect{r.left, r.top, r.right, r.bottom});
                }
        }
    }
    for (std::size_t k = 0; k < readings.size(); ++k) {
        noise[k].assign(lines[k].size(), false);
        for (std::size_t n = 0; n < lines[k].size(); ++n) {
            const LineSpan& l = lines[k][n];
            if (!ReadsWeakly(l.letters, l.marks) || Empty(l.box)) continue;
            const int grow = kLineSurroundThicknesses *
                             std::max(1, std::min(l.box.right - l.box.left, l.box.bottom - l.box.top) + 1);
            const ImageRect around =
                Clip(ImageRect{l.box.left - grow, l.box.top - grow, l.box.right + grow, l.box.bottom + grow},
                     bits.Bounds());
            if (Empty(around)) continue;
            const int w = around.right + 1 - around.left;
            std::vector<std::uint8_t> covered(static_cast<std::size_t>(w) * (around.bottom + 1 - around.top),
                                              0);
            for (const ImageRect& c : textCharacters) {
                const ImageRect box = Clip(c, around);
                for (int y = box.top; y <= box.bottom; ++y)
                    std::fill_n(covered.begin() + static_cast<std::ptrdiff_t>(y - around.top) * w +
                                    (box.left - around.left),
                                std::max(0, box.right + 1 - box.left), std::uint8_t{1});
            }
            long area = 0, ink = 0, inkRead = 0;
            for (int y = around.top; y <= around.bottom; ++y)
                for (int x = around.left; x <= around.right; ++x) {
                    if (Inside(l.box, x, y)) continue;
                    ++area;
                    if (!bits.Ink(x, y)) continue;
                    ++ink;
                    inkRead += covered[static_cast<std::size_t>(y - around.top) * w + (x - around.left)];
                }
            noise[k][n] =
                ink > 0 && inkRead * kNoiseInkShareDivisor < ink && ink * kNoiseDenseInkDivisor >= area;
        }
    }
    return noise;
}

bool DropLines(BlockReading* reading, const std::vector<bool>& noise) {
    if (std::find(noise.begin(), noise.end(), true) == noise.end()) return true;
    const std::vector<LineSpan> lines = LinesOf(*reading);
    std::vector<OcrCharResult> kept;
    for (std::size_t n = 0; n < lines.size(); ++n) {
        if (n < noise.size() && noise[n]) continue;
        kept.insert(kept.end(), reading->records.begin() + static_cast<std::ptrdiff_t>(lines[n].first),
                    reading->records.begin() + static_cast<std::ptrdiff_t>(lines[n].end) + 1);
        kept.back().count = kLineEnd;
    }
    if (kept.empty()) return false;
    kept.back().count = kListEnd;
    reading->records = std::move(kept);
    return true;
}

void WhitenPageRegion(OcrImage page, ImageRect region, const std::vector<ImageRect>& spare) {
    const PageBits bits(page);
    if (bits.width == 0) return;
    const ImageRect rect = Clip(region, bits.Bounds());
    if (Empty(rect)) return;
    std::vector<ImageRect> near;
    for (const ImageRect& s : spare)
        if (RectsMeet(s, rect)) near.push_back(s);
    for (int y = rect.top; y <= rect.bottom; ++y)
        for (int x = rect.left; x <= rect.right; ++x) {
            bool spared = false;
            for (const ImageRect& s : near)
                spared = spared || Inside(s, x, y);
            if (!spared) bits.Whiten(x, y);
        }
}

void AppendNoiseMasks(DaBlockEntry* block, const std::vector<DaMaskRect>& own,
                      const std::vector<ImageRect>& noise, const std::vector<ImageRect>& kept,
                      std::vector<DaMaskRect>* masks) {
    const ImageRect rect = BlockRect(*block);
    const auto first = masks->size();
    masks->insert(masks->end(), own.begin(), own.end());
    auto add = [&](ImageRect r, std::uint16_t kind) {
        if (!RectsMeet(r, rect)) return;
        const ImageRect c = Clip(r, rect);
        masks->push_back(DaMaskRect{static_cast<std::int16_t>(c.left - rect.left),
                                    static_cast<std::int16_t>(c.top - rect.top),
                                    static_cast<std::int16_t>(c.right - rect.left),
                                    static_cast<std::int16_t>(c.bottom - rect.top), kind});
    };
    bool whitened = false;
    for (const ImageRect& n : noise) {
        whitened = whitened || RectsMeet(n, rect);
        add(n, 0);
    }
    if (whitened)
        for (const ImageRect& k : kept)
            add(k, 1);
    block->firstMask = static_cast<std::int16_t>(first);
    block->endMask = static_cast<std::int16_t>(masks->size());
}

}  // namespace ocr
