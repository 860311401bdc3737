// The post-processing driver, the vertical dot joins and the small candidate and 16-bit string operations
// the passes share.
#include "ocrcharrec/post_process.h"

#include <algorithm>
#include <cstdlib>

#include "ocrcharrec/line_driver.h"
#include "ocrcore/ocr_language.h"

namespace ocr {

PostPassBuild PostPassDriverBuild(int language) {
    PostPassBuild build;
    build.language = language;
    return build;
}

PostPassBuild PostPassChineseBuild(bool simplified) {
    PostPassBuild build;
    build.language = simplified ? 2 : 1;
    build.absoluteHeights = true;
    build.movesDistances = true;
    build.floatingRatios = true;
    build.naturalCommaCodes = true;
    build.gapsCountInserted = true;
    build.sortLinesByRight = true;
    build.chineseCutOut = true;
    return build;
}

int PostPassSpan(const PostPassBuild& build, PackedRect box) {
    const int span = box.top - box.bottom;
    return build.absoluteHeights ? std::abs(span) : span;
}

void OcrPostProcessLine(OcrImage page, const RecogOptions* options, OcrNodeList* list, OcrNode* line) {
    if (options == nullptr || line == nullptr) return;
    const int language = options->language;
    const int direction = options->readingDirection;
    // Lines of the CJK languages: on vertical lines dots are joined and strokes cut again first, then
    // look-alikes are settled and commas fixed, for lines read in direction 2 or 3 in the order of the other
    // axis.
    if (language < kOcrEnglish && line->flags != 64 && NodeSizeOrientWord(line) <= 0xFFFF) {
        SortCharacter(line, 1);
        if (direction == 1 || direction == 3) {
            OcrJoinVerticalDots(list, line);
            OcrResegmentVerticalStrokes(page, options, list, line);
        }
        SortCharacter(line, 1);
        OcrLookAlikePass(language, line, direction, options->charsetFlags);
        if (direction == 2 || direction == 3) {
            SortCharacter(line, 0);
            OcrFixCommas(language, line);
            SortCharacter(line, 1);
        } else {
            SortCharacter(line, 1);
            OcrFixCommas(language, line);
        }
        return;
    }
    // Of the Latin languages only French, German, Italian and Spanish split words glued together (French also
    // splits off a glued à); their letter case is then made to agree.
    if (language < kOcrEnglish) return;
    if (language != kOcrFrench && language != kOcrGerman && language != kOcrItalian &&
        language != kOcrSpanish)
        return;
    OcrSplitGluedWords(list, line, language);
    if (language == kOcrFrench) OcrSplitAGrave(list, line);
    OcrFixLatinCase(line);
}

namespace {

void JoinInto(OcrNodeList* list, OcrNode* first, OcrNode* second, std::uint16_t code) {
    first->box.left = std::min(first->box.left, second->box.left);
    first->box.bottom = std::min(first->box.bottom, second->box.bottom);
    first->box.right = std::max(first->box.right, second->box.right);
    first->box.top = std::max(first->box.top, second->box.top);
    first->cand.codes[0] = code;
    first->cand.distances[0] = 0;
    ReturnCharacter(list, second);
}

}  // namespace

// Down a vertical line two dots in a row are one colon, and a dot followed by a comma or an apostrophe one
// semicolon.
void OcrJoinVerticalDots(OcrNodeList* list, OcrNode* line) {
    if (line == nullptr) return;
    OcrNode* firstDot = nullptr;
    int run = 0;
    OcrNode* c = line->firstChild;
    while (c != nullptr) {
        OcrNode* next = c->next;
        const std::uint16_t code = c->cand.codes[0];
        if (code == '.') {
            if (run == 0) firstDot = c;
            ++run;
        } else {
            if (run == 2) {
                JoinInto(list, firstDot, firstDot->next, ':');
            } else if (run == 1 && (code == ',' || code == '\'')) {
                JoinInto(list, firstDot, c, ';');
            }
            run = 0;
            firstDot = nullptr;
        }
        c = next;
    }
    if (run == 2) JoinInto(list, firstDot, firstDot->next, ':');
}

// Puts `code` at `position`: a code already among the candidates swaps into place; a new one pushes those
// below it down, the last dropping off a full list.
void NodeCandCodeInsert(OcrNode* node, std::uint16_t code, int position) {
    if (node == nullptr || position < 0 || position >= kMaxCandidates) return;
    CharCandidates& c = node->cand;
    const int count = std::min<int>(c.count, kMaxCandidates);
    for (int k = 0; k < count; ++k) {
        if (c.codes[k] == code) {
            std::swap(c.codes[k], c.codes[position]);
            return;
        }
    }
    int n = count;
    if (n < kMaxCandidates) {
        if (n > 0) c.codes[n] = c.codes[n - 1];
        ++n;
        c.count = static_cast<std::uint16_t>(n);
    }
    for (int k = n - 1; k > position; --k)
        c.codes[k] = c.codes[k - 1];
    c.codes[position] = code;
    node->state = static_cast<std::uint16_t>(n);
}

int NodeCandCodeSwap(OcrNode* node, int i, int j) {
    if (node != nullptr && i >= 0 && j >= 0 && i < kMaxCandidates && j < kMaxCandidates)
        std::swap(node->cand.codes[i], node->cand.codes[j]);
    return i;
}

// Only the first five candidates are looked at.
bool NodeCandHasCode(const OcrNode* node, std::uint16_t code) {
    if (node == nullptr) return false;
    const int n = std::min<int>(node->cand.count, 5);
    for (int i = 0; i < n; ++i)
        if (node->cand.codes[i] == code) return true;
    return false;
}

int U16Length(const std::uint16_t* s) {
    int n = 0;
    while (s[n] != 0)
        ++n;
    return n;
}

std::uint16_t* U16Copy(std::uint16_t* to, const std::uint16_t* from) {
    int i = 0;
    do {
        to[i] = from[i];
    } while (from[i++] != 0);
    return to;
}

std::uint16_t* U16CopyN(std::uint16_t* to, const std::uint16_t* from, int n) {
    for (int i = 0; i < n && from[i] != 0; ++i)
        to[i] = from[i];
    return to;
}

int U16CompareN(const std::uint16_t* a, const std::uint16_t* b, int n) {
    for (int i = 0; i < n; ++i) {
        if (a[i] != b[i]) return a[i] > b[i] ? 1 : -1;
    }
    return 0;
}

}  // namespace ocr
