// Sara am and the per-word script decision of the Thai line.
#include "alphaline_thai/thai_script_passes.h"

#include <string>
#include <vector>

#include "alphaline/classifier.h"
#include "alphaline_thai/thai_build.h"
#include "alphaline_thai/thai_shape_rules.h"

namespace alphaline::thai {

namespace {

enum ScriptType : std::uint8_t {
    kDigitType = 1,
    kLatinAlike = 20,
    kThaiAlike = 24,
    kLatinOnly = 36,
    kThaiOnly = 72,
    kSeparator = 130,
};

// Codes with a look-alike in the other script, and the Thai letters U+0E19..U+0E1F and w W besides.
bool hasLookAlike(std::uint16_t code) {
    static const std::u16string kSet =
        u"0IJKOSUaklnosu\u0E50\u0E01\u0E07\u0E11\u0E17\u0E18\u0E20\u0E23\u0E25\u0E2A\u0E2B\u0E40Ww";
    return kSet.find(static_cast<char16_t>(code)) != std::u16string::npos ||
           (code >= 0x0E19 && code <= 0x0E1F);
}

// The Thai letter a Latin look-alike stands for.
std::uint16_t thaiReading(std::uint16_t code) {
    switch (code) {
        case 'J':
            return 0x0E07;
        case 'K':
        case 'k':
            return 0x0E2B;
        case 'S':
        case 's':
            return 0x0E23;
        case 'U':
            return 0x0E1A;
        case 'W':
        case 'w':
            return 0x0E1E;
        case 'a':
            return 0x0E25;
        case 'n':
            return 0x0E17;
        case 'u':
            return 0x0E19;
        default:
            return code;
    }
}

bool readable(const ComponentRecord* c) {
    return !c->space && c->candidateCount > 0;
}

// The single code of a class, or 0 for a cluster.
std::uint16_t singleCode(std::uint16_t k) {
    std::uint16_t n = 0;
    const std::uint16_t* codes = ExpandThaiClass(k, &n);
    return codes && n == 1 ? codes[0] : 0;
}

std::uint8_t scriptType(const ComponentRecord* c, bool atLineEnd) {
    if (!readable(c) || IsPunctuationClass(c->candidates[0])) return kSeparator;
    const std::uint16_t k = c->candidates[0], code = singleCode(k);
    if (IsDigitClass(k)) return kDigitType;
    if (k < 52) return (code && hasLookAlike(code)) || atLineEnd ? kLatinAlike : kLatinOnly;
    return code && hasLookAlike(code) ? kThaiAlike : kThaiOnly;
}

void promoteFirst(ComponentRecord* c, bool (*wanted)(std::uint16_t)) {
    for (int i = 1; i < c->candidateCount; ++i)
        if (wanted(c->candidates[i])) {
            PromoteCandidate(c->candidates, c->distances, i);
            return;
        }
}

// A glyph read as Latin u or U in a Thai word is no nu or bo baimai, the letters the two stand for, and
// the first Thai candidate the pass brought up may be either: the shape rule of the two letters, which
// passed the glyph by while it read Latin, chooses between them among its candidates.
void settleNoOrBo(ComponentRecord* c, std::uint16_t latin) {
    constexpr std::uint16_t kNo = 0x0E19, kBo = 0x0E1A;
    const std::uint16_t first = singleCode(c->candidates[0]);
    if ((latin != 'u' && latin != 'U') || (first != kNo && first != kBo)) return;
    const ShapeRuleFlags flags{1, -1, -1, -1};
    const std::int16_t k = ApplySingleCodeShapeRules(c, &first, 1, flags);
    if (k < 0) return;
    const std::uint16_t code = singleCode(static_cast<std::uint16_t>(k));
    if (code != kNo && code != kBo) return;
    for (int i = 1; i < c->candidateCount; ++i)
        if (c->candidates[i] == k) {
            PromoteCandidate(c->candidates, c->distances, i);
            return;
        }
}

int heightOf(const ComponentRecord* c) {
    const int d = c->yMax - c->yMin;
    return (d < 0 ? -d : d) + 1;
}

}  // namespace

void FormSaraAm(ComponentRecord* group) {
    const std::uint16_t aa = ThaiCodeToClass(0x0E32), am = ThaiCodeToClass(0x0E33);
    for (ComponentRecord* c = group->firstChild; c; c = c->next) {
        ComponentRecord* P = c->previous;
        if (!readable(c) || c->candidates[0] != aa || !P || !readable(P)) continue;
        const bool marked = P->kind == kNikhahitMarked;
        if (marked) P->kind = kComponentKind;
        std::uint16_t n = 0;
        const std::uint16_t* codes = ExpandThaiClass(P->candidates[0], &n);
        if (!codes) continue;
        std::uint16_t shortened[3];
        int position = -1;
        for (int i = 1; i < n && position < 0; ++i)
            if (codes[i] == 0x0E4D || (marked && codes[i] == 0x0E31)) position = i;
        if (position < 0) continue;
        int m = 0;
        for (int i = 0; i < n; ++i)
            if (i != position) shortened[m++] = codes[i];
        const std::int16_t k = ThaiCodesToClass(shortened, static_cast<std::uint16_t>(m));
        if (k < 0) continue;
        P->candidates[0] = static_cast<std::uint16_t>(k);
        c->candidates[0] = am;
    }
}

void ResolveMixedScriptWordsThai(const ocr::OcrImage& image, ComponentRecord* group, ComponentPool*) {
    std::vector<ComponentRecord*> records;
    for (ComponentRecord* c = group->firstChild; c; c = c->next)
        records.push_back(c);
    const int count = static_cast<int>(records.size());
    std::vector<std::uint8_t> types(static_cast<std::size_t>(count) + 1, 128);
    std::vector<int> separators{-1};
    int atPos = -1, dotPos = -1;
    bool spaceSinceAt = false;
    const int lastColumn = image.header ? image.header->biWidth - 1 : -1;
    for (int i = 0; i < count; ++i) {
        ComponentRecord* c = records[static_cast<std::size_t>(i)];
        types[static_cast<std::size_t>(i)] = scriptType(c, i == count - 1 && c->xMax >= lastColumn);
        if (types[static_cast<std::size_t>(i)] == kSeparator) separators.push_back(i);
        if (c->space) spaceSinceAt = true;
        if (!readable(c)) continue;
        const std::uint16_t code = singleCode(c->candidates[0]);
        if (code == '@') {
            atPos = i;
            spaceSinceAt = false;
        } else if (code == '.' && atPos >= 0 && !spaceSinceAt && dotPos < 0) {
            dotPos = i;
        }
    }
    separators.push_back(count);
    if (separators.size() < 2) return;
    const bool nearMail = dotPos > 0 && dotPos - atPos < 16, hasMail = atPos >= 1 && dotPos > 0;
    int previousMode = 0;
    for (std::size_t s = 0; s + 1 < separators.size(); ++s) {
        const int first = separators[s] + 1, last = separators[s + 1] - 1;
        if (first > last) continue;
        std::u16string codes;
        for (int i = first; i <= last && codes.size() <= 20; ++i) {
            std::uint16_t n = 0;
            const std::uint16_t* p = ExpandThaiClass(records[static_cast<std::size_t>(i)]->candidates[0], &n);
            for (int k = 0; p && k < n; ++k)
                codes += static_cast<char16_t>(p[k]);
        }
        int mode = 0;
        if (nearMail && atPos > 0 && (first == dotPos + 1 || last == dotPos - 1 || last == atPos - 1))
            mode = 1;
        if (!mode && codes.size() <= 20) {
            std::u16string thai;
            for (char16_t u : codes)
                thai += static_cast<char16_t>(thaiReading(u));
            if (LookupLexiconWordWide(reinterpret_cast<const std::uint16_t*>(thai.c_str())) == 0) mode = 3;
        }
        if (!mode) {
            int latin = 0, thai = 0, thaiLike = 0, neutral = 0;
            for (int i = first; i <= last; ++i) {
                const std::uint8_t t = types[static_cast<std::size_t>(i)];
                const std::uint16_t k = records[static_cast<std::size_t>(i)]->candidates[0],
                                    code = singleCode(k);
                latin += (t & 32) != 0;
                thai += (t & 64) && !(t & 32);
                thaiLike += (t & 8) && !(t & 4);
                neutral += (k >= 52 && k <= 97) || code == 'O' || code == 'o' || code == 'l' || code == 'I';
            }
            if (latin > thai)
                mode = 1;
            else if (thai > 0)
                mode = 2;
            else if (hasMail)
                mode = 1;
            else if (neutral == static_cast<int>(codes.size()))
                mode = 4;
            else if (thaiLike > 0)
                mode = 2;
            else
                mode = previousMode == 1 ? 1 : 2;
        }
        for (int i = first; i <= last; ++i) {
            ComponentRecord* c = records[static_cast<std::size_t>(i)];
            if (!readable(c)) continue;
            const std::uint16_t k = c->candidates[0];
            if (mode == 1 && k >= kFirstThaiClass) {
                promoteFirst(c, [](std::uint16_t x) { return x < 52; });
            } else if (mode != 1 && k <= 51) {
                int j = 1;
                while (j < c->candidateCount && c->candidates[j] < kFirstThaiClass)
                    ++j;
                if (j >= c->candidateCount) continue;
                const std::uint16_t zero = ThaiCodeToClass('0');
                if (c->candidates[j] == ThaiCodeToClass(0x0E50) && 10 * heightOf(c) > 13 * c->width()) {
                    for (int z = 1; z < c->candidateCount; ++z)
                        if (c->candidates[z] == zero) {
                            PromoteCandidate(c->candidates, c->distances, z);
                            break;
                        }
                } else {
                    PromoteCandidate(c->candidates, c->distances, j);
                    settleNoOrBo(c, singleCode(k));
                }
            }
        }
        previousMode = mode;
    }
}

}  // namespace alphaline::thai
