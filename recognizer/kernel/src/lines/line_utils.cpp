// Ink-tree line utilities: child access, stroke geometry from the page's stroke arrays, moves between
// parents, the sort orders of characters and lines, merging overlapping characters of a line and the
// typical character size of a line.
#include <algorithm>
#include <vector>

#include "segment.h"

// Walks and rearranges the ink tree, where groups hold lines, lines hold characters and characters
// hold strokes. The moves go through relink and then refresh the data of both parents if the
// parent changed. ProjectLine sorts a line's characters first and then merges neighbours that
// overlap, since only neighbours are compared. In tree rectangles y grows upwards, so top is the
// larger value; in the page's stroke arrays y grows downwards.
HWR_NAMESPACE_BEGIN
namespace {

void detach(bListNode* node) {
    bListNode* parent = node->parent;
    if (node->prev)
        node->prev->next = node->next;
    else if (parent && parent->firstChild == node)
        parent->firstChild = node->next;
    if (node->next) node->next->prev = node->prev;
    node->prev = node->next = nullptr;
}

// Unlinks node and links it under parent after prev (null: first child). Returns the old parent.
bListNode* relink(bListNode* node, bListNode* parent, bListNode* prev) {
    bListNode* old = node->parent;
    // Must come before next is read: a node already standing right after prev would otherwise
    // become its own neighbour. prev must not be node itself.
    detach(node);
    bListNode* next = prev ? prev->next : parent->firstChild;
    node->prev = prev;
    node->next = next;
    node->parent = parent;
    if (next) next->prev = node;
    if (prev)
        prev->next = node;
    else
        parent->firstChild = node;
    return old;
}

// Selection sort by moving the extreme remaining child to the current position (first of equals wins).
// The children not yet placed keep their order, so when every child names the parent as its own the
// result is one stable sort, done in O(n log n); a child that names another parent is moved as a move
// between parents is, one pick at a time.
template <typename Before>
void select_sort(bList* tree, bListNode* parent, bool lines, Before before) {
    std::vector<bListNode*> order;
    bool own = true;
    for (bListNode* c = parent->firstChild; c; c = c->next) {
        order.push_back(c);
        own = own && c->parent == parent;
    }
    // The parent keeps the same children, so only links change and no parent data is recomputed.
    // before must be strict, or equal children could change places.
    if (own) {
        std::stable_sort(order.begin(), order.end(), before);
        for (size_t i = 0; i < order.size(); ++i) {
            order[i]->prev = i > 0 ? order[i - 1] : nullptr;
            order[i]->next = i + 1 < order.size() ? order[i + 1] : nullptr;
        }
        if (!order.empty()) parent->firstChild = order.front();
        return;
    }
    bListNode* prev = nullptr;
    for (;;) {
        bListNode* start = prev ? prev->next : parent->firstChild;
        if (!start) return;
        bListNode* pick = start;
        for (bListNode* c = start->next; c; c = c->next)
            if (before(c, pick)) pick = c;
        if (lines)
            MoveLine(tree, pick, parent, prev);
        else
            MoveCharacter(tree, pick, parent, prev);
        prev = pick;
    }
}

// Needs characters sorted to match type: by falling top for 2, else by rising left. Edges that
// only meet do not overlap: with m.right at 40, n->left at 40 gives false and 39 gives true.
bool chars_overlap(const TreeRect& m, const bListNode* n, int type) {
    return type == 2 ? m.bottom < n->top : n->left < m.right;
}

// One merge of ProjectLine: the character m goes into the next one, n, which keeps its strokes in
// writing order.
bListNode* merge_into_next(bList* tree, bListNode* m) {
    bListNode* n = m->next;
    n->left = std::min(n->left, m->left);
    n->right = std::max(n->right, m->right);
    n->top = std::max(n->top, m->top);
    n->bottom = std::min(n->bottom, m->bottom);
    MoveCharacterStrokes(tree, m, nullptr, n);
    SortStroke(tree, n, 1);
    ReturnCharacter(tree, m);
    return n;
}

// The rectangle SortStroke leaves on a character: the bounds of its strokes but the first in writing
// order, joined with the first's (its unset left or bottom not counted), or the one stroke's own.
class SortedStrokeBounds {
  public:
    // Keeps the stroke of lowest key apart in front_ and joins the others. Keys 5, 3, 7 end with 3
    // in front_ and 5 and 7 joined.
    void add(const bListNode* s) {
        if (front_ == nullptr) {
            front_ = s;
            return;
        }
        const bListNode* joined = s;
        if (s->key < front_->key) {
            joined = front_;
            front_ = s;
        }
        JoinBounds(others_, joined->rect());
        single_ = false;
    }
    TreeRect rect() const {
        if (single_) return front_->rect();
        TreeRect r = others_;
        r.right = std::max(r.right, front_->right);
        r.top = std::max(r.top, front_->top);
        if (front_->left != -1) r.left = std::min(r.left, front_->left);
        if (front_->bottom != -1) r.bottom = std::min(r.bottom, front_->bottom);
        return r;
    }

