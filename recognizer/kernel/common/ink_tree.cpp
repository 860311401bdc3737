// The ink tree's node pool, placement, moves, rectangle upkeep, sorting and line copy.
#include "ink_tree.h"

#include <algorithm>

namespace hwr {
namespace {

constexpr int16_t kUnsetCoord = -1;

void link_range(bListNode* first, int32_t n) {
    for (int32_t i = 0; i < n; ++i)
        first[i].next = i + 1 < n ? &first[i + 1] : nullptr;
}

// Links a new node between prev and next under parent (parent null: the top-level group chain).
void place(bList* list, bListNode* node, bListNode* parent, bListNode* prev, bListNode* next) {
    node->prev = prev;
    node->next = next;
    node->parent = parent;
    if (next) next->prev = node;
    if (prev)
        prev->next = node;
    else if (parent)
        parent->firstChild = node;
    else
        list->firstGroup = node;
}

void unlink(bList* list, bListNode* node) {
    bListNode* parent = node->parent;
    if (node->prev)
        node->prev->next = node->next;
    else if (parent && parent->firstChild == node)
        parent->firstChild = node->next;
    else if (!parent && list->firstGroup == node)
        list->firstGroup = node->next;
    if (node->next) node->next->prev = node->prev;
    node->prev = node->next = nullptr;
}

void recompute(bListNode* node, bool setParents) {
    int16_t l = 32767, b = 32767, r = 0, t = 0;
    for (bListNode* c = node->firstChild; c; c = c->next) {
        l = std::min(l, c->left);
        b = std::min(b, c->bottom);
        r = std::max(r, c->right);
        t = std::max(t, c->top);
        if (setParents) c->parent = node;
    }
    node->left = l;
    node->bottom = b;
    node->right = r;
    node->top = t;
}

void move_child(bList* list, bListNode* from, bListNode* node, bListNode* to, bool keepUnset) {
    (void)list;
    if (node->prev)
        node->prev->next = node->next;
    else if (from->firstChild == node)
        from->firstChild = node->next;
    if (node->next) node->next->prev = node->prev;
    if (from->firstChild) recompute(from, true);
    const bool hadChildren = to->firstChild != nullptr;
    node->prev = nullptr;
    node->next = to->firstChild;
    if (to->firstChild) to->firstChild->prev = node;
    to->firstChild = node;
    node->parent = to;
    if (!hadChildren) {
        to->set_rect(node->rect());
        return;
    }
    to->right = std::max(to->right, node->right);
    to->top = std::max(to->top, node->top);
    if (!keepUnset || node->left != kUnsetCoord) to->left = std::min(to->left, node->left);
    if (!keepUnset || node->bottom != kUnsetCoord) to->bottom = std::min(to->bottom, node->bottom);
}

// Selection sort by moves to the front; `pick` returns true when a should replace the current pick b.
template <typename Better>
void front_sort(bList* list, bListNode* parent, bool strokes, bool reverseOnly, Better better) {
    bListNode* cursor = parent->firstChild;
    while (cursor) {
        bListNode* pick = cursor;
        if (!reverseOnly)
            for (bListNode* c = cursor->next; c; c = c->next)
                if (better(c, pick)) pick = c;
        if (pick == cursor) cursor = cursor->next;
        if (strokes)
            ChangeCharacter(list, parent, pick, parent);
        else
            ChangeLine(list, parent, pick, parent);
    }
}

}  // namespace

int bListConstructor(bListNode* nodes, bList* list, int32_t capacity, int32_t carved, int32_t growth) {
    list->nodes = nodes;
    list->freeList = nullptr;
    list->firstGroup = nullptr;
    list->capacity = capacity;
    list->growth = growth;
    list->carved = 0;
    list->inUse = list->groupCount = list->lineCount = list->charCount = list->strokeCount = 0;
    if (nodes == nullptr) return 0;
    carved = std::clamp(carved, 0, capacity);
    link_range(nodes, carved);
    list->freeList = carved > 0 ? nodes : nullptr;
    list->carved = carved;
    return 1;
}

void bListDestructor(bList* list) {
    delete[] list->nodes;
    list->nodes = nullptr;
    list->freeList = nullptr;
    list->firstGroup = nullptr;
}

void InitFreeList(bListNode* nodes, int32_t n) {
    link_range(nodes, n);
}

void SetNode(bListNode* node, TreeRect rect, bListNode* prev, bListNode* next, bListNode* parent,
             bListNode* firstChild) {
    node->set_rect(rect);
    node->prev = prev;
    node->next = next;
    node->parent = parent;
    node->firstChild = firstChild;
    node->key = 0;
    node->candCount = 0;
}

bListNode* RequestNode(bList* list, TreeRect rect, bListNode* prev, bListNode* next, bListNode* parent,
                       bListNode* firstChild) {
    if (list->freeList == nullptr) {
        if (list->nodes == nullptr || list->carved >= list->capacity) return nullptr;
        const int32_t n = std::min(list->capacity - list->carved, std::max(list->growth, 1));
        link_range(list->nodes + list->carved, n);
        list->freeList = list->nodes + list->carved;
        list->carved += n;
    }
    bListNode* node = list->freeList;
    list->freeList = node->next;
    ++list->inUse;
    node->set_rect(rect);
    node->prev = prev;
    node->next = next;
    node->parent = parent;
    node->firstChild = firstChild;
    node->key = 0;
    node->candCount = 0;
    return node;
}

void ReturnNode(bList* list, bListNode* node) {
    node->next = list->freeList;
    list->freeList = node;
    --list->inUse;
}

bListNode* RequestGroup(bList* list, bListNode* prev, bListNode* next, TreeRect rect) {
    bListNode* n = RequestNode(list, rect, prev, next, nullptr, nullptr);
    if (!n) return nullptr;
    place(list, n, nullptr, prev, next);
    ++list->groupCount;
    return n;
}

namespace {
bListNode* request_child(bList* list, bListNode* parent, bListNode* prev, bListNode* next, TreeRect rect,
                         int32_t bList::*count) {
    if (parent == nullptr) return nullptr;
    bListNode* n = RequestNode(list, rect, prev, next, parent, nullptr);
    if (!n) return nullptr;
    place(list, n, parent, prev, next);
    ++(list->*count);
    return n;
}
}  // namespace

bListNode* RequestLine(bList* list, bListNode* group, bListNode* prev, bListNode* next, TreeRect rect) {
    return request_child(list, group, prev, next, rect, &bList::lineCount);
}
bListNode* RequestCharacter(bList* list, bListNode* line, bListNode* prev, bListNode* next, TreeRect rect) {
    return request_child(list, line, prev, next, rect, &bList::charCount);
}
bListNode* RequestStroke(bList* list, bListNode* character, bListNode* prev, bListNode* next, TreeRect rect) {
    return request_child(list, character, prev, next, rect, &bList::strokeCount);
}

void ReturnStroke(bList* list, bListNode* stroke) {
    unlink(list, stroke);
    ReturnNode(list, stroke);
    --list->strokeCount;
}

void ReturnCharacter(bList* list, bListNode* character) {
    unlink(list, character);
    while (character->firstChild) {
        bListNode* s = character->firstChild;
        s->parent = character;
        ReturnStroke(list, s);
    }
    ReturnNode(list, character);
    --list->charCount;
}

void ReturnLine(bList* list, bListNode* line) {
    if (line == nullptr) return;
    unlink(list, line);
    while (line->firstChild) {
        bListNode* c = line->firstChild;
        c->parent = line;
        ReturnCharacter(list, c);
    }
    ReturnNode(list, line);
    --list->lineCount;
}

void ReturnGroup(bList* list, bListNode* group) {
    if (group == nullptr) return;
    group->parent = nullptr;
    unlink(list, group);
    while (group->firstChild) {
        bListNode* l = group->firstChild;
        l->parent = group;
        ReturnLine(list, l);
    }
    ReturnNode(list, group);
    --list->groupCount;
}

void ChangeCharacter(bList* list, bListNode* from, bListNode* node, bListNode* to) {
    move_child(list, from, node, to, true);
}
void ChangeLine(bList* list, bListNode* from, bListNode* node, bListNode* to) {
    move_child(list, from, node, to, true);
}
void ChangeGroup(bList* list, bListNode* from, bListNode* node, bListNode* to) {
    move_child(list, from, node, to, false);
}

void AdjustCharacterData(bList*, bListNode* node) {
    recompute(node, true);
}
void AdjustLineData(bList*, bListNode* node) {
    recompute(node, true);
}

bListNode* AdjustGroupData(bList* list, bListNode* group) {
    for (bListNode* l = group->firstChild; l;) {
        bListNode* next = l->next;
        if (l->firstChild == nullptr) ReturnLine(list, l);
        l = next;
    }
    recompute(group, false);
    return group;
}

void SortStroke(bList* list, bListNode* character, int order) {
    front_sort(list, character, true, order != 0 && order != 1,
               [order](const bListNode* c, const bListNode* p) {
                   return order == 1 ? c->key >= p->key : c->key <= p->key;
               });
}

void SortCharacter(bList* list, bListNode* node, int order) {
    front_sort(list, node, false, order != 0 && order != 1, [order](const bListNode* c, const bListNode* p) {
        if (order == 1) return c->left > p->left || (c->left == p->left && c->right > p->right);
        return c->left < p->left || (c->left == p->left && c->right < p->right);
    });
}

bListNode* LastChild(const bListNode* node) {
    bListNode* c = node ? node->firstChild : nullptr;
    while (c && c->next)
        c = c->next;
    return c;
}

int CopyLine(bList* list, bListNode* dst, bListNode* src) {
    while (dst->firstChild) {
        bListNode* c = dst->firstChild;
        c->parent = dst;
        ReturnCharacter(list, c);
    }
    dst->set_rect(src->rect());
    bListNode* lastChar = nullptr;
    for (const bListNode* c = src->firstChild; c; c = c->next) {
        bListNode* nc = RequestCharacter(list, dst, lastChar, nullptr, c->rect());
        if (!nc) return 0;
        lastChar = nc;
        nc->candCount = c->candCount;
        const int n = std::min<int>(c->candCount, 10);
        for (int i = 0; i < n; ++i) {
            nc->candCode[i] = c->candCode[i];
            nc->candAux[i] = c->candAux[i];
            nc->candScore[i] = c->candScore[i];
        }
        bListNode* lastStroke = nullptr;
        for (const bListNode* s = c->firstChild; s; s = s->next) {
            bListNode* ns = RequestStroke(list, nc, lastStroke, nullptr, s->rect());
            if (!ns) return 0;
            ns->key = s->key;
            lastStroke = ns;
        }
    }
    dst->key = src->key;
    return 1;
}

}  // namespace hwr
