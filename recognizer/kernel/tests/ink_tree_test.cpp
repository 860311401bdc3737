// The ink tree: pool exhaustion and reuse, moves and rectangle upkeep, sort orders, line copy.
#include <gtest/gtest.h>

#include <vector>

#include "kernel/common/ink_tree.h"

namespace hwrtest {
namespace {

using hwr::bList;
using hwr::bListNode;
using hwr::TreeRect;

// Exercises the node pool behind the tree of groups, lines, characters and strokes: how nodes are
// handed out and given back, and what moves, sorts and line copies do to links and rectangles.
// This struct holds one list for a test; the group and line are requested on first use and then
// shared through g and l. character() appends a character, hangs its strokes on it in the given
// order and then calls AdjustCharacterData. The cached pointers are not cleared when a test
// returns the nodes, so group() and line() must not be used after that.
struct Tree {
    explicit Tree(int n) { hwr::bListConstructor(new bListNode[n](), &list, n, n, 100); }
    ~Tree() { hwr::bListDestructor(&list); }
    bList list{};
    bListNode* group() {
        if (!g) g = hwr::RequestGroup(&list, nullptr, nullptr, TreeRect{0, 0, 0, 0});
        return g;
    }
    bListNode* line() {
        if (!l) l = hwr::RequestLine(&list, group(), nullptr, nullptr, TreeRect{0, 0, 0, 0});
        return l;
    }
    // A character appended to the line with one stroke of the given key per rectangle.
    bListNode* character(std::vector<std::pair<uint32_t, TreeRect>> strokes, bListNode* into = nullptr) {
        bListNode* ln = into ? into : line();
        bListNode* c = hwr::RequestCharacter(&list, ln, hwr::LastChild(ln), nullptr, strokes.at(0).second);
        for (auto& [key, r] : strokes) {
            bListNode* s = hwr::RequestStroke(&list, c, hwr::LastChild(c), nullptr, r);
            s->key = key;
        }
        hwr::AdjustCharacterData(&list, c);
        return c;
    }
    bListNode* g = nullptr;
    bListNode* l = nullptr;
};

std::vector<uint32_t> keys(const bListNode* c) {
    std::vector<uint32_t> k;
    for (const bListNode* s = c->firstChild; s; s = s->next)
        k.push_back(s->key);
    return k;
}

TEST(InkTree, PoolRunsOutAndAGivenBackNodeIsReused) {
    // Group, line and one character use up the three nodes, so the next request gives a null
    // pointer and leaves the count at 3.
    Tree t(3);
    bListNode* g = t.group();
    bListNode* l = t.line();
    bListNode* c = hwr::RequestCharacter(&t.list, l, nullptr, nullptr, TreeRect{1, 2, 3, 0});
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(hwr::RequestCharacter(&t.list, l, c, nullptr, TreeRect{}), nullptr);
    EXPECT_EQ(t.list.inUse, 3);
    hwr::ReturnCharacter(&t.list, c);
    EXPECT_EQ(l->firstChild, nullptr);
    bListNode* again = hwr::RequestCharacter(&t.list, l, nullptr, nullptr, TreeRect{});
    EXPECT_EQ(again, c);
    EXPECT_EQ(t.list.inUse, t.list.groupCount + t.list.lineCount + t.list.charCount + t.list.strokeCount);
    // Giving back the group gives back the line and character below it too: the count falls from 3
    // to 0 in one call.
    hwr::ReturnGroup(&t.list, g);
    EXPECT_EQ(t.list.inUse, 0);
    EXPECT_EQ(t.list.firstGroup, nullptr);
}

TEST(InkTree, FreeListGrowsByItsStepUntilTheCapacity) {
    bList list{};
    // One node is ready at the start and each shortage adds two, so the list grows 1, 3, 5 and the
    // sixth request fails.
    hwr::bListConstructor(new bListNode[5](), &list, 5, 1, 2);
    int taken = 0;
    while (hwr::RequestNode(&list, TreeRect{}, nullptr, nullptr, nullptr, nullptr))
        ++taken;
    EXPECT_EQ(taken, 5);
    EXPECT_EQ(list.carved, 5);
    hwr::bListDestructor(&list);
    bList none{};
    EXPECT_EQ(hwr::bListConstructor(nullptr, &none, 4, 4, 1), 0);
    hwr::bListDestructor(&none);
}

TEST(InkTree, MovesKeepRectanglesAndLeaveEmptiedNodes) {
    Tree t(20);
    bListNode* a = t.character({{0, TreeRect{10, 50, 20, 40}}});
    bListNode* b = t.character({{1, TreeRect{30, 60, 40, 30}}});
    hwr::ChangeCharacter(&t.list, a, a->firstChild, b);
    EXPECT_EQ(a->firstChild, nullptr);
    EXPECT_EQ(a->left, 10);  // an emptied character keeps its old rectangle
    EXPECT_EQ(b->left, 10);
    EXPECT_EQ(b->top, 60);
    EXPECT_EQ(b->bottom, 30);
    // Stroke 0 ends up before stroke 1, which was there first, so a move does not simply append.
    EXPECT_EQ(keys(b), (std::vector<uint32_t>{0, 1}));

    // A stroke whose left is -1 does not pull the character's left edge.
    bListNode* c = t.character({{2, TreeRect{-1, 55, 35, -1}}});
    hwr::ChangeCharacter(&t.list, c, c->firstChild, b);
    EXPECT_EQ(b->left, 10);
    // The bottom of -1 is passed over as well: a plain minimum with 30 would have given -1.
    EXPECT_EQ(b->bottom, 30);

    // The group's lines that hold nothing go back; an empty group keeps the empty rectangle.
    hwr::bListNode* g2 = hwr::RequestGroup(&t.list, t.group(), nullptr, TreeRect{});
    hwr::RequestLine(&t.list, g2, nullptr, nullptr, TreeRect{});
    hwr::RequestLine(&t.list, g2, g2->firstChild, nullptr, TreeRect{});
    hwr::AdjustGroupData(&t.list, g2);
    EXPECT_EQ(g2->firstChild, nullptr);
    // Left and bottom are minima and start at the largest int16_t, top and right are maxima and
    // start at 0, so the edges of a first child can take over.
    EXPECT_EQ((std::vector<int16_t>{g2->left, g2->top, g2->right, g2->bottom}),
              (std::vector<int16_t>{32767, 0, 0, 32767}));
    hwr::ReturnLine(&t.list, nullptr);
}

TEST(InkTree, SortOrders) {
    Tree t(40);
    bListNode* c = t.character({{3, TreeRect{}}, {1, TreeRect{}}, {2, TreeRect{}}});
    hwr::SortStroke(&t.list, c, 1);
    EXPECT_EQ(keys(c), (std::vector<uint32_t>{1, 2, 3}));
    hwr::SortStroke(&t.list, c, 0);
    EXPECT_EQ(keys(c), (std::vector<uint32_t>{3, 2, 1}));

    // Equal keys keep their order in both directions (told apart by their rectangles).
    bListNode* e =
        t.character({{5, TreeRect{1, 0, 0, 0}}, {4, TreeRect{2, 0, 0, 0}}, {5, TreeRect{3, 0, 0, 0}}});
    auto lefts = [](const bListNode* n) {
        std::vector<int> v;
        for (const bListNode* s = n->firstChild; s; s = s->next)
            v.push_back(s->left);
        return v;
    };
    hwr::SortStroke(&t.list, e, 1);
    EXPECT_EQ(lefts(e), (std::vector<int>{2, 1, 3}));
    hwr::SortStroke(&t.list, e, 0);
    // Sorted down from the list just sorted up, the two fives still read 1, 3; plainly turning the
    // list round would give 3, 1, 2.
    EXPECT_EQ(lefts(e), (std::vector<int>{1, 3, 2}));

    bListNode* line = hwr::RequestLine(&t.list, t.group(), t.line(), nullptr, TreeRect{});
    t.character({{0, TreeRect{30, 5, 40, 0}}}, line);
    t.character({{1, TreeRect{10, 5, 25, 0}}}, line);
    t.character({{2, TreeRect{10, 5, 20, 0}}}, line);
    hwr::SortCharacter(&t.list, line, 1);
    std::vector<std::pair<int, int>> order;
    for (const bListNode* x = line->firstChild; x; x = x->next)
        order.emplace_back(x->left, x->right);
    // Characters go by their left edge, and at the same left of 10 the smaller right edge goes
    // first, although 25 stood before 20 in the list.
    EXPECT_EQ(order, (std::vector<std::pair<int, int>>{{10, 20}, {10, 25}, {30, 40}}));
}

TEST(InkTree, SortingLeavesTheBoundsOfTheStrokesButAnUnsetFrontCorner) {
    Tree t(40);
    // The stroke that ends in front has no left or bottom yet: the character keeps the others' corner.
    bListNode* c = t.character({{2, TreeRect{10, 50, 40, 20}}, {1, TreeRect{-1, 60, 30, -1}}});
    hwr::SortStroke(&t.list, c, 1);
    EXPECT_EQ(keys(c), (std::vector<uint32_t>{1, 2}));
    // Top is the larger of 50 and 60 and right the larger of 40 and 30; left and bottom come from
    // the stroke with key 2 alone, as the other has -1 there.
    EXPECT_EQ((std::vector<int16_t>{c->left, c->top, c->right, c->bottom}),
              (std::vector<int16_t>{10, 60, 40, 20}));
    for (const bListNode* s = c->firstChild; s; s = s->next)
        EXPECT_EQ(s->parent, c);
}

// Moving a run of strokes at once must leave both characters exactly as moving them one by one does.
TEST(InkTree, MovingStrokesAtOnceMatchesMovingThemOneByOne) {
    using Strokes = std::vector<std::pair<uint32_t, TreeRect>>;
    const Strokes from{{4, TreeRect{5, 30, 9, 2}}, {1, TreeRect{-1, 70, 3, -1}}, {6, TreeRect{40, 8, 60, 1}}};
    const Strokes to{{2, TreeRect{20, 20, 25, 10}}};
    struct Case {
        const char* name;
        int after;  // index of the stroke the run follows, -1: every stroke
        bool intoEmpty;
    };
    for (const Case& k :
         {Case{"all into a character with strokes", -1, false}, Case{"all into an empty one", -1, true},
          Case{"the tail after the first", 0, false}, Case{"the tail into an empty one", 0, true},
          Case{"nothing after the last", 2, false}}) {
        SCOPED_TRACE(k.name);
        Tree a(40), b(40);
        bListNode* fa = a.character(from);
        bListNode* fb = b.character(from);
        bListNode* ta = k.intoEmpty
                            ? hwr::RequestCharacter(&a.list, a.line(), fa, nullptr, TreeRect{1, 1, 1, 1})
                            : a.character(to);
        bListNode* tb = k.intoEmpty
                            ? hwr::RequestCharacter(&b.list, b.line(), fb, nullptr, TreeRect{1, 1, 1, 1})
                            : b.character(to);
        // A null pointer stands for the run from the first stroke on. With 0 the stroke of key 4
        // stays and 1 and 6 move; with 2 nothing follows and neither way moves a stroke.
        bListNode* afterA = k.after < 0 ? nullptr : fa->firstChild;
        for (int i = 0; i < k.after; ++i)
            afterA = afterA->next;
        // Each move unlinks the stroke, so the next one to take is again the one right behind
        // afterA, or the first; the loop ends when none is left.
        while (bListNode* s = afterA ? afterA->next : fa->firstChild)
            hwr::ChangeCharacter(&a.list, fa, s, ta);
        bListNode* afterB = k.after < 0 ? nullptr : fb->firstChild;
        for (int i = 0; i < k.after; ++i)
            afterB = afterB->next;
        hwr::MoveCharacterStrokes(&b.list, fb, afterB, tb);
        // Nodes of two trees have different addresses, so the state records rectangles, keys,
        // whether the parent is right and the key of the previous stroke, with -1 for none.
        auto state = [](const bListNode* n) {
            std::vector<int> v{n->left, n->top, n->right, n->bottom};
            for (const bListNode* s = n->firstChild; s; s = s->next) {
                v.push_back(static_cast<int>(s->key));
                v.push_back(s->parent == n);
                v.push_back(s->prev ? static_cast<int>(s->prev->key) : -1);
            }
            return v;
        };
        EXPECT_EQ(state(fa), state(fb));
        EXPECT_EQ(state(ta), state(tb));
    }
}

TEST(InkTree, CopyLineGivesBackTheOldCharactersAndCopiesStrokes) {
    Tree t(40);
    bListNode* src = t.line();
    bListNode* a = t.character({{7, TreeRect{0, 9, 9, 0}}, {8, TreeRect{2, 8, 5, 1}}});
    a->key = 99;
    a->candCount = 2;
    a->candCode[0] = 0x4E00;
    a->candCode[1] = 0x4E8C;
    bListNode* dst = hwr::RequestLine(&t.list, t.group(), src, nullptr, TreeRect{});
    t.character({{1, TreeRect{}}}, dst);
    t.character({{2, TreeRect{}}}, dst);
    const int before = t.list.inUse;
    ASSERT_EQ(hwr::CopyLine(&t.list, dst, src), 1);
    // The two old characters with one stroke each free 4 nodes, and the copy takes 3 for a
    // character and its two strokes: 10 in use before, 9 after.
    EXPECT_EQ(t.list.inUse, before - 4 + 3);
    ASSERT_NE(dst->firstChild, nullptr);
    EXPECT_EQ(dst->firstChild->next, nullptr);
    // The copy keeps the candidate codes but not the character's key: 99 in the source, 0 here.
    EXPECT_EQ(dst->firstChild->key, 0u);
    EXPECT_EQ(dst->firstChild->candCode[1], 0x4E8C);
    EXPECT_EQ(keys(dst->firstChild), (std::vector<uint32_t>{7, 8}));

    // The pool running out mid-copy reports failure.
    Tree small(6);
    bListNode* s2 = small.line();
    small.character({{1, TreeRect{}}, {2, TreeRect{}}});
    bListNode* d2 = hwr::RequestLine(&small.list, small.group(), s2, nullptr, TreeRect{});
    // Group, two lines, one character and two strokes fill all 6 nodes, so the copy finds none for
    // its first character and returns 0.
    EXPECT_EQ(hwr::CopyLine(&small.list, d2, s2), 0);
}

}  // namespace
}  // namespace hwrtest