  private:
    const bListNode* front_ = nullptr;
    TreeRect others_{32767, 0, 0, 32767};
    bool single_ = true;
};

// Merges the run of overlapping characters from m as merge_into_next would one pair at a time, in one
// pass over their strokes: a long run of crossing strokes would otherwise be re-moved and re-sorted at
// every merge. Runs the pairs one at a time where the shortcut could differ (a character without strokes,
// two strokes of one index). Returns the character that holds the run.
bListNode* merge_overlap_run(bList* tree, bListNode* m, int type) {
    std::vector<bListNode*> run{m};
    std::vector<bListNode*> strokes;
    SortedStrokeBounds bounds;
    bool exact = true;
    auto take = [&](bListNode* c) {
        if (c->firstChild == nullptr) exact = false;
        for (bListNode* s = c->firstChild; s; s = s->next) {
            strokes.push_back(s);
            bounds.add(s);
        }
    };
    take(m);
    TreeRect rect = m->rect();
    // rect is renewed after each character, so the run can reach further than m does: when the
    // right edge goes from 40 to 70, a character starting at 60 joins too.
    while (exact && run.back()->next && chars_overlap(rect, run.back()->next, type)) {
        take(run.back()->next);
        run.push_back(run.back()->next);
        rect = bounds.rect();
    }
    std::sort(strokes.begin(), strokes.end(),
              [](const bListNode* a, const bListNode* b) { return a->key < b->key; });
    for (size_t i = 1; exact && i < strokes.size(); ++i)
        exact = strokes[i - 1]->key != strokes[i]->key;
    // The tree is still untouched here, so the single merge starts from intact links. ProjectLine
    // then tests the returned character again and picks up the rest of the run.
    if (!exact) return merge_into_next(tree, m);
    bListNode* last = run.back();
    for (size_t i = 0; i < strokes.size(); ++i) {
        strokes[i]->prev = i > 0 ? strokes[i - 1] : nullptr;
        strokes[i]->next = i + 1 < strokes.size() ? strokes[i + 1] : nullptr;
        strokes[i]->parent = last;
    }
    last->firstChild = strokes.front();
    last->set_rect(rect);
    // The strokes now belong to last, so each emptied character drops its pointer to them before
    // it is returned.
    for (size_t i = 0; i + 1 < run.size(); ++i) {
        run[i]->firstChild = nullptr;
        ReturnCharacter(tree, run[i]);
    }
    return last;
}

// Gives -1 for a null or empty character. First means first in the list, whatever the other keys
// are.
int first_stroke_key(const bListNode* c) {
    return c && c->firstChild ? static_cast<int>(c->firstChild->key) : -1;
}

int last_stroke_key(const bListNode* c) {
    const bListNode* s = LastChild(c);
    return s ? static_cast<int>(s->key) : -1;
}

// The first pass treats sizes up to 20 as small; half its mean becomes T, the limit for small in
// the second. Sizes 10, 60 and 64 with L at 150 give 62, then T = 31, then 62 again, the 10
// staying out. An empty or null line gives 0.
int robust_mean(const bListNode* line, bool heights) {
    const bListNode* group = line ? line->parent : nullptr;
    const int size = group ? static_cast<int>(group->key & 0xFFFF) : 0;
    const int L = size == 0 ? 32767 : 3 * size;
    auto measure = [heights](const bListNode* c) {
        return heights ? c->top - c->bottom : c->right - c->left;
    };
    // The small and large tallies run on from the first pass into the second; the normal one starts afresh.
    int smallN = 0, smallSum = 0, largeN = 0, largeSum = 0;
    auto pass = [&](auto is_small) {
        int normalN = 0, normalSum = 0;
        for (const bListNode* c = line ? line->firstChild : nullptr; c; c = c->next) {
            const int h = measure(c), H = h + 1;
            if (is_small(h, H)) {
                ++smallN;
                smallSum += H;
            } else {
                ++largeN;
                largeSum += H;
                // Sizes of three times the group's size or more are large but not normal, and
                // count only if no character is normal.
                if (H < L) {
                    ++normalN;
                    normalSum += H;
                }
            }
        }
        if (normalN > 0) return normalSum / normalN;
        if (largeN > 0) return largeSum / largeN;
        return smallSum / std::max(smallN, 1);
    };
    const int T = pass([](int, int H) { return H <= 20; }) / 2;
    return pass([T](int h, int) { return h < T; });
}

}  // namespace

