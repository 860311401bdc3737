// Page components for CJK line finding: 8-connected components labelled by row runs into character nodes,
// and the filters that drop specks, rules, frames and outsized shapes.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "cjk_steps.h"

namespace ocr::cjk {

namespace {

struct Run {
    std::int16_t first;
    std::int16_t last;
    OcrNode* comp;
};

struct Labeller {
    OcrNodeList* list;
    OcrNode* line;
    OcrNode* lastChar = nullptr;
    Run* prev;
    Run* cur;
    int prevCount = 0;
    int curCount = 0;
    int pos = 0;

    void Forget(OcrNode* node) {
        if (lastChar == node) lastChar = node->prev;
        ReturnCharacter(list, node);
    }

    void Add(int s, int e, int y) {
        int k = pos;
        while (k < prevCount && prev[k].last < s - 1)
            ++k;
        OcrNode* comp = nullptr;
        // A run touching runs of the row before (diagonals included) joins their component; two components it
        // bridges become one.
        for (int j = k; j < prevCount && prev[j].first <= e + 1; ++j) {
            OcrNode* other = prev[j].comp;
            if (other == nullptr || prev[j].last < s - 1) continue;
            if (comp == nullptr) {
                comp = other;
                continue;
            }
            if (other == comp) continue;
            OcrNode* keeper = other->box.bottom < comp->box.bottom ? other : comp;
            OcrNode* gone = keeper == comp ? other : comp;
            keeper->box.left = std::min(keeper->box.left, gone->box.left);
            keeper->box.right = std::max(keeper->box.right, gone->box.right);
            keeper->box.top = std::max(keeper->box.top, gone->box.top);
            keeper->weight += gone->weight;
            for (int i = 0; i < prevCount; ++i)
                if (prev[i].comp == gone) prev[i].comp = keeper;
            for (int i = 0; i < curCount; ++i)
                if (cur[i].comp == gone) cur[i].comp = keeper;
            Forget(gone);
            comp = keeper;
        }
        while (pos < prevCount && prev[pos].last <= e)
            ++pos;
        // The run grows its component, or starts a new one; the weight counts ink pixels.
        if (comp != nullptr) {
            comp->box.top = static_cast<std::int16_t>(y);
            comp->box.left = std::min<std::int16_t>(comp->box.left, static_cast<std::int16_t>(s));
            comp->box.right = std::max<std::int16_t>(comp->box.right, static_cast<std::int16_t>(e));
            comp->weight += static_cast<std::uint32_t>(e - s + 1);
        } else {
            const PackedRect box{static_cast<std::int16_t>(s), static_cast<std::int16_t>(y),
                                 static_cast<std::int16_t>(e), static_cast<std::int16_t>(y)};
            comp = RequestCharacter(list, line, lastChar,
                                    lastChar != nullptr ? lastChar->next : line->firstChild, box, 0);
            if (comp != nullptr) {
                comp->weight = static_cast<std::uint32_t>(e - s + 1);
                lastChar = comp;
            }
        }
        cur[curCount++] = Run{static_cast<std::int16_t>(s), static_cast<std::int16_t>(e), comp};
    }

