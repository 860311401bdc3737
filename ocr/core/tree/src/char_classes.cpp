// Script classes of engine codes, the spacing check of a recognised CJK line and the histogram peak.
#include "ocrcore/char_classes.h"
#include "ocrcore/ocr_language.h"

#include <algorithm>

namespace ocr {

namespace {

int Lead(std::uint16_t code) {
    return code & 0xFF;
}
bool TrailIsDoubleByte(std::uint16_t code) {
    return code >= 0xA100 && code <= 0xFEFF;
}
bool TrailIsBig5(std::uint16_t code) {
    return (code >= 0x4000 && code <= 0x7EFF) || TrailIsDoubleByte(code);
}

std::uint16_t NodeCodeOf(const OcrNode* node) {
    return node->cand.codes[0];
}
bool IsAlnum(std::uint16_t code) {
    return IsAsciiLetter(code) || IsAsciiDigit(code);
}
int ClassHeight(const OcrNode* n) {
    return n->box.top + 1 - n->box.bottom;
}
int Gap(const OcrNode* left, const OcrNode* right) {
    return std::max(right->box.left - left->box.right, 0);
}
bool IsCjkClass(const OcrNode* n) {
    return NodeSizeOrientWord(n) <= CHAR_CLASS_SJIS_KANA_KANJI;
}

// Step one of the spacing check: Latin letters or digits that belong together.
struct LatinRuns {
    int alnumSeen = 0;
    int height = 0;
    int gap = 0;
    bool endMark = false;
    bool edgeMark = false;
};

bool FindLatinRun(const OcrNode* line, int pageWidth, LatinRuns* runs) {
    int digitScore = 0;
    for (const OcrNode* c = line->firstChild; c != nullptr; c = c->next) {
        const std::uint16_t code = NodeCodeOf(c);
        if (!IsAlnum(code)) continue;
        const OcrNode* prev = c->prev;
        const OcrNode* next = c->next;
        if (IsAsciiDigit(code)) {
            ++digitScore;
            for (std::uint16_t mark : {u'/', u'\\', u'[', u']'}) {
                if (prev != nullptr && NodeCodeOf(prev) == mark) ++digitScore;
                if (next != nullptr && NodeCodeOf(next) == mark) ++digitScore;
            }
            if (code == '1' && next != nullptr && NodeCodeOf(next) == '.') ++digitScore;
            if (digitScore >= 2) return true;
        }
        runs->height = ClassHeight(c);
        if (runs->alnumSeen == 0) {
            if (prev != nullptr && next == nullptr) {
                runs->gap = Gap(prev, c);
                runs->endMark = true;
                runs->edgeMark = c->box.right >= pageWidth - 1;
            } else if (next != nullptr && prev == nullptr) {
                runs->gap = Gap(c, next);
                runs->endMark = true;
                runs->edgeMark = c->box.left < 2;
            } else if (prev == nullptr && next == nullptr) {
                runs->endMark = true;
            }
        }
        ++runs->alnumSeen;
        if (IsAsciiLetter(code) && (prev == nullptr || !IsAsciiLetter(NodeCodeOf(prev)))) {
            int run = (prev == nullptr && (code == 'L' || code == 't')) ? 2 : 1;
            for (const OcrNode* f = next; f != nullptr && IsAsciiLetter(NodeCodeOf(f)); f = f->next)
                ++run;
            if (run >= 2) return true;
        }
        if ((next != nullptr && IsAlnum(NodeCodeOf(next))) ||
            (next != nullptr && next->next != nullptr && IsAlnum(NodeCodeOf(next->next)))) {
            return true;
        }
    }
    return false;
}

}  // namespace

int IsAsciiLetter(std::uint16_t code) {
    return (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z');
}
int IsAsciiDigit(std::uint16_t code) {
    return code >= '0' && code <= '9';
}
int IsAsciiSymbol(std::uint16_t code) {
    return (code >= 0x21 && code <= 0x2F) || (code >= 0x3A && code <= 0x40) ||
           (code >= 0x5B && code <= 0x60) || (code >= 0x7B && code <= 0x7E);
}
int IsBig5Hanzi(std::uint16_t code) {
    const int lead = Lead(code);
    return ((lead >= 0xA4 && lead <= 0xC6) || (lead >= 0xC9 && lead <= 0xF9)) && TrailIsBig5(code);
}
int IsBig5Symbol(std::uint16_t code) {
    const int lead = Lead(code);
    return ((lead >= 0xA1 && lead <= 0xA3) || (lead >= 0xC7 && lead <= 0xC8)) && TrailIsBig5(code);
}
int IsGbHanzi(std::uint16_t code) {
    const int lead = Lead(code);
    return lead >= 0xB0 && lead <= 0xF7 && TrailIsDoubleByte(code);
}
int IsGbSymbol(std::uint16_t code) {
    const int lead = Lead(code);
    return lead >= 0xA1 && lead <= 0xAF && TrailIsDoubleByte(code);
}
int IsShiftJisKanaKanji(std::uint16_t code) {
    const int natural = ((code & 0xFF) << 8) | (code >> 8);
    return (natural >= 0x829F && natural <= 0x82F1) || (natural >= 0x8340 && natural <= 0x8396) ||
           (natural >= 0x889F && natural <= 0xEEEC);
}

int CharClassOf(std::uint16_t code, std::uint32_t language) {
    if (language == kOcrJapanese && IsShiftJisKanaKanji(code)) return CHAR_CLASS_SJIS_KANA_KANJI;
    if (language == kOcrChineseSimplified) {
        if (IsGbHanzi(code)) return CHAR_CLASS_GB_HANZI;
        if (IsGbSymbol(code)) return CHAR_CLASS_SYMBOL;
    }
    if (language == kOcrChineseTraditional) {
        if (IsBig5Hanzi(code)) return CHAR_CLASS_BIG5_HANZI;
        if (IsBig5Symbol(code)) return CHAR_CLASS_SYMBOL;
    }
    if (IsAsciiLetter(code)) return CHAR_CLASS_LETTER;
    if (IsAsciiDigit(code)) return CHAR_CLASS_DIGIT;
    if (IsAsciiSymbol(code)) return CHAR_CLASS_SYMBOL;
    return CHAR_CLASS_OTHER;
}

int CheckLineSpacing(OcrNode* line, std::uint32_t language, int pageWidth, int* flag) {
    if (line == nullptr) return 0;
    LatinRuns runs;
    if (FindLatinRun(line, pageWidth, &runs)) {
        *flag = 1;
        return 1;
    }
    for (OcrNode* c = line->firstChild; c != nullptr; c = c->next) {
        SetNodeSizeOrientWord(c, static_cast<std::uint32_t>(CharClassOf(NodeCodeOf(c), language)));
    }

    int gapSum = 0;
    int gapCount = 0;
    for (const OcrNode* c = line->firstChild; c != nullptr; c = c->next) {
        if (c->prev != nullptr && IsCjkClass(c) && IsCjkClass(c->prev)) {
            gapSum += Gap(c->prev, c);
            ++gapCount;
        }
    }
    if (gapCount == 0) return 0;
    const float meanGap = static_cast<float>(gapSum) / static_cast<float>(gapCount);

    if (meanGap > 0) {
        for (const OcrNode* c = line->firstChild; c != nullptr; c = c->next) {
            const OcrNode* p = c->prev;
            const OcrNode* n = c->next;
            if (p == nullptr || n == nullptr || !IsCjkClass(c) || !IsCjkClass(p) || !IsCjkClass(n)) continue;
            const float g1 = static_cast<float>(Gap(p, c)) / meanGap;
            const float g2 = static_cast<float>(Gap(c, n)) / meanGap;
            if (g1 >= 1.8f && g2 >= 1.8f && g1 * 10 >= g2 * 6 && g2 * 14 >= g1 * 10) {
                *flag = 2;
                return 1;
            }
        }
    }

    int heightSum = 0;
    float aspectSum = 0;
    int counted = 0;
    for (const OcrNode* c = line->firstChild; c != nullptr; c = c->next) {
        if (!IsCjkClass(c)) continue;
        const int h = ClassHeight(c);
        heightSum += h;
        const float aspect =
            h != 0 ? static_cast<float>(c->box.right + 1 - c->box.left) / static_cast<float>(h) : 3.0f;
        if (aspect < 3.0f) {
            aspectSum += aspect;
            ++counted;
        }
    }
    if (counted == 0) return 0;
    const float meanHeight = static_cast<float>(heightSum) / static_cast<float>(counted);
    const float meanAspect = aspectSum / static_cast<float>(counted);

    if (runs.alnumSeen == 1) {
        const float h10 = static_cast<float>(runs.height * 10);
        if (8 * meanHeight <= h10 && h10 <= 12 * meanHeight) {
            if ((runs.endMark && static_cast<float>(runs.gap * 10) >= 35 * meanGap) || runs.edgeMark)
                return 0;
        }
    }

    const bool wideAspect = meanAspect >= 1.15f;
    const int limit =
        language == kOcrJapanese ? (wideAspect ? 220000 : 120000) : (wideAspect ? 170000 : 130000);
    for (const OcrNode* c = line->firstChild; c != nullptr; c = c->next) {
        const int h = ClassHeight(c);
        if (h <= 0) continue;
        const long long ratio = (static_cast<long long>(c->box.right - c->box.left) * 100000 + 100000) / h;
        if (ratio >= limit && static_cast<float>(h * 100) >= 48 * meanHeight &&
            12 * meanHeight >= static_cast<float>(h * 10)) {
            if (language != kOcrJapanese || c->cand.distances[0] >= 1600) {
                *flag = 3;
                return 1;
            }
        }
    }
    return 0;
}

int HistogramPeakWindow(const std::uint16_t* bins, std::uint16_t count, std::uint16_t window) {
    if (bins == nullptr || count == 0) return 0;
    auto largestIn = [bins](int from, int to) {
        int best = from;
        for (int i = from + 1; i < to; ++i) {
            if (bins[i] > bins[best]) best = i;
        }
        return best;
    };
    if (count < window) return largestIn(0, count);
    if (window == 0) return 0;
    int bestSum = -1;
    int bestIndex = 0;
    for (int s = 0; s + window <= count; ++s) {
        std::uint16_t sum = 0;
        for (int i = s; i < s + window; ++i)
            sum = static_cast<std::uint16_t>(sum + bins[i]);
        if (sum >= bestSum) {
            bestSum = sum;
            bestIndex = largestIn(s, s + window);
        }
    }
    return bestSum == 0 ? 0 : bestIndex;
}

}  // namespace ocr
