// Character-class bits of engine codes by code page, class-filtered promotion and the comma pass.
#include <algorithm>

#include "ocrcharrec/post_process.h"
#include "ocrcore/char_classes.h"
#include "ocrcore/ocr_language.h"

namespace ocr {

namespace {

int Lead(std::uint16_t code) {
    return code & 0xFF;
}
int Trail(std::uint16_t code) {
    return code >> 8;
}
int Natural(std::uint16_t code) {
    return (Lead(code) << 8) | Trail(code);
}
bool Big5Trail(int t) {
    return (t >= 0x40 && t <= 0x7E) || (t >= 0xA1 && t <= 0xFE);
}

}  // namespace

int IsSingleByteSymbol(std::uint16_t code) {
    return code < 256 && !IsAsciiLetter(code) && !IsAsciiDigit(code);
}

int CharClassLatinLetter(std::uint16_t code, int* cls) {
    if (code >= 'A' && code <= 'Z') {
        *cls = CC_UPPER;
        return 1;
    }
    if (code >= 'a' && code <= 'z') {
        *cls = CC_LOWER;
        return 1;
    }
    return 0;
}

int CharClassDigit(std::uint16_t code, int* cls) {
    if (!IsAsciiDigit(code)) return 0;
    *cls = CC_DIGIT;
    return 1;
}

int CharClassAsciiSymbol(std::uint16_t code, int* cls) {
    const bool symbol = (code >= 33 && code <= 47) || (code >= 58 && code <= 64) ||
                        (code >= 91 && code <= 96) || (code >= 123 && code <= 126);
    if (!symbol) return 0;
    *cls = CC_ASCII_SYMBOL;
    return 1;
}

int CharClassAscii(std::uint16_t code) {
    int cls = 0;
    if (CharClassAsciiSymbol(code, &cls) || CharClassLatinLetter(code, &cls) || CharClassDigit(code, &cls))
        return cls;
    return 0;
}

int CharClassBig5(std::uint16_t code) {
    if (code <= 255) return CharClassAscii(code);
    const int lead = Lead(code);
    if (!Big5Trail(Trail(code))) return 0;
    if (lead == 0xA1 || lead == 0xA2 || lead == 0xA3 || lead == 0xC7 || lead == 0xC8) return CC_WIDE_SYMBOL;
    if ((lead >= 0xA4 && lead <= 0xC6) || (lead >= 0xC9 && lead <= 0xF9)) return CC_IDEOGRAPH;
    return 0;
}

int CharClassGb(std::uint16_t code) {
    if (code <= 255) return CharClassAscii(code);
    const int lead = Lead(code);
    const int trail = Trail(code);
    if (trail < 0xA1 || trail > 0xFE) return 0;
    if (lead >= 0xA1 && lead <= 0xAF) return CC_WIDE_SYMBOL;
    if (lead >= 0xB0 && lead <= 0xF7) return CC_IDEOGRAPH;
    return 0;
}

int CharClassShiftJis(std::uint16_t code) {
    if (code <= 255) return CharClassAscii(code);
    const int natural = Natural(code);
    if (natural >= 0x813F && natural <= 0x829E) return CC_WIDE_SYMBOL;
    if (natural >= 0x83A0) return CC_IDEOGRAPH;
    return 0;
}

int CharClassKsc(std::uint16_t code) {
    if (code <= 255) return CharClassAscii(code);
    const int natural = Natural(code);
    if (natural >= 0xA1A1 && natural <= 0xA3AF) return CC_WIDE_SYMBOL;
    if (natural >= 0xB0A1) return CC_IDEOGRAPH;
    return 0;
}

int CandPromoteByClass(int language, CharCandidates* cand, int allowed, std::uint16_t code) {
    int cls = CharClassAscii(code);
    if (language == kOcrJapanese) {
        cls |= CharClassShiftJis(code);
    } else if (language == kOcrKorean) {
        cls |= CharClassKsc(code);
    } else {
        cls |= CharClassBig5(code) | CharClassGb(code);
    }
    if (code == 0) return cls;
    if (cls != 0 && (cls & allowed) == 0) return 0;
    if (cand == nullptr) return cls;
    const int count = std::min<int>(cand->count, kMaxCandidates);
    int at = -1;
    for (int k = 0; k < count; ++k) {
        if (cand->codes[k] == code) {
            at = k;
            break;
        }
    }
    if (at == 0) return cls;
    std::uint16_t aux = 0;
    std::uint16_t dist = 0;
    int last = at;
    if (at > 0) {
        aux = cand->auxValues[at];
        dist = cand->distances[at];
    } else {
        if (count < kMaxCandidates) cand->count = static_cast<std::uint16_t>(count + 1);
        last = std::min(count, kMaxCandidates - 1);
    }
    for (int k = last; k > 0; --k) {
        cand->codes[k] = cand->codes[k - 1];
        cand->auxValues[k] = cand->auxValues[k - 1];
        cand->distances[k] = cand->distances[k - 1];
    }
    cand->codes[0] = code;
    cand->auxValues[0] = aux;
    cand->distances[0] = dist;
    return cls;
}

void OcrFixCommas(int language, OcrNode* line) {
    OcrFixCommas(PostPassDriverBuild(language), line);
}

void OcrFixCommas(const PostPassBuild& build, OcrNode* line) {
    if (line == nullptr) return;
    const int language = build.language;
    const int lineHeight = PostPassSpan(build, line->box) + 1;
    for (OcrNode* x = line->firstChild; x != nullptr; x = x->next) {
        CharCandidates& c = x->cand;
        const std::uint16_t code = c.codes[0];
        if (code == 'l' && x->next != nullptr && x->next->cand.codes[0] == ' ' &&
            2 * (PostPassSpan(build, x->box) + 1) < lineHeight) {
            const int count = std::min<int>(c.count, kMaxCandidates);
            for (int k = 1; k < count; ++k) {
                if (c.codes[k] == ',') {
                    std::swap(c.codes[0], c.codes[k]);
                    std::swap(c.auxValues[0], c.auxValues[k]);
                    break;
                }
            }
            continue;
        }
        // A raised comma is offered the apostrophe of its code page; the class filter keeps the comma.
        const OcrNode* p = x->prev;
        if (p == nullptr || x->box.bottom < p->box.bottom + (PostPassSpan(build, p->box) + 1) / 2) continue;
        std::uint16_t offer = 0;
        if (code == ',') {
            offer = '\'';
        } else if (build.naturalCommaCodes) {
            // The Chinese build names the fullwidth commas lead byte high, as the code pages write them.
            if (code == 0xA141) offer = 0xA1A6;
            if (code == 0xA3AC) offer = 0xA3A7;
        } else if (code == 0xACA3 && (language == kOcrChineseSimplified || language == kOcrKorean)) {
            offer = 0xA7A3;
        } else if (code == 0x41A1 && language == kOcrChineseTraditional) {
            offer = 0xA6A1;
        } else if (code == 0x4381 && language == kOcrJapanese) {
            offer = 0x6681;
        }
        if (offer != 0) CandPromoteByClass(language, &c, 0xC0, offer);
    }
}

}  // namespace ocr