    // Small components that ended on the previous row are deleted at once, so noise cannot use up the pool.
    void DropEndedSpecks() {
        for (int i = 0; i < prevCount; ++i) {
            OcrNode* c = prev[i].comp;
            if (c == nullptr || Dw(c) > 2 || Dh(c) > 2) continue;
            bool continues = false;
            for (int j = 0; j < curCount && !continues; ++j)
                continues =
                    cur[j].comp == c || (cur[j].last >= prev[i].first && cur[j].first <= prev[i].last);
            if (continues) continue;
            for (int j = i; j < prevCount; ++j)
                if (prev[j].comp == c) prev[j].comp = nullptr;
            Forget(c);
        }
    }
};

template <typename Drop>
void RemoveCharacters(OcrNodeList* list, Drop drop) {
    for (OcrNode* g = list->firstGroup; g != nullptr; g = g->next) {
        for (OcrNode* l = g->firstChild; l != nullptr; l = l->next) {
            for (OcrNode* c = l->firstChild; c != nullptr;) {
                OcrNode* next = c->next;
                if (drop(c)) ReturnCharacter(list, c);
                c = next;
            }
        }
    }
    ReturnEmptyNodes(list);
}

}  // namespace

void ReturnEmptyNodes(OcrNodeList* list) {
    for (OcrNode* g = list->firstGroup; g != nullptr;) {
        OcrNode* nextGroup = g->next;
        for (OcrNode* l = g->firstChild; l != nullptr;) {
            OcrNode* next = l->next;
            if (l->firstChild == nullptr) ReturnLine(list, l);
            l = next;
        }
        if (g->firstChild == nullptr) ReturnGroup(list, g);
        g = nextGroup;
    }
}

bool HasGroup(const DaContext* context) {
    return context->list.firstGroup != nullptr;
}

int LabelPageComponents(DaContext* context, OcrImage image) {
    const int w = image.header->biWidth, h = image.header->biHeight;
    const std::size_t perRow = static_cast<std::size_t>((w + 1) / 2 + 1);
    auto* runs = static_cast<Run*>(std::calloc(2 * perRow, sizeof(Run)));
    OcrNodeList* list = &context->list;
    OcrNode* group =
        runs != nullptr ? RequestGroup(list, nullptr, nullptr, PackedRect{0, 0, 0, 0}, 0) : nullptr;
    OcrNode* line =
        group != nullptr ? RequestLine(list, group, nullptr, nullptr, PackedRect{0, 0, 0, 0}, 0) : nullptr;
    if (line == nullptr) {
        std::free(runs);
        return 0;
    }
    Labeller lab{list, line, nullptr, runs, runs + perRow};
    const std::size_t stride = static_cast<std::size_t>(DibStride(w, 1));
    const int fullBytes = w / 8;
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* row = image.bits + stride * static_cast<std::size_t>(y);
        lab.curCount = 0;
        lab.pos = 0;
        int start = -1;
        auto pixel = [&](int x, bool ink) {
            if (ink && start < 0) start = x;
            if (!ink && start >= 0) {
                lab.Add(start, x - 1, y);
                start = -1;
            }
        };
        // Ink is a 0 bit; whole white or whole black bytes are passed over at once.
        for (int b = 0; b < fullBytes; ++b) {
            const std::uint8_t v = row[b];
            if (v == 0xFF) {
                if (start >= 0) pixel(b * 8, false);
                continue;
            }
            if (v == 0x00) {
                if (start < 0) start = b * 8;
                continue;
            }
            for (int bit = 0; bit < 8; ++bit)
                pixel(b * 8 + bit, (v & (0x80 >> bit)) == 0);
        }
        for (int x = fullBytes * 8; x < w; ++x)
            pixel(x, (row[x >> 3] & (0x80 >> (x & 7))) == 0);
        if (start >= 0) lab.Add(start, w - 1, y);
        if (y > 0) lab.DropEndedSpecks();
        std::swap(lab.prev, lab.cur);
        lab.prevCount = lab.curCount;
    }
    std::free(runs);
    if (line->firstChild == nullptr) {
        ReturnGroup(list, group);
        return 1;
    }
    line->box = PackedRect{0, static_cast<std::int16_t>(h - 1), static_cast<std::int16_t>(w - 1), 0};
    return 1;
}

