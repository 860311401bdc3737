// Re-segmentation of the thin upright strokes of vertically read CJK lines: dashes and the numerals one,
// two and three are cut at their blank columns and the pieces labelled again by number and shape.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "ocrcharrec/cell_crop.h"
#include "ocrcharrec/char_cutout.h"
#include "ocrcharrec/cjk_classifier.h"
#include "ocrcharrec/post_process.h"
#include "ocrcore/bitmap_cut.h"
#include "ocrcore/bitmap_geometry.h"
#include "ocrcore/ocr_language.h"

namespace ocr {

namespace {

struct Numerals {
    std::uint16_t one, two, three;
};

Numerals VerticalNumeralsOf(int language) {
    switch (language) {
        case kOcrChineseTraditional:
            return {0x40A4, 0x47A4, 0x54A4};
        case kOcrChineseSimplified:
            return {0xBBD2, 0xFEB6, 0xFDC8};
        case kOcrJapanese:
            return {0xEA88, 0xF193, 0x4F8E};
        default:
            return {0xE9EC, 0xA3EC, 0xB2DF};
    }
}

// The runs of two or more inked columns of a column profile: [start, end).
std::vector<std::pair<int, int>> InkRuns(const std::vector<std::uint16_t>& profile) {
    std::vector<std::pair<int, int>> runs;
    const int width = static_cast<int>(profile.size());
    int x = 0;
    while (x < width) {
        while (x < width && profile[x] == 0)
            ++x;
        if (x >= width) break;
        const int s = x;
        while (x < width && profile[x] != 0)
            ++x;
        if (x - s >= 2) runs.emplace_back(s, x);
    }
    return runs;
}

// The classify mode: every run of two or more inked columns is classified by the language's classifier and
// becomes a character node with its candidates, in front of the node.
// The Chinese build reads each piece with CocrRecogCropped, which cuts the piece out of the page itself.
int ReclassifyPieces(const OcrImage& page, const OcrImage& cut, const std::vector<std::uint16_t>& profile,
                     const RecogOptions* options, const PostPassBuild& build, OcrNodeList* list,
                     OcrNode* node, std::uint16_t classifyFlags, std::uint8_t keepOnlyIfBetter) {
    using Classifier = int (*)(const CharBitmapDesc*, CharCandidates*, const CharCodeSet*);
    Classifier classify = nullptr;
    switch (build.chineseCutOut ? kOcrChineseTraditional : options->language) {
        case kOcrChineseTraditional:
        case kOcrChineseSimplified:
            classify = CocrRecogChar;
            break;
        case kOcrJapanese:
            classify = JocrRecogChar;
            break;
        case kOcrKorean:
            classify = KocrRecogChar;
            break;
        default:
            return 0;  // no classifier reads language 0
    }
    const int width = cut.header->biWidth, height = cut.header->biHeight;
    const std::uint64_t mean = node->parent != nullptr ? DaNodeMeanCharSize(node->parent, build) : 0;
    const int reference = static_cast<int>(std::max(mean & 0xFFFFFFFFu, mean >> 32));
    const std::int64_t stride = DibStride(width, 1);
    OcrNode* before = node->prev;
    int pieces = 0;
    int sum = 0;
    for (const auto& [s, e] : InkRuns(profile)) {
        // The run's columns as bytes, rows from the top, nonzero ink (a clear bit of the cut).
        const int w = e - s;
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < w; ++x) {
                const int bx = s + x;
                const std::uint8_t byte = cut.bits[(height - 1 - y) * stride + (bx >> 3)];
                pixels[static_cast<std::size_t>(y) * w + x] = ((byte >> (7 - (bx & 7))) & 1) == 0 ? 1 : 0;
            }
        CharBitmapOptionBits bits{};
        CharAspectClass(&bits, w, height, reference);
        const CharBitmapDesc desc{classifyFlags,
                                  15,
                                  options->variantA,
                                  0,
                                  options->variantB,
                                  0,
                                  static_cast<std::int16_t>(bits.optionBits),
                                  static_cast<std::int16_t>(w),
                                  static_cast<std::int16_t>(height),
                                  pixels.data()};
        CharCandidates candidates{};
        const PackedRect onPage{static_cast<std::int16_t>(s + node->box.left),
                                static_cast<std::int16_t>(height - 1 + node->box.bottom),
                                static_cast<std::int16_t>(e - 1 + node->box.left), node->box.bottom};
        if (build.chineseCutOut) {
            if (CocrRecogCropped(onPage, node->tag, &candidates, 0, page, desc) != 1) continue;
        } else if (classify(&desc, &candidates, nullptr) != 0) {
            continue;
        }
        OcrNode* piece = RequestCharacter(list, node->parent, node->prev, node, onPage, 0);
        if (piece == nullptr) continue;
        piece->cand = candidates;
        piece->cand.count = candidates.count;
        piece->state = candidates.count;
        sum += candidates.distances[0];
        ++pieces;
    }
    if (pieces == 0) return 0;
    if (keepOnlyIfBetter == 0 || sum / pieces < node->cand.distances[0]) return pieces + 1;
    OcrNode* first = before != nullptr ? before->next : node->parent->firstChild;
    while (first != nullptr && first != node) {
        OcrNode* next = first->next;
        ReturnCharacter(list, first);
        first = next;
    }
    return 0;
}

}  // namespace

