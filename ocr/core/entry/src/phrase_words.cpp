// Character classes, the word cutter and the line finders of the phrase entries.
#include "ocrcore/phrase_words.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "ocrcore/engine_services.h"
#include "ocrcore/ocr_language.h"

namespace ocr {

namespace {

bool PhraseIsAsciiLetter(std::uint16_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsDigit(std::uint16_t c) {
    return c >= '0' && c <= '9';
}

std::uint16_t PhraseCodeOf(const OcrCharResult& r) {
    return r.candidates[0];
}

bool Holds(PackedRect b, int x, int y) {
    return b.left <= x && x <= b.right && b.bottom <= y && y <= b.top;
}

struct NodePoint {
    int x, y;
};

NodePoint InNodeFrame(const OcrNode* line, int x, int y, int height) {
    return line->orient == 1 ? NodePoint{y, x} : NodePoint{x, height - 1 - y};
}

int VerticalDistance(const OcrNode* c, int y) {
    return y > c->box.top ? y - c->box.top : c->box.bottom - y;
}

int FindLine(const OcrNodeList* tree, int x, int y, const foundation::tagBITMAPINFOHEADER* header,
             bool near) {
    if (tree == nullptr || header == nullptr) return -1;
    if (tree->firstGroup == nullptr) return -3;
    const int height = header->biHeight;
    int best = -3, bestDistance = 30000, index = -1;
    for (const OcrNode* g = tree->firstGroup; g != nullptr; g = g->next) {
        for (const OcrNode* line = g->firstChild; line != nullptr; line = line->next) {
            ++index;
            const NodePoint p = InNodeFrame(line, x, y, height);
            const int h = line->box.top - line->box.bottom + 1;
            PackedRect box = line->box;
            if (near) {
                box.left = static_cast<std::int16_t>(box.left - h);
                box.right = static_cast<std::int16_t>(box.right + h);
                box.top = static_cast<std::int16_t>(box.top + h);
                box.bottom = static_cast<std::int16_t>(box.bottom - h);
            }
            if (!Holds(box, p.x, p.y)) continue;
            const OcrNode* c = line->firstChild;
            int distance = 30000;
            if (c != nullptr) {
                if (Holds(c->box, p.x, p.y)) return index;
                while (c->next != nullptr && c->next->box.left <= p.x) {
                    c = c->next;
                    if (Holds(c->box, p.x, p.y)) return index;
                }
                const OcrNode* n = c->next;
                if (c->box.left <= p.x && p.x <= c->box.right) {
                    distance = VerticalDistance(c, p.y);
                } else if (!near) {
                    const OcrNode* pick = n != nullptr && n->box.right - p.x < p.x - c->box.left ? n : c;
                    distance = VerticalDistance(pick, p.y);
                } else {
                    const OcrNode* pick = n != nullptr && n->box.left - p.x < p.x - c->box.right ? n : c;
                    const int edge =
                        std::min(std::abs(p.x - pick->box.left), std::abs(p.x - pick->box.right));
                    distance = edge >= h ? 30000 : VerticalDistance(pick, p.y);
                }
            }
            if (distance < bestDistance) {
                bestDistance = distance;
                best = index;
            }
        }
    }
    return best;
}

}  // namespace

int IsWordLetter(std::uint16_t code, std::uint32_t language) {
    if (PhraseIsAsciiLetter(code)) return 1;
    const std::uint32_t e = OcrLanguage().UnicodeToEngineCode(code, language);
    if (language >= kOcrFrench && language <= kOcrGreek) {
        if (e >= 192 && e <= 255) return 1;
        if (language == kOcrGreek) return e == 162 || (e >= 184 && e <= 191 && e != 187 && e != 189);
        if (language == kOcrRussian) return e == 168 || e == 184;
        if (IsCentralEuropeanLanguage(language)) {
            switch (e) {
                case 138:
                case 140:
                case 141:
                case 142:
                case 143:
                case 154:
                case 156:
                case 157:
                case 158:
                case 159:
                case 163:
                case 165:
                case 170:
                case 175:
                case 179:
                case 181:
                case 185:
                case 186:
                case 188:
                case 190:
                case 191:
                    return 1;
                default:
                    return 0;
            }
        }
        return 0;
    }
    if (language == kOcrVietnamese)
        return (e >= 192 && e <= 253) || (e >= 258 && e <= 432) || (e >= 7840 && e <= 7929);
    if (language == kOcrArabic) return e >= 1548 && e <= 1642;
    return 0;
}

int IsCjkOrKana(std::uint16_t c) {
    static constexpr std::uint16_t kRadicals[] = {0x2E81, 0x2E84, 0x2E88, 0x2E8B, 0x2E8C, 0x2E97, 0x2EA7,
                                                  0x2EAA, 0x2EAE, 0x2EB3, 0x2EB6, 0x2EB7, 0x2EBB, 0x2ECA};
    if (c >= 0x3400 && c <= 0xFAFF) return 1;
    if (std::find(std::begin(kRadicals), std::end(kRadicals), c) != std::end(kRadicals)) return 1;
    return (c >= 0x3041 && c <= 0x3093) || (c >= 0x30A1 && c <= 0x30F6) || c == 0x30FC;
}

int IsPhraseSymbol(std::uint16_t code, std::uint32_t language) {
    if (code == 0 || code == 0xFFFF) return 0;
    return !IsWordLetter(code, language) && !IsDigit(code) && !IsCjkOrKana(code);
}

int IsChineseNumeral(std::uint16_t c) {
    static constexpr std::uint16_t kNumerals[] = {0x4E00, 0x4E8C, 0x4E09, 0x56DB, 0x4E94,
                                                  0x516D, 0x4E03, 0x516B, 0x4E5D, 0x5341};
    return std::find(std::begin(kNumerals), std::end(kNumerals), c) != std::end(kNumerals);
}

int PointInBox(PackedRect box, int x, int y) {
    return Holds(box, x, y);
}

int IsColonOrFullStop(std::uint16_t code) {
    return code == ':' || code == 0x3002;
}

int NextWord(int height, std::uint32_t language, int maxGap, const OcrCharResult* records, int start,
             std::uint16_t* text, std::size_t textCapacity, WordBox* box, int* first, int* next) {
    *box = WordBox{};
    int count = 0;
    int i = start;
    if (first != nullptr) *first = start;
    auto letter = [&](int k) {
        return !IsRecordListEnd(records[k]) && IsWordLetter(PhraseCodeOf(records[k]), language);
    };
    for (; !IsRecordListEnd(records[i]); ++i) {
        const OcrCharResult& r = records[i];
        const std::uint16_t c = PhraseCodeOf(r);
        bool join = IsWordLetter(c, language) || IsDigit(c);
        if (c == '\'') {
            join = count > 0 && letter(i + 1);
        } else if (c == '-' && count > 0 && i > start && letter(i - 1) && letter(i + 1)) {
            const int before = r.left - records[i - 1].right;
            const int after = records[i + 1].left - r.right;
            join = before <= maxGap && after <= maxGap;
            if (join && count >= 2 && letter(i - 2)) {
                const int between = records[i - 1].left - records[i - 2].right;
                join = before <= (between < 2 ? 4 : 2 * between);
            }
        }
        if (!join) {
            if (count > 0) break;
            continue;
        }
        // The text has room for textCapacity - 1 codes: a longer word ends there.
        if (static_cast<std::size_t>(count) + 1 >= textCapacity) break;
        box->x0 = std::min<std::int16_t>(box->x0, static_cast<std::int16_t>(r.left));
        box->y0 = std::max<std::int16_t>(box->y0, static_cast<std::int16_t>(height - 1 - r.top));
        box->x1 = std::max<std::int16_t>(box->x1, static_cast<std::int16_t>(r.right));
        box->y1 = std::min<std::int16_t>(box->y1, static_cast<std::int16_t>(height - 1 - r.bottom));
        if (count == 0 && first != nullptr) *first = i;
        text[count++] = c;
    }
    if (textCapacity > 0) text[std::min<std::size_t>(static_cast<std::size_t>(count), textCapacity - 1)] = 0;
    if (next != nullptr) *next = i;
    return count;
}

int LineAtPoint(const OcrNodeList* tree, int x, int y, const foundation::tagBITMAPINFOHEADER* header) {
    return FindLine(tree, x, y, header, false);
}

int LineNearPoint(const OcrNodeList* tree, int x, int y, const foundation::tagBITMAPINFOHEADER* header) {
    return FindLine(tree, x, y, header, true);
}

OcrNode* LineOfIndex(const OcrNodeList* tree, int index) {
    if (tree == nullptr || index < 0) return nullptr;
    int k = 0;
    for (OcrNode* g = tree->firstGroup; g != nullptr; g = g->next)
        for (OcrNode* line = g->firstChild; line != nullptr; line = line->next, ++k)
            if (k == index) return line;
    return nullptr;
}

}  // namespace ocr