void FilterPageComponents(int width, int height, DaContext* context) {
    OcrNodeList* list = &context->list;
    const auto W = static_cast<std::int16_t>(width), H = static_cast<std::int16_t>(height);
    for (OcrNode* g = list->firstGroup; g != nullptr; g = g->next) {
        for (OcrNode* l = g->firstChild; l != nullptr; l = l->next) {
            long sw = 0, sh = 0;
            int nw = 0, nh = 0;
            for (OcrNode* c = l->firstChild; c != nullptr; c = c->next) {
                if (Dw(c) >= 2) {
                    sw += Dw(c) + 1;
                    ++nw;
                }
                if (Dh(c) >= 2) {
                    sh += Dh(c) + 1;
                    ++nh;
                }
            }
            // A line of specks only (no component three pixels across either way) is cleared.
            if (nw == 0 && nh == 0) {
                while (l->firstChild != nullptr)
                    ReturnCharacter(list, l->firstChild);
                continue;
            }
            // The line's size is the larger of the mean width and mean height of its components.
            const int mw = nw > 0 ? static_cast<int>(sw / nw) : static_cast<int>(sh / nh);
            const int mh = nh > 0 ? static_cast<int>(sh / nh) : mw;
            const int s = std::max(mw, mh);
            for (OcrNode* c = l->firstChild; c != nullptr;) {
                OcrNode* next = c->next;
                const int dw = Dw(c), dh = Dh(c), w = dw + 1, h = dh + 1;
                const int big = std::max(dw, dh), small = std::min(dw, dh);
                // Drop specks, long thin rules either way, shapes over 20 times as long as wide, outsized
                // shapes six times as long as wide, and on a page 1000 wide any shape a third of the page
                // both ways.
                const bool drop = (w <= 2 && h <= 2) || (dw > 149 && h < 11) || (dh >= 150 && w < 15) ||
                                  (dh >= 250 && w < 25) ||
                                  (big >= 80 && (dw >= 20 * dh + 20 || dh >= 20 * dw + 20)) ||
                                  (!(w < 6 * h && h < 6 * w) && big >= 5 * s && small >= 2 * s) ||
                                  (W >= 1000 && dw >= W / 3 && dh >= H / 3);
                if (drop) ReturnCharacter(list, c);
                c = next;
            }
        }
    }
    ReturnEmptyNodes(list);
}

int DropThinNodes(DaContext* context) {
    OcrNodeList* list = &context->list;
    for (OcrNode* g = list->firstGroup; g != nullptr; g = g->next) {
        for (OcrNode* l = g->firstChild; l != nullptr;) {
            OcrNode* next = l->next;
            // Lines under 10 pixels either way go, and so do components a pixel thin.
            if (Dh(l) + 1 < 10 || Dw(l) + 1 < 10) ReturnLine(list, l);
            l = next;
        }
    }
    RemoveCharacters(list, [](const OcrNode* c) { return Dw(c) + 1 < 2 || Dh(c) + 1 < 2; });
    return 1;
}

int DropHugeComponents(DaContext* context, int a, int b) {
    if (a < 500 || b < 500 || context->list.charCount == 0) return 1;
    RemoveCharacters(&context->list, [a, b](const OcrNode* c) {
        const int w = Dw(c) + 1, h = Dh(c) + 1;
        // On a page 500 by 500 or more, a component over two thirds of the page one way and a quarter the
        // other goes.
        return (3 * h > 2 * b && 4 * w >= a) || (3 * w > 2 * a && 4 * h >= b);
    });
    return 1;
}

int DropLargeAreaComponents(DaContext* context) {
    RemoveCharacters(&context->list, [](const OcrNode* c) {
        const long w = Dw(c) + 1, h = Dh(c) + 1;
        // Components too large in area for a character go.
        return w * h + 8 * (w + h) + 256 >= 31745;
    });
    return 1;
}

int JoinOverlappingComponents(DaContext* context) {
    OcrNodeList* list = &context->list;
    auto u16 = [](std::int16_t v) { return static_cast<std::uint16_t>(v); };
    for (OcrNode* g = list->firstGroup; g != nullptr; g = g->next) {
        for (OcrNode* l = g->firstChild; l != nullptr; l = l->next) {
            for (OcrNode* c = l->firstChild; c != nullptr && c->next != nullptr; c = c->next) {
                for (OcrNode* n = c->next; n != nullptr;) {
                    const bool overlap =
                        u16(std::min(c->box.right, n->box.right)) > u16(std::max(c->box.left, n->box.left)) &&
                        u16(std::min(c->box.top, n->box.top)) >= u16(std::max(c->box.bottom, n->box.bottom));
                    // Overlapping components within ten times each other's size both ways become one.
                    const bool comparable = Dw(c) < 10 * Dw(n) + 10 && Dw(n) < 10 * Dw(c) + 10 &&
                                            Dh(c) < 10 * Dh(n) + 10 && Dh(n) < 10 * Dh(c) + 10;
                    if (overlap && comparable) {
                        RectUnion(c->box, n->box, &c->box);
                        c->weight += n->weight;
                        ReturnCharacter(list, n);
                        n = c->next;
                    } else {
                        n = n->next;
                    }
                }
            }
        }
    }
    return 0;
}

}  // namespace ocr::cjk