void CharAspectClass(CharBitmapOptionBits* desc, int width, int height, int size) {
    if (desc == nullptr) return;
    const int w = static_cast<std::uint16_t>(width);
    const int h = static_cast<std::uint16_t>(height);
    std::uint16_t bits = 0;
    if (w >= 4 * h) {
        bits = 0x900;
    } else if (4 * w <= h) {
        bits = 0xA00;
    } else if (w >= 2 * h) {
        bits = 0x100;
    } else if (2 * w <= h) {
        bits = 0x200;
    }
    if ((w < 20 || h < 20) && 2 * h < size && 2 * w < size) bits |= 0x400;
    desc->optionBits = bits;
}

int OcrReclassifyCjkChar(OcrImage page, const RecogOptions* options, OcrNodeList* list, OcrNode* node,
                         int rotation, std::uint16_t classifyFlags, std::uint8_t keepOnlyIfBetter) {
    if (options == nullptr) return 0;
    return OcrReclassifyCjkChar(page, options, PostPassDriverBuild(options->language), list, node, rotation,
                                classifyFlags, keepOnlyIfBetter);
}

int OcrReclassifyCjkChar(OcrImage page, const RecogOptions* options, const PostPassBuild& build,
                         OcrNodeList* list, OcrNode* node, int rotation, std::uint16_t classifyFlags,
                         std::uint8_t keepOnlyIfBetter) {
    if (node == nullptr || options == nullptr || options->language >= kOcrEnglish) return 0;
    OcrImage cut{};
    if (build.chineseCutOut && (rotation == 1 || rotation == 3)) {
        // A vertical line's box is turned within the page first and cut by the Chinese cut-out.
        if (page.header == nullptr) return 0;
        PackedRect turned = node->box;
        cocr::RectOrient(page.header->biWidth, page.header->biHeight, &turned, rotation);
        if (cocr::CharBitmapCut(turned, node->tag, rotation, &cut, page) < 0) return 0;
    } else if (CharBitmapCut(node->box, rotation, &cut, &page) < 0) {
        return 0;
    }
    const int width = cut.header->biWidth;
    const int height = cut.header->biHeight;
    std::vector<std::uint16_t> profile(static_cast<std::size_t>(std::max(width, 0)), 0);
    if (width > 0 && height > 0)
        BitmapProjectionProfile(width, height, cut.bits, 0, 0, width - 1, height - 1, profile.data(), 0);
    int result = 0;
    // Only upright and upside-down cuts are split.
    if (classifyFlags == 0 && (rotation == 0 || rotation == 2)) {
        int pieces = 0;
        for (const auto& [s, e] : InkRuns(profile)) {
            PackedRect box{static_cast<std::int16_t>(s), static_cast<std::int16_t>(height - 1),
                           static_cast<std::int16_t>(e - 1), 0};
            BitmapTrimBox(cut, &box);
            const PackedRect onPage{static_cast<std::int16_t>(box.left + node->box.left),
                                    static_cast<std::int16_t>(box.top + node->box.bottom),
                                    static_cast<std::int16_t>(box.right + node->box.left),
                                    static_cast<std::int16_t>(box.bottom + node->box.bottom)};
            OcrNode* piece = RequestCharacter(list, node->parent, node->prev, node, onPage, 0);
            if (piece == nullptr) continue;
            piece->cand.count = 0;
            piece->cand.codes[0] = 0;
            piece->cand.distances[0] = 0;
            piece->state = 0;
            ++pieces;
        }
        result = pieces + 1;
    } else if (classifyFlags != 0 && (rotation == 0 || rotation == 2)) {
        result =
            ReclassifyPieces(page, cut, profile, options, build, list, node, classifyFlags, keepOnlyIfBetter);
    }
    OcrImageRelease(&cut);
    return result;
}

