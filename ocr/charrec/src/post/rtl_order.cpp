// Right-to-left lines: reversing a line's children, mirroring paired punctuation and putting embedded
// left-to-right material (Latin words, numbers with their separators) back in its own order.
#include "ocrcharrec/line_driver.h"

namespace ocr {

namespace {

bool RtlIsLatinLetter(std::uint16_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool RtlIsDigit(std::uint16_t c) {
    return c >= '0' && c <= '9';
}
bool IsArabicDigit(std::uint16_t c) {
    return c >= 0x0660 && c <= 0x0669;
}
bool IsAnyDigit(std::uint16_t c) {
    return RtlIsDigit(c) || IsArabicDigit(c);
}
bool IsSeparator(std::uint16_t c) {
    return (c >= 0x21 && c <= 0x2F) || (c >= 0x3A && c <= 0x40) || (c >= 0x5B && c <= 0x60) ||
           (c >= 0x7B && c <= 0x7E) || c == 0x060C || c == 0x066A;
}
bool IsNumberSeparator(std::uint16_t c) {
    return c == ',' || c == '.' || c == '/' || c == ':' || c == 0x060C;
}
bool IsNumberSign(std::uint16_t c) {
    return c == '#' || c == '$' || c == '%' || c == 0x066A;
}
std::uint16_t RtlCode(const OcrNode* n) {
    return n->cand.codes[0];
}
bool SameKindDigits(const OcrNode* a, const OcrNode* b) {
    return (RtlIsDigit(RtlCode(a)) && RtlIsDigit(RtlCode(b))) ||
           (IsArabicDigit(RtlCode(a)) && IsArabicDigit(RtlCode(b)));
}

enum class Context { Number, Latin, Arabic };

}  // namespace

int NodeReverseChildren(OcrNode* node) {
    if (node == nullptr || node->firstChild == nullptr) return 0;
    OcrNode* c = node->firstChild;
    OcrNode* last = c;
    while (c != nullptr) {
        OcrNode* next = c->next;
        c->next = c->prev;
        c->prev = next;
        last = c;
        c = next;
    }
    node->firstChild = last;
    return 1;
}

void NodeReverseRun(OcrNode* parent, OcrNode* runEnd, OcrNode* runStart, OcrNode* before, OcrNode* after) {
    if (runEnd == nullptr || runStart == nullptr) return;
    OcrNode* c = runStart;
    while (true) {
        OcrNode* next = c->next;
        c->next = c->prev;
        c->prev = next;
        if (c == runEnd) break;
        c = next;
    }
    // runEnd now leads and runStart closes the run.
    runEnd->prev = before;
    if (before != nullptr) {
        before->next = runEnd;
    } else if (parent != nullptr) {
        parent->firstChild = runEnd;
    }
    runStart->next = after;
    if (after != nullptr) after->prev = runStart;
}

// On a reversed line every paired mark (guillemets, parentheses, angle, square and curly brackets) turns to
// face the other way.
int MirrorBrackets(OcrNode* line) {
    if (line == nullptr || line->firstChild == nullptr) return 0;
    for (OcrNode* c = line->firstChild; c != nullptr; c = c->next) {
        std::uint16_t& code = c->cand.codes[0];
        switch (code) {
            case 171:
                code = 187;
                break;
            case 187:
                code = 171;
                break;
            case '(':
                code = ')';
                break;
            case ')':
                code = '(';
                break;
            case '<':
            case '[':
            case '{':
                code = static_cast<std::uint16_t>(code + 2);
                break;
            case '>':
            case ']':
            case '}':
                code = static_cast<std::uint16_t>(code - 2);
                break;
            default:
                break;
        }
    }
    return 1;
}

int ReorderRtlLine(OcrNode* line) {
    if (line == nullptr || line->firstChild == nullptr) return 0;
    OcrNode* last = line->firstChild;
    while (last->next != nullptr)
        last = last->next;
    Context context = Context::Number;
    int n = 0;
    OcrNode* runEnd = nullptr;
    OcrNode* runStart = nullptr;
    auto close = [&] {
        if (n >= 2) NodeReverseRun(line, runEnd, runStart, runStart->prev, runEnd->next);
        n = 0;
        runEnd = runStart = nullptr;
    };
    auto add = [&](OcrNode* c, bool becomesStart) {
        if (n == 0) {
            runEnd = runStart = c;
        } else if (becomesStart) {
            runStart = c;
        }
        ++n;
    };
    // The walk goes from the line's end and collects runs of left-to-right material; each run of two or more
    // is put back in its own order when it closes.
    for (OcrNode* c = last; c != nullptr;) {
        OcrNode* pred = c->prev;
        const OcrNode* succ = c->next;
        const std::uint16_t code = RtlCode(c);
        // A space ends a run, except between Latin words (unless an Arabic digit lies beyond it).
        if (code == ' ') {
            if (n != 0) {
                if (context != Context::Latin || (n >= 2 && pred != nullptr && IsArabicDigit(RtlCode(pred))))
                    close();
            }
        } else if (code >= 127 && code != 0x060C && !(code >= 0x0660 && code <= 0x066A)) {
            // Arabic letters end any run.
            close();
            context = Context::Arabic;
        } else if (RtlIsLatinLetter(code)) {
            add(c, true);
            context = Context::Latin;
        } else if (IsAnyDigit(code)) {
            add(c, true);
        } else if (IsSeparator(code)) {
            // A separator joins the run it stands in: between Latin letters, within a number between digits
            // of one kind (a sign before or after its digits), else it ends the run.
            const bool both = pred != nullptr && succ != nullptr;
            if (n == 0) {
                if (context == Context::Number && IsNumberSign(code) && pred != nullptr &&
                    RtlIsDigit(RtlCode(pred)))
                    add(c, true);
            } else if (both && RtlIsLatinLetter(RtlCode(pred)) && RtlCode(succ) < 0x600) {
                add(c, false);
            } else if (context == Context::Number) {
                if (IsNumberSeparator(code)) {
                    if (both && SameKindDigits(pred, succ))
                        add(c, false);
                    else if (both)
                        close();
                } else if (code == '+' || code == '-') {
                    if (both && RtlIsDigit(RtlCode(pred)) && RtlIsDigit(RtlCode(succ)))
                        add(c, false);
                    else if (both)
                        close();
                } else if (IsNumberSign(code)) {
                    if (succ != nullptr && RtlIsDigit(RtlCode(succ)))
                        add(c, true);
                    else if (succ != nullptr)
                        close();
                } else {
                    close();
                }
            } else if (context == Context::Arabic) {
                if (IsNumberSeparator(code)) {
                    if (both && SameKindDigits(pred, succ))
                        add(c, false);
                    else if (both)
                        close();
                } else {
                    close();
                }
            }
        }
        c = pred;
    }
    close();
    return 1;
}

int NodeSpliceLines(OcrNodeList* a, OcrNodeList* b) {
    OcrNode* groupA = FirstGroup(a);
    OcrNode* groupB = FirstGroup(b);
    if (groupA == nullptr || groupB == nullptr) return 0;
    OcrNode* lineA = groupA->firstChild;
    if (lineA == nullptr || lineA->firstChild == nullptr) return 0;
    if (groupB->firstChild == nullptr) return 1;
    OcrNode* cursor = lineA->firstChild;
    for (OcrNode* lineB = groupB->firstChild; lineB != nullptr && cursor != nullptr; lineB = lineB->next) {
        const PackedRect box = lineB->box;
        OcrNode* last = lineA->firstChild;
        while (last->next != nullptr)
            last = last->next;
        OcrNode* start = nullptr;
        OcrNode* end = nullptr;
        for (OcrNode* c = cursor; c != nullptr; c = c->next) {
            if (start == nullptr && ((c == lineA->firstChild && c->box.left > box.left) ||
                                     (c->box.left <= box.left && box.left < c->box.right)))
                start = c;
            if ((c->box.left < box.right && box.right <= c->box.right) ||
                (c == last && box.right > c->box.right)) {
                end = c;
                break;
            }
        }
        // Without an end the characters have run out: this line and the ones after it find nothing.
        if (end == nullptr) break;
        OcrNode* after = end->next;
        if (start != nullptr) {
            for (const OcrNode* c = lineB->firstChild; c != nullptr; c = c->next) {
                OcrNode* copy = RequestCharacter(a, lineA, start->prev, start, c->box, c->tag);
                if (copy == nullptr) return 0;
                copy->level = c->level;
                copy->state = c->state;
                copy->cand = c->cand;
            }
            for (OcrNode* c = start; c != nullptr;) {
                OcrNode* next = c->next;
                const bool stop = c == end;
                ReturnCharacter(a, c);
                if (stop) break;
                c = next;
            }
        }
        cursor = after;
    }
    return 1;
}

}  // namespace ocr
