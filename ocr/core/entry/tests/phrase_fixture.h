// Drawn text for the phrase entries: letters as ink blocks on a test page and a line recogniser that
// names a line's character nodes by the drawn text.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "ocrcore/engine_entry.h"
#include "ocrcore/engine_services.h"
#include "ocrcore/node_tree.h"
#include "ocrcore/ocr_image.h"
#include "ocrcore/recog_records.h"
#include "test_pages.h"

namespace ocr::testing {

// Letters 14 x 20 on a baseline, 4 apart; a space is 12 more.
struct Drawn {
    std::u16string text;
    std::vector<int> left;  // per character of the text, spaces included
};

inline Drawn DrawText(TestPage& page, int x, int baseline, const std::u16string& text) {
    Drawn d{text, {}};
    for (char16_t c : text) {
        d.left.push_back(x);
        if (c == u' ') {
            x += 12;
            continue;
        }
        page.Ink(x, baseline - 19, x + 13, baseline);
        x += 18;
    }
    return d;
}

inline std::u16string gLetters;  // the non-space characters of the drawn text, in order
// Per drawn line, its baseline and its letters; when set, lines are named by the one they cover.
inline std::vector<std::pair<int, std::u16string>> gLineTexts;

// A recogniser that names the line's character nodes by the drawn text and puts a space record across
// every gap wider than 10 pixels.
inline std::int32_t NamedLineChars(OcrNodeList*, OcrNode* line, OcrModeMask, OcrCharResult* records,
                                   std::uint32_t capacity, OcrImage image) {
    const int h = image.header->biHeight;
    std::uint32_t n = 0;
    std::size_t k = 0;
    const OcrNode* prev = nullptr;
    const std::u16string* letters = &gLetters;
    const OcrImageFrame frame = OcrLineImageFrame();
    const int top = frame.top + (h - 1 - line->box.top) / frame.scale;
    const int bottom = frame.top + (h - 1 - line->box.bottom) / frame.scale;
    for (const auto& [baseline, text] : gLineTexts)
        if (top <= baseline && baseline <= bottom) letters = &text;
    for (const OcrNode* c = line->firstChild; c != nullptr && n + 2 < capacity; c = c->next, ++k) {
        if (prev != nullptr && c->box.left - prev->box.right > 10) {
            OcrCharResult space{
                prev->box.right + 1, h - 1 - c->box.top, c->box.left - 1, h - 1 - c->box.bottom, 1, {}};
            space.candidates[0] = u' ';
            records[n++] = space;
        }
        OcrCharResult r{c->box.left, h - 1 - c->box.top, c->box.right, h - 1 - c->box.bottom, 1, {}};
        r.candidates[0] = k < letters->size() ? (*letters)[k] : u'?';
        records[n++] = r;
        prev = c;
    }
    records[n] = OcrCharResult{-1, -1, -1, -1, 0xFFFF, {}};
    return 0;
}

struct PhraseRecord {
    int x0, y0, x1, y1;
    std::u16string text;
};

inline std::vector<PhraseRecord> Records(const std::vector<std::uint16_t>& out) {
    std::vector<PhraseRecord> records;
    std::size_t at = 0;
    while (at + 5 < out.size() && out[at] != 0xFFFE) {
        PhraseRecord r{out[at], out[at + 1], out[at + 2], out[at + 3], {}};
        at += 4;
        while (at < out.size() && out[at] != 0)
            r.text += static_cast<char16_t>(out[at++]);
        at += 2;  // the 0 and 0xFFFF
        records.push_back(r);
    }
    return records;
}

}  // namespace ocr::testing
