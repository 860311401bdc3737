// The layout entry tables: creating entries, moving groups into blocks and blocks into sections, merging
// entries, and the two tests the layout passes share.
#include "ocrlayout/layout_entries.h"

#include <algorithm>
#include <cstring>

#include "ocrlayout/layout_nodes.h"

namespace ocr {

namespace {

// An all-zero box is what a detached or cleared entry carries, so it counts as having no extent;
// MoveBlockTo uses this test to keep such a box out of a section's union.
bool BoxIsZero(PackedRect r) {
    return r == PackedRect{0, 0, 0, 0};
}

// Joins the two neighbours and clears the entry's own links. It does not touch parent->firstChild,
// so callers must save e->next first and move the parent's head themselves.
void UnlinkSibling(LayoutEntry* e) {
    if (e->prev != nullptr) e->prev->next = e->next;
    if (e->next != nullptr) e->next->prev = e->prev;
    e->prev = nullptr;
    e->next = nullptr;
}

// Takes a block out of its section's block list; a section left without blocks leaves the chain of
// sections with its box cleared.
void DetachBlock(LayoutEntry* block) {
    LayoutEntry* section = block->parent;
    // Saved before UnlinkSibling clears it, as it becomes the section's new head. block->parent is
    // left set, so a caller that rehomes the block must overwrite it.
    LayoutEntry* next = block->next;
    UnlinkSibling(block);
    if (section != nullptr && section->firstChild == block) {
        section->firstChild = next;
        if (next == nullptr) {
            UnlinkSibling(section);
            section->box = PackedRect{};
        }
    }
}

// Leaves index and tag alone: the slot stays in its table and keeps its number.
void ClearEntry(LayoutEntry* e) {
    e->state = 0;
    e->firstGroup = nullptr;
    e->firstChild = nullptr;
    e->parent = nullptr;
    e->prev = nullptr;
    e->next = nullptr;
    e->box = PackedRect{};
}

// Works for blocks and sections alike: a block holds groups itself, while for a section only the
// first block is looked at, so the result is null when that block is empty.
const OcrNode* EntryFirstGroup(const LayoutEntry* e) {
    if (e->firstGroup != nullptr) return e->firstGroup;
    if (e->firstChild != nullptr) return e->firstChild->firstGroup;
    return nullptr;
}

bool HasContent(const LayoutEntry* e) {
    return e->firstGroup != nullptr || e->firstChild != nullptr;
}

// A group fits a box when at least eight tenths of its columns lie in the box's and it is at most 1.2 times
// as wide.
bool FitsBox(PackedRect box, const OcrNode* group) {
    const int groupWidth = group->box.right - group->box.left + 1;
    // The width test stays in integers: a box from 0 to 99 is 100 wide, giving 6 * 99 + 6 = 600,
    // so a group may be up to 120 wide (5 * 120 = 600).
    return RectOverlapClassX(box, group->box, 80) == 0 && 5 * groupWidth <= 6 * (box.right - box.left) + 6;
}

}  // namespace

// An entry in state 1 refuses a partner whose top is lower than its own, and one in state 2 a
// partner whose top is higher; equal tops pass. Both sides are asked, so the order of arguments
// does not matter. With a in state 1 at top 100, b in state 0 may have top 120 but not 80.
bool EntriesMayCombine(const LayoutEntry* a, const LayoutEntry* b) {
    auto forbids = [](const LayoutEntry* e, const LayoutEntry* partner) {
        if (e->state == 1) return partner->box.top < e->box.top;
        if (e->state == 2) return partner->box.top > e->box.top;
        return false;
    };
    return !forbids(a, b) && !forbids(b, a);
}

// Slots are numbered from 1, and after success *count is the new entry's index, which is how
// callers find it. Slot 0 stays unused because index 0 means "no block" for a group and "make a
// new section" in MoveBlockTo. The last slot that can be written is kLayoutTableLimit itself, so a
// table needs one element more than the limit.
int NewEntry(LayoutEntry* table, std::int32_t* count, LayoutEntry* parent, LayoutEntry* prev,
             LayoutEntry* next) {
    if (*count >= kLayoutTableLimit) return -2;
    const bool first = *count == 0;
    ++*count;
    LayoutEntry* e = &table[*count];
    std::memset(e, 0, sizeof(*e));
    e->index = static_cast<std::uint32_t>(*count);
    e->parent = parent;
    // Only an empty parent gets a new head; otherwise the entry is reachable only through the prev
    // and next given, which should be neighbours.
    if (parent != nullptr && parent->firstChild == nullptr) parent->firstChild = e;
    if (!first && prev != nullptr) {
        e->prev = prev;
        prev->next = e;
    }
    if (next != nullptr) {
        e->next = next;
        next->prev = e;
    }
    return 0;
}

// Because each group goes to the head, adding A, B, C in turn leaves C, B, A; callers that want to
// keep an order add from the back. An old block that still has groups keeps its former box, so it
// has to be recomputed with EntryBoxFromGroups.
void AddGroupToEntry(OcrNodeList* tree, LayoutEntry* blocks, std::int32_t index, OcrNode* group) {
    LayoutEntry* target = &blocks[index];
    const std::uint16_t oldIndex = GroupBlockIndex(group);
    OcrNode* prev = group->prev;
    OcrNode* next = group->next;
    if (prev != nullptr) prev->next = next;
    if (next != nullptr) next->prev = prev;
    // The group leaves the tree's chain or its old block (a block left empty is detached) and goes first in
    // the target block.
    if (oldIndex == 0) {
        // Index 0 means the group was still in the tree's own chain, so the head to repair is the
        // tree's and not a block's.
        if (tree->firstGroup == group) tree->firstGroup = next;
    } else {
        LayoutEntry* old = &blocks[oldIndex];
        if (old->firstGroup == group) {
            old->firstGroup = next;
            if (next == nullptr) {
                DetachBlock(old);
                old->box = PackedRect{};
            }
        }
    }
    group->prev = nullptr;
    group->next = target->firstGroup;
    if (target->firstGroup != nullptr) {
        target->firstGroup->prev = group;
        RectUnion(target->box, group->box, &target->box);
    } else {
        target->box = group->box;
        target->tag = group->tag;
    }
    target->firstGroup = group;
    SetGroupBlockIndex(group, static_cast<std::uint16_t>(index));
}

// Rebuilds the box from nothing, so it can also shrink after groups have left. An empty entry
// keeps its old box and tag.
void EntryBoxFromGroups(LayoutEntry* entry) {
    const OcrNode* g = entry->firstGroup;
    if (g == nullptr) return;
    entry->box = g->box;
    entry->tag = g->tag;
    for (; g != nullptr; g = g->next)
        RectUnion(entry->box, g->box, &entry->box);
}

void EntryBoxFromChildren(LayoutEntry* section) {
    LayoutEntry* b = section->firstChild;
    if (b == nullptr) return;
    // The blocks are refreshed first, since the section's box is built from theirs.
    for (LayoutEntry* c = b; c != nullptr; c = c->next)
        EntryBoxFromGroups(c);
    section->box = b->box;
    section->tag = b->tag;
    for (LayoutEntry* c = b->next; c != nullptr; c = c->next)
        RectUnion(section->box, c->box, &section->box);
}

// Only links change: boxes stay as they were, and a parent left empty stays in its chain, unlike
// in DetachBlock. prev and next must be the neighbours at the destination; without a prev the
// entry becomes the parent's first child.
void MoveEntry(LayoutEntry* entry, LayoutEntry* parent, LayoutEntry* prev, LayoutEntry* next) {
    if (entry->parent != nullptr && entry->parent->firstChild == entry)
        entry->parent->firstChild = entry->next;
    UnlinkSibling(entry);
    entry->parent = parent;
    entry->prev = prev;
    entry->next = next;
    if (prev != nullptr) prev->next = entry;
    if (next != nullptr) next->prev = entry;
    if (prev == nullptr && parent != nullptr) parent->firstChild = entry;
}

// Appends the source's groups after the target's, so both orders survive, and returns 1, or 2 when
// there is nothing to merge. Only groups are carried over; child entries are not. The source's
// slot is cleared but no count is lowered, which is left to the caller.
int MergeEntryInto(LayoutEntry* source, LayoutEntry* target) {
    if (source == nullptr || target == nullptr || source == target) return 2;
    LayoutEntry* section = source->parent;
    const bool wasFirst = section != nullptr && section->firstChild == source;
    LayoutEntry* next = source->next;
    UnlinkSibling(source);
    if (wasFirst) {
        section->firstChild = next;
        if (next == nullptr) {
            UnlinkSibling(section);
            section->box = PackedRect{};
            section->state = 0;
        }
    }
    if (source->firstGroup != nullptr) {
        OcrNode* last = target->firstGroup;
        while (last != nullptr && last->next != nullptr)
            last = last->next;
        // The groups must name their new block, because AddGroupToEntry later uses this index to
        // find which list head to repair.
        for (OcrNode* g = source->firstGroup; g != nullptr; g = g->next)
            SetGroupBlockIndex(g, static_cast<std::uint16_t>(target->index));
        if (last == nullptr) {
            target->firstGroup = source->firstGroup;
            source->firstGroup->prev = nullptr;
        } else {
            last->next = source->firstGroup;
            source->firstGroup->prev = last;
        }
    }
    RectUnion(target->box, source->box, &target->box);
    ClearEntry(source);
    return 1;
}

void MoveBlockTo(LayoutEntry* sections, std::int32_t index, LayoutEntry* block, std::int32_t* sectionCount) {
    LayoutEntry* old = block->parent;
    // Read before DetachBlock, which clears old->next when this was the old section's last block.
    LayoutEntry* oldNext = old != nullptr ? old->next : nullptr;
    DetachBlock(block);
    if (index == 0) {
        if (NewEntry(sections, sectionCount, nullptr, old, oldNext) != 0) return;
        index = *sectionCount;
    }
    LayoutEntry* section = &sections[index];
    LayoutEntry* first = section->firstChild;
    block->prev = nullptr;
    block->next = first;
    if (first != nullptr) first->prev = block;
    if (first == nullptr) {
        section->box = block->box;
        // The first block sets box and tag outright; later ones only widen the box.
        section->tag = block->tag;
    } else if (!BoxIsZero(block->box)) {
        RectUnion(section->box, block->box, &section->box);
    }
    section->firstChild = block;
    block->parent = section;
}

// Each block is put at the head of the target, so blocks 1, 2, 3 moved before block 9 end up as 3,
// 2, 1, 9. The target must be a different section, or the loop would never run out of blocks.
void DissolveSection(LayoutEntry* section, LayoutEntry* target, LayoutEntry* sections, std::int32_t* count) {
    UnlinkSibling(section);
    while (section->firstChild != nullptr) {
        LayoutEntry* block = section->firstChild;
        MoveBlockTo(sections, static_cast<std::int32_t>(target->index), block, count);
    }
}

void MergeBlockGroups(OcrNodeList* tree, LayoutEntry* block) {
    if (block == nullptr || block->firstGroup == nullptr) return;
    OcrNode* first = block->firstGroup;
    // Nothing here changes first->next directly, so the loop ends only because the calls below
    // take the other group out of the list.
    while (first->next != nullptr) {
        OcrNode* other = first->next;
        MergeLinesByTop(other, first);
        ReturnGroup(tree, other);
    }
    UpdateGroupRange(first);
}

// Folds the second block into the first until one is left, then its groups into one. The first
// block is never the source, so the section keeps its head and its place.
void MergeSectionBlocks(OcrNodeList* tree, LayoutEntry* section) {
    LayoutEntry* first = section->firstChild;
    if (first == nullptr) return;
    while (first->next != nullptr)
        MergeEntryInto(first->next, first);
    MergeBlockGroups(tree, first);
}

// The tail is carried between calls to avoid walking the whole chain each time. A group may bring
// followers, so the new tail is the end of its run.
void AppendToChain(OcrNodeList* tree, OcrNode* group, OcrNode** tail) {
    if (*tail == nullptr) {
        tree->firstGroup = group;
        group->prev = nullptr;
    } else {
        (*tail)->next = group;
        group->prev = *tail;
    }
    group->parent = nullptr;
    OcrNode* last = group;
    while (last->next != nullptr)
        last = last->next;
    *tail = last;
}

namespace {

// Groups that no section took are still in the chain, and the sections' groups are put after them.
// A null tail makes AppendToChain set the tree's head.
OcrNode* ChainTail(OcrNodeList* tree) {
    OcrNode* tail = tree->firstGroup;
    while (tail != nullptr && tail->next != nullptr)
        tail = tail->next;
    return tail;
}

void EmitSection(OcrNodeList* tree, LayoutEntry* section, OcrNode** tail, bool wholeSection) {
    // A whole section becomes one group; otherwise each of its blocks becomes one.
    if (wholeSection) {
        MergeSectionBlocks(tree, section);
        if (section->firstChild != nullptr && section->firstChild->firstGroup != nullptr)
            AppendToChain(tree, section->firstChild->firstGroup, tail);
    } else {
        for (LayoutEntry* b = section->firstChild; b != nullptr; b = b->next) {
            MergeBlockGroups(tree, b);
            if (b->firstGroup == nullptr) continue;
            b->firstGroup->next = nullptr;
            AppendToChain(tree, b->firstGroup, tail);
        }
    }
    // Marks the section as done, so the second pass of RelinkSections skips it.
    section->firstChild = nullptr;
}

void RelinkSections(OcrNodeList* tree, LayoutEntry* sections, std::int32_t count, bool wholeSection) {
    // Sections of horizontal text go into the chain first, then the rest.
    OcrNode* tail = ChainTail(tree);
    // Goes by slot number and not by sibling links, so the output follows the order in which
    // sections were created. The first group of the first block decides the orientation for the
    // whole section.
    for (std::int32_t i = 1; i <= count; ++i) {
        LayoutEntry* s = &sections[i];
        const OcrNode* g = s->firstChild != nullptr ? s->firstChild->firstGroup : nullptr;
        if (g != nullptr && g->orient == 0) EmitSection(tree, s, &tail, wholeSection);
    }
    for (std::int32_t i = 1; i <= count; ++i)
        if (sections[i].firstChild != nullptr) EmitSection(tree, &sections[i], &tail, wholeSection);
}

}  // namespace

void RelinkGroups(OcrNodeList* tree, LayoutEntry* sections, std::int32_t sectionCount) {
    RelinkSections(tree, sections, sectionCount, false);
}

void RelinkGroupsAll(OcrNodeList* tree, LayoutEntry* sections, std::int32_t sectionCount) {
    RelinkSections(tree, sections, sectionCount, true);
}

// A section is tested block by block and one fitting block is enough; its own box, which may span
// several columns, is used only when it has no blocks.
int FitsEntryWidth(const LayoutEntry* entry, const OcrNode* group) {
    if (entry->firstChild == nullptr) return FitsBox(entry->box, group) ? 1 : 0;
    for (const LayoutEntry* b = entry->firstChild; b != nullptr; b = b->next)
        if (FitsBox(b->box, group)) return 1;
    return 0;
}

// Compares the entry with the other entry or, when that is null, with the loose group; if both are
// given, the entry wins.
int TitleBetween(const OcrNodeList* tree, const LayoutEntry* entry, const LayoutEntry* other,
                 const OcrNode* group) {
    if (entry == nullptr || (other == nullptr && group == nullptr) || !HasContent(entry)) return 0;
    if (other != nullptr && !HasContent(other)) return 0;
    const PackedRect a = entry->box;
    const PackedRect b = other != nullptr ? other->box : group->box;
    // Boxes that meet leave no band. For one box from 200 down to 150 and another from 100 down to
    // 50, the band below runs from 150 down to 100.
    if (RectIntersects(a, b)) return 0;
    // A title between them is a title group of their orientation, too wide to fit either, that lies in the
    // band between the two and shares columns with both.
    const PackedRect band{std::min(a.left, b.left), std::max(a.bottom, b.bottom), std::max(a.right, b.right),
                          std::min(a.top, b.top)};
    const OcrNode* reference = EntryFirstGroup(entry);
    const std::uint16_t orient = reference != nullptr ? reference->orient : 0;
    // Only titles still in the tree's chain are seen; those already moved into a block have left
    // it.
    for (const OcrNode* t = tree->firstGroup; t != nullptr; t = t->next) {
        if (GroupTitleMark(t) != kGroupTitle || t->orient != orient) continue;
        if (FitsEntryWidth(entry, t) != 0) continue;
        if (other != nullptr && FitsEntryWidth(other, t) != 0) continue;
        if (RectIntersects(t->box, band) && RectOverlapsX(t->box, a) && RectOverlapsX(t->box, b)) return 1;
    }
    return 0;
}

}  // namespace ocr
