// The Chinese build's post-processing module: its driver runs character recognition's post-processing
// passes with the Chinese line's settings (language 1 or 2 by the script), and its own small operations.
#include <algorithm>

#include "ocrcharrec/cocr_candidates.h"
#include "ocrcharrec/cocr_post_ops.h"
#include "ocrcharrec/post_process.h"
#include "ocrcjkline/cocr_line.h"

namespace ocr {

namespace {

// Engine codes (lead byte low): the ideographic full stop and circle of each script, read like zeros.
constexpr EngineCharCode kGbFullStop = 0xA3A1, kGbCircle = 0xF0A1;
constexpr EngineCharCode kBig5FullStop = 0x43A1, kBig5Circle = 0xB3A1;
constexpr EngineCharCode kLastAscii = 0x7F;  // the case passes read single-byte codes up to this
constexpr EngineCharCode kFirstPrintable = 32, kLastPrintable = 126;  // ASCII ' ' to '~'

CocrPostSettings gSettings;

bool Lower(EngineCharCode code) {
    return code >= 'a' && code <= 'z';
}
bool Upper(EngineCharCode code) {
    return code >= 'A' && code <= 'Z';
}
EngineCharCode Best(const OcrNode* node) {
    return node != nullptr && node->cand.count > 0 ? node->cand.codes[0] : 0;
}

}  // namespace

const CocrPostSettings& CocrPostProcessSettings() {
    return gSettings;
}

void CocrPostProcessLine(CocrLineContext* c) {
    gSettings.simplified = c->simplified != 0;
    gSettings.variantA = c->variantA != 0;
    gSettings.variantB = c->variantB != 0;
    gSettings.charsetFlags = c->charsetFlags;
    PostPassBuild build = PostPassChineseBuild(c->simplified != 0);
    const int language = build.language;
    const int orientation = static_cast<int>(c->orientation),
              direction = static_cast<int>(c->readingDirection);
    LineSortReadingOrder(c->list, c->line, orientation, direction);
    if ((orientation == kOrientPage && (direction == kReadDown || direction == kReadDownOther)) ||
        (orientation == kOrientQuarter && (direction == kReadAcross || direction == kReadAcrossOther))) {
        OcrJoinVerticalDots(c->list, c->line);
        RecogOptions options{};
        options.language = static_cast<std::uint16_t>(language);
        options.readingDirection = static_cast<std::uint8_t>(orientation);
        options.charsetFlags = c->charsetFlags;
        options.outputScript = c->simplified ? 0x20 : 0x10;
        options.variantA = c->variantA;
        options.variantB = c->variantB;
        build.strokeRotation = orientation;
        OcrResegmentVerticalStrokes(c->page, &options, build, c->list, c->line);
    }
    OcrLookAlikePass(build, c->line, orientation, c->charsetFlags);
    OcrFixCommas(build, c->line);
    // Nothing sets the reference letter height, so the letter-shape case pass does not run.
    if (gSettings.referenceLetterHeight != 0)
        CocrLetterShapeCasePass(build, c->line, gSettings.referenceLetterHeight);
    LineSortReadingOrder(c->list, c->line, 0, 0);
}

bool IsZeroLike(EngineCharCode code) {
    if (code == '0' || code == 'O' || code == 'o') return true;
    return gSettings.simplified ? code == kGbFullStop || code == kGbCircle
                                : code == kBig5FullStop || code == kBig5Circle;
}

void CocrHarmoniseCase(OcrNode* line) {
    static const char kTwins[] = "CIJKOPSUVWXZcijkopsuvwxz";
    for (OcrNode* n = line != nullptr ? line->firstChild : nullptr; n != nullptr; n = n->next) {
        const EngineCharCode code = Best(n);
        if (code == 0 || code == ' ' || code > kLastAscii ||
            std::find(kTwins, kTwins + 24, static_cast<char>(code)) == kTwins + 24)
            continue;
        const EngineCharCode before = Best(n->prev), after = Best(n->next);
        if (Lower(before) && Lower(after) && Upper(code))
            NodeCandInsert(n, static_cast<EngineCharCode>(code + 32), 0);
        else if (Upper(before) && Upper(after) && Lower(code))
            NodeCandInsert(n, static_cast<EngineCharCode>(code - 32), 0);
    }
}

double CocrPrintableShare(const OcrNode* line) {
    int all = 0, printable = 0;
    for (const OcrNode* n = line != nullptr ? line->firstChild : nullptr; n != nullptr; n = n->next) {
        ++all;
        const EngineCharCode code = Best(n);
        if (code >= kFirstPrintable && code <= kLastPrintable) ++printable;
    }
    return all == 0 ? 0.0 : static_cast<double>(printable) / all;
}

void CocrRunCasePass(OcrNode* line) {
    static const char kUnambiguous[] = "ABDEFGMNQRTKabdefghmnqrtk";
    static const char kPairsUpper[] = "CHIJLOPSUVWXYZ";
    const int language = gSettings.simplified ? 2 : 1;
    auto letter = [](EngineCharCode code) { return Lower(code) || Upper(code); };
    auto in = [](const char* set, EngineCharCode code) {
        for (const char* p = set; *p != 0; ++p)
            if (static_cast<EngineCharCode>(*p) == code) return true;
        return false;
    };
    OcrNode* n = line != nullptr ? line->firstChild : nullptr;
    while (n != nullptr) {
        if (!letter(Best(n))) {
            n = n->next;
            continue;
        }
        OcrNode* runEnd = n;
        bool unambiguous = false;
        for (OcrNode* r = n; r != nullptr && letter(Best(r)); r = r->next) {
            unambiguous = unambiguous || in(kUnambiguous, Best(r));
            runEnd = r;
        }
        if (unambiguous) {
            for (OcrNode* r = n;; r = r->next) {
                const EngineCharCode code = Best(r);
                if (in(kPairsUpper, code) && r->prev != nullptr && Best(r->prev) != ' ')
                    CandPromoteByClass(language, &r->cand, 0xFFFF, static_cast<EngineCharCode>(code + 32));
                if (r == runEnd) break;
            }
        }
        n = runEnd->next;
    }
}

}  // namespace ocr