int ChildCount(const bListNode* node) {
    int n = 0;
    for (const bListNode* c = node ? node->firstChild : nullptr; c; c = c->next)
        ++n;
    return n;
}

bListNode* GetChildNodeByIndex(const bListNode* node, int i) {
    if (!node || i < 0) return nullptr;
    bListNode* c = node->firstChild;
    for (; c && i > 0; --i)
        c = c->next;
    return c;
}

int GetStrokeBox(const LineParam& rec, int s, int32_t box[4]) {
    if (s < 0 || s >= rec.strokeCount) return 0;
    for (int k = 0; k < 4; ++k)
        box[k] = rec.strokeRect[s][k];
    return 1;
}

// Flips y: with maxY 1000, a stroke from y 200 to 260 gets top 800 and bottom 740. Results are cut
// to 16 bits, so coordinates must fit. An index out of range leaves out untouched.
int GetStrokeMyRect(int32_t (*strokeRect)[4], int strokeCount, int maxY, int s, TreeRect* out) {
    if (s < 0 || s >= strokeCount) return 0;
    out->left = static_cast<int16_t>(strokeRect[s][0]);
    out->top = static_cast<int16_t>(maxY - strokeRect[s][1]);
    out->right = static_cast<int16_t>(strokeRect[s][2]);
    out->bottom = static_cast<int16_t>(maxY - strokeRect[s][3]);
    return 1;
}

int GetStrokeStartEnd(const LineParam& rec, int s, int32_t out[4]) {
    if (s < 0 || s >= rec.strokeCount) return 0;
    const int from = s == 0 ? 0 : rec.strokeEnd[s - 1];
    // strokeEnd is the index just past a stroke, whose final slot is not used as a point: ends of
    // 12 and 20 give stroke 1 the points 12 to 18. The maximum covers a stroke with a single slot.
    const int last = std::max(from, rec.strokeEnd[s] - 2);
    out[0] = rec.points[from].x;
    out[1] = rec.points[from].y;
    out[2] = rec.points[last].x;
    out[3] = rec.points[last].y;
    return 1;
}

int GetStrokeMyStartEnd(const LineParam& rec, int s, int16_t out[4]) {
    int32_t p[4];
    if (!GetStrokeStartEnd(rec, s, p)) return 0;
    out[0] = static_cast<int16_t>(p[0]);
    out[1] = static_cast<int16_t>(rec.maxY - p[1]);
    out[2] = static_cast<int16_t>(p[2]);
    out[3] = static_cast<int16_t>(rec.maxY - p[3]);
    return 1;
}

int GetCharStrokeRange(const bListNode* c, int* first, int* last, int* count) {
    if (!c || !c->firstChild) return 0;
    *first = first_stroke_key(c);
    *last = last_stroke_key(c);
    *count = ChildCount(c);
    return 1;
}