int OcrResegmentVerticalStrokes(OcrImage page, const RecogOptions* options, OcrNodeList* list,
                                OcrNode* line) {
    if (options == nullptr) return 0;
    return OcrResegmentVerticalStrokes(page, options, PostPassDriverBuild(options->language), list, line);
}

int OcrResegmentVerticalStrokes(OcrImage page, const RecogOptions* options, const PostPassBuild& build,
                                OcrNodeList* list, OcrNode* line) {
    if (options == nullptr || line == nullptr) return 0;
    const Numerals num = VerticalNumeralsOf(build.language);
    const int lineHeight = PostPassSpan(build, line->box) + 1;
    const int lineWidth = line->box.right + 1 - line->box.left;
    std::uint16_t sum = 0;
    int counted = 0;
    int characters = 0;
    for (const OcrNode* c = line->firstChild; c != nullptr; c = c->next) {
        ++characters;
        if (c->next == nullptr || c->cand.codes[0] == ' ') continue;
        if (PostPassSpan(build, c->box) >= lineHeight / 2) {
            sum = static_cast<std::uint16_t>(sum + PostPassSpan(build, c->box) + 1);
            ++counted;
        }
    }
    const int S = characters <= 1 || counted == 0 ? lineHeight : sum / counted;

    for (OcrNode* x = line->firstChild; x != nullptr;) {
        OcrNode* next = x->next;
        const std::uint16_t code = x->cand.codes[0];
        const int h = PostPassSpan(build, x->box);
        const int w = x->box.right - x->box.left;
        bool cut = false;
        if (code == '-') {
            cut = h >= 2 * w + 2;
        } else if (code == num.one || code == num.two || code == num.three) {
            cut = true;
        } else {
            cut = h >= 4 * w + 4 && NodeSizeOrientWord(x) != 69;
        }
        if (cut) {
            const int r = OcrReclassifyCjkChar(page, options, build, list, x, build.strokeRotation, 0, 0);
            // The Chinese build cuts with the line's orientation, and a quarter-turned cut is never split
            // (0): the character stays rather than vanish.
            if (r == 0 && build.strokeRotation != 0) {
                x = next;
                continue;
            }
            if ((code == num.two && r < 3) || (code == num.three && r <= 3)) {
                for (int i = 0; i < r - 1 && x->prev != nullptr; ++i)
                    ReturnCharacter(list, x->prev);
            } else {
                ReturnCharacter(list, x);
            }
        }
        x = next;
    }

    for (OcrNode* p = line->firstChild; p != nullptr; p = p->next) {
        if (p->cand.codes[0] != 0) continue;
        int pieces = 1;
        while (pieces < 3 && p->next != nullptr && p->next->cand.codes[0] == 0) {
            const OcrNode* q = p->next;
            const int span = std::max(p->box.right, q->box.right) - std::min(p->box.left, q->box.left);
            if (build.floatingRatios ? span > 1.1 * S : 10 * span > 11 * S) break;
            p->box.left = std::min(p->box.left, q->box.left);
            p->box.bottom = std::min(p->box.bottom, q->box.bottom);
            p->box.right = std::max(p->box.right, q->box.right);
            p->box.top = std::max(p->box.top, q->box.top);
            ReturnCharacter(list, p->next);
            ++pieces;
        }
        p->cand.count = 1;
        p->cand.distances[0] = 1;
        const int centre = static_cast<std::uint16_t>((p->box.left + p->box.right) / 2);
        const int height = PostPassSpan(build, p->box) + 1;
        const int width = p->box.right + 1 - p->box.left;
        const bool nearStart = centre - line->box.left < lineWidth / 4;
        std::uint16_t label = num.one;
        if (pieces == 3) {
            label = num.three;
        } else if (pieces == 2) {
            label = nearStart && height < lineHeight / 3 ? ':' : num.two;
        } else if (3 * height >= width && nearStart && height < S / 4) {
            label = '.';
        }
        NodeCandCodeInsert(p, label, 0);
    }
    return 0;
}

}  // namespace ocr
