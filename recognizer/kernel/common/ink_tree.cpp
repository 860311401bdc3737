// The ink tree's node pool, placement, moves, rectangle upkeep, sorting and line copy.
#include "ink_tree.h"

#include <algorithm>
#include <vector>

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

// The bounds of the chain from `first` as a node's rectangle takes them (right and top no lower than 0),
// setting each node's parent when `parent` is given.
TreeRect chain_bounds(bListNode* first, bListNode* parent) {
    TreeRect bounds{32767, 0, 0, 32767};
    for (bListNode* c = first; c; c = c->next) {
        JoinBounds(bounds, c->rect());
        if (parent) c->parent = parent;
    }
    return bounds;
}

void recompute(bListNode* node, bool setParents) {
    node->set_rect(chain_bounds(node->firstChild, setParents ? node : nullptr));
}

// Joins a child's rectangle into its new parent's, as a move does: an unset left or bottom is not counted
// when `keepUnset` is asked.
void join_rect(bListNode* to, const bListNode* node, bool keepUnset) {
    to->right = std::max(to->right, node->right);
    to->top = std::max(to->top, node->top);
    if (!keepUnset || node->left != kUnsetCoord) to->left = std::min(to->left, node->left);
    if (!keepUnset || node->bottom != kUnsetCoord) to->bottom = std::min(to->bottom, node->bottom);
}

void move_child(bList* list, bListNode* from, bListNode* node, bListNode* to, bool keepUnset,
                bool reboundFrom = true) {
    (void)list;
    if (node->prev)
        node->prev->next = node->next;
    else if (from->firstChild == node)
        from->firstChild = node->next;
    if (node->next) node->next->prev = node->prev;
    if (reboundFrom && from->firstChild) recompute(from, true);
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
    join_rect(to, node, keepUnset);
}

// Orders a node's children as a selection sort by moves to the front would: each round takes the best of
// the children not yet taken (`better(a, b)`: a replaces the pick b, so the last of equal children wins) and
// moves it to the front, which leaves the children in the reverse of the order taken. The children not yet
// taken keep their relative order, so the order taken is a sort by preference with ties broken towards the
// later child, and the whole is one stable sort in O(n log n) rather than n rounds of a scan and a
// rectangle update. The node's rectangle ends as the moves leave it: the other children's bounds joined
// with the front child's, whose unset left or bottom is not counted.
template <typename Better>
void front_sort(bList* list, bListNode* parent, bool reverseOnly, Better better) {
    (void)list;
    std::vector<bListNode*> order;
    for (bListNode* c = parent->firstChild; c; c = c->next)
        order.push_back(c);
    if (order.empty()) return;
    if (reverseOnly)
        std::reverse(order.begin(), order.end());
    else
        // Taken first is most preferred, and the final order reverses that: the least preferred leads, and
        // among equals the earlier child stays first.
        std::stable_sort(order.begin(), order.end(), [&](const bListNode* a, const bListNode* b) {
            return better(b, a) && !better(a, b);
        });
    const size_t n = order.size();
    for (size_t i = 0; i < n; ++i) {
        order[i]->prev = i > 0 ? order[i - 1] : nullptr;
        order[i]->next = i + 1 < n ? order[i + 1] : nullptr;
        order[i]->parent = parent;
    }
    parent->firstChild = order.front();
    const bListNode* front = order.front();
    if (n == 1) {
        parent->set_rect(front->rect());
        return;
    }
    parent->set_rect(chain_bounds(order[1], nullptr));
    join_rect(parent, front, true);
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
void TakeStroke(bList* list, bListNode* from, bListNode* node, bListNode* to) {
    move_child(list, from, node, to, true, false);
}
void ChangeLine(bList* list, bListNode* from, bListNode* node, bListNode* to) {
    move_child(list, from, node, to, true);
}
void ChangeGroup(bList* list, bListNode* from, bListNode* node, bListNode* to) {
    move_child(list, from, node, to, false);
}

void MoveCharacterStrokes(bList* list, bListNode* from, bListNode* after, bListNode* to) {
    (void)list;
    bListNode* first = after ? after->next : from->firstChild;
    if (first == nullptr) return;
    if (after)
        after->next = nullptr;
    else
        from->firstChild = nullptr;
    // Moved one at a time, `from` would be re-bounded after each move while children remained: the last
    // such bounding covers the children kept, or, when all go, the last child alone.
    if (after)
        recompute(from, true);
    else if (first->next) {
        bListNode* last = first;
        while (last->next)
            last = last->next;
        from->set_rect(chain_bounds(last, from));
    }
    const bool hadChildren = to->firstChild != nullptr;
    for (bListNode* s = first; s;) {
        bListNode* next = s->next;
        s->prev = nullptr;
        s->next = to->firstChild;
        if (to->firstChild) to->firstChild->prev = s;
        to->firstChild = s;
        s->parent = to;
        if (s == first && !hadChildren)
            to->set_rect(s->rect());
        else
            join_rect(to, s, true);
        s = next;
    }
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
    front_sort(list, character, order != 0 && order != 1, [order](const bListNode* c, const bListNode* p) {
        return order == 1 ? c->key >= p->key : c->key <= p->key;
    });
}

void SortCharacter(bList* list, bListNode* node, int order) {
    front_sort(list, node, order != 0 && order != 1, [order](const bListNode* c, const bListNode* p) {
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