int GetLineStrokeCount(const bListNode* line) {
    int n = 0;
    for (const bListNode* c = line ? line->firstChild : nullptr; c; c = c->next)
        n += ChildCount(c);
    return n;
}

int GetLineStrokeRange(const bListNode* line, int* first, int* last, int* count) {
    const bListNode* head = line ? line->firstChild : nullptr;
    if (!head) return 0;
    int f = first_stroke_key(head);
    const bListNode* c = head->next;
    // Accepts a lower key from the next two characters only if it is less than 10 below the
    // current one. First keys 12, 9, 1 end at 1, but 12, 1, 9 end at 9.
    for (int k = 0; k < 2 && c; ++k, c = c->next) {
        const int key = first_stroke_key(c);
        if (key >= 0 && key < f && f - key < 10) f = key;
    }
    const bListNode* tail = LastChild(line);
    int l = last_stroke_key(tail);
    c = tail->prev;
    for (int k = 0; k < 2 && c; ++k, c = c->prev) {
        const int key = last_stroke_key(c);
        if (key > l && key - l < 10) l = key;
    }
    *first = f;
    *last = l;
    *count = GetLineStrokeCount(line);
    // The outputs are already written when 0 is returned here for a last key below the first.
    return l < f ? 0 : 1;
}

// A move within the group stops after relinking, as its lines are the same. An old group left
// without lines is not readjusted and keeps its former data.
void MoveLine(bList* tree, bListNode* line, bListNode* group, bListNode* prev) {
    bListNode* old = relink(line, group, prev);
    if (old == group) return;
    AdjustGroupData(tree, group);
    if (old && old->firstChild) AdjustGroupData(tree, old);
}

void MoveCharacter(bList* tree, bListNode* character, bListNode* line, bListNode* prev) {
    bListNode* old = relink(character, line, prev);
    if (old == line) return;
    AdjustLineData(tree, line);
    if (old && old->firstChild) AdjustLineData(tree, old);
}

// The caller carries bounds from call to call, so the line's rectangle grows without a pass over
// its characters. No AdjustLineData runs for either line. last must be the line's last child, or
// null when it is empty.
void AppendCharacter(bListNode* character, bListNode* line, bListNode* last, TreeRect* bounds) {
    relink(character, line, last);
    JoinBounds(*bounds, character->rect());
    line->set_rect(*bounds);
}

void MoveStroke(bList* tree, bListNode* stroke, bListNode* character, bListNode* prev) {
    bListNode* old = relink(stroke, character, prev);
    if (old == character) return;
    AdjustCharacterData(tree, character);
    if (old && old->firstChild) AdjustCharacterData(tree, old);
}

void SortChar(bList* tree, bListNode* line, int type) {
    if (type == 1)
        select_sort(tree, line, false,
                    [](const bListNode* a, const bListNode* b) { return a->left < b->left; });
    else if (type == 2)
        select_sort(tree, line, false,
                    [](const bListNode* a, const bListNode* b) { return a->top > b->top; });
}

void H_SortChar(bList* tree, bListNode* line) {
    SortChar(tree, line, 1);
}

void H_SortLine(bList* tree, bListNode* group) {
    select_sort(tree, group, true, [](const bListNode* a, const bListNode* b) { return a->top > b->top; });
}

void H_SortLine_LR(bList* tree, bListNode* group) {
    select_sort(tree, group, true, [](const bListNode* a, const bListNode* b) { return a->left < b->left; });
}

// A first character less tall than a quarter of the group's size yields to a higher second one.
// With a = 80, one 15 high with top 300, followed by a top of 330, gives 330; one 20 high keeps
// 300.
void H_SortLine_FirstChar(bList* tree, bListNode* group) {
    const int a = static_cast<int>(group->key & 0xFFFF);
    auto keyOf = [a](const bListNode* line) {
        const bListNode* c = line->firstChild;
        if (!c) return static_cast<int>(line->top);
        int k = c->top;
        const int h = c->top - c->bottom;
        if (c->next && c->next->top > c->top && 4 * (h + 1) < a) k = c->next->top;
        return k;
    };
    select_sort(tree, group, true,
                [&keyOf](const bListNode* x, const bListNode* y) { return keyOf(x) > keyOf(y); });
}

void H_SortLine_StrokeIndex(bList* tree, bListNode* group) {
    auto keyOf = [](const bListNode* line) {
        const bListNode* c = line->firstChild;
        return c && c->firstChild ? c->firstChild->key : 0xFFFFFFFFu;
    };
    select_sort(tree, group, true,
                [&keyOf](const bListNode* x, const bListNode* y) { return keyOf(x) < keyOf(y); });
}

// Both lines must run by left edge, because t only moves forwards. Target lefts 10, 50 and source
// lefts 30, 50 give 10, 30, 50, 50 with the source's 50 first. source must differ from target, or
// the loop never ends.
void InsertLine(bList* tree, bListNode* source, bListNode* target) {
    bListNode* t = target->firstChild;
    while (bListNode* s = source->firstChild) {
        while (t && t->left < s->left)
            t = t->next;
        MoveCharacter(tree, s, target, t ? t->prev : LastChild(target));
    }
}

void InsertGroup(bList* tree, bListNode* source, bListNode* target) {
    // Taking lines from the end and placing each first keeps their order, and puts them before
    // target lines of equal key in the sort.
    while (bListNode* l = LastChild(source))
        MoveLine(tree, l, target, nullptr);
    H_SortLine_StrokeIndex(tree, target);
    AdjustGroupData(tree, target);
}

int ProjectLine(bList* tree, bListNode* line, int type) {
    SortChar(tree, line, type);
    bListNode* m = line->firstChild;
    while (m && m->next)
        m = chars_overlap(m->rect(), m->next, type) ? merge_overlap_run(tree, m, type) : m->next;
    return 1;
}

// Without reset the old rectangle can only grow. A node without children keeps the rectangle it
// has, even with reset.
void UpdateLineRange(bListNode* node, bool reset) {
    const bListNode* c = node->firstChild;
    if (!c) return;
    if (reset) node->set_rect(c->rect());
    for (; c; c = c->next) {
        node->left = std::min(node->left, c->left);
        node->bottom = std::min(node->bottom, c->bottom);
        node->right = std::max(node->right, c->right);
        node->top = std::max(node->top, c->top);
    }
}

void UpdateGroupRange(bListNode* group) {
    for (bListNode* l = group->firstChild; l; l = l->next)
        UpdateLineRange(l, true);
    UpdateLineRange(group, true);
}

TreeRect Line_Pos_Range(const bListNode* c) {
    TreeRect r = c->rect();
    auto widen = [&r](const bListNode* o) {
        r.left = std::min(r.left, o->left);
        r.bottom = std::min(r.bottom, o->bottom);
        r.right = std::max(r.right, o->right);
        r.top = std::max(r.top, o->top);
    };
    // All earlier characters are checked, since a wide one far back may still reach c; later ones
    // stop at the first starting past c, which needs left order. Comparing with c and not r keeps
    // neighbours of neighbours out.
    for (const bListNode* p = c->prev; p; p = p->prev)
        if (p->right >= c->left) widen(p);
    for (const bListNode* n = c->next; n && n->left <= c->right; n = n->next)
        widen(n);
    return r;
}

// Takes the longest side, width or height, of any character, and 0 for an empty line.
// AvgMaxCharHeight and AvgMaxCharWidth return this same value.
int GetMaxCharWH(const bListNode* line) {
    int m = 0;
    for (const bListNode* c = line ? line->firstChild : nullptr; c; c = c->next)
        m = std::max({m, c->right - c->left + 1, c->top - c->bottom + 1});
    return m;
}

int AvgMaxCharHeight(const bListNode* line) {
    return GetMaxCharWH(line);
}

int AvgMaxCharWidth(const bListNode* line) {
    return GetMaxCharWH(line);
}

int AvgMaxCharHeight1(const bListNode* line) {
    return robust_mean(line, true);
}

int AvgMaxCharWidth1(const bListNode* line) {
    return robust_mean(line, false);
}

HWR_NAMESPACE_END
