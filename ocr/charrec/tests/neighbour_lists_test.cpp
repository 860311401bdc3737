// The neighbour lists (writer, check, indices, mappings, code sets), the cell crop, the line-tree passes of
// the Chinese build and its candidate insertion and reading-order sort.
#include "ocrcharrec/neighbour_lists.h"

#include "cjkpass_fixture.h"
#include "ocrcharrec/cell_crop.h"
#include "ocrcharrec/cocr_candidates.h"

namespace ocr {
namespace {

using testing::AddChar;
using testing::Children;
using testing::DataDirTest;
using testing::MapCount;
using testing::Natural;
using testing::Page;

void PutOffset(std::vector<std::uint8_t>& bytes, std::size_t i, std::int32_t v) {
    std::memcpy(bytes.data() + 4 * i, &v, 4);
}

TEST(NeighbourListFormat, TheWriterLaysRecordsOutLeadByteFirst) {
    const std::vector<std::uint8_t> bytes =
        NeighbourListEncode({{Natural(0xA440), Natural(0xA441)}, {}, {0x47A4}});
    ASSERT_EQ(bytes.size(), 16u + 6u);
    EXPECT_EQ(NeighbourListValidate(bytes.data(), bytes.size()), "");
    const NeighbourListShape shape = NeighbourListMeasure(bytes.data(), bytes.size());
    EXPECT_EQ(shape.records, 3u);
    EXPECT_EQ(shape.longest, 4u);
    EXPECT_EQ(bytes[16], 0xA4);
    EXPECT_EQ(bytes[17], 0x40);
    const NeighbourList list{bytes.data(), static_cast<std::uint32_t>(bytes.size())};
    const std::uint8_t* record = nullptr;
    std::uint32_t length = 0;
    ASSERT_TRUE(NeighbourRecord(list, 2, &record, &length));
    EXPECT_EQ(length, 2u);
    EXPECT_FALSE(NeighbourRecord(list, 1, &record, &length));  // empty
    EXPECT_FALSE(NeighbourRecord(list, 3, &record, &length));  // past the list
    EXPECT_FALSE(NeighbourRecord(list, -1, &record, &length));
}

TEST(NeighbourListFormat, OffsetsThatLeaveTheFileAreFaults) {
    const std::vector<std::uint8_t> good = NeighbourListEncode({{0x40A4}, {0x41A4, 0x42A4}});
    struct Case {
        const char* what;
        std::size_t offset;
        std::int32_t value;
        std::size_t cut;  // bytes dropped from the end
    } cases[] = {
        {"a record past the end", 2, 100, 0},         {"a negative offset", 1, -4, 0},
        {"an offset into the table", 1, 4, 0},        {"a table that is not whole offsets", 0, 6, 0},
        {"a table longer than the file", 0, 4000, 0}, {"a file cut short", 0, 12, 1},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> bytes = good;
        PutOffset(bytes, c.offset, c.value);
        bytes.resize(bytes.size() - c.cut);
        EXPECT_NE(NeighbourListValidate(bytes.data(), bytes.size()), "") << c.what;
    }
    EXPECT_NE(NeighbourListValidate(good.data(), 3), "");
    // Records that run backwards are empty, not faults.
    std::vector<std::uint8_t> backwards = good;
    PutOffset(backwards, 1, 14);
    EXPECT_EQ(NeighbourListValidate(backwards.data(), backwards.size()), "");
}

TEST(NeighbourListIndex, EachCodePageRule) {
    struct Case {
        unsigned code;
        int page;
        int index;
    } cases[] = {
        {0xA440, NEIGHBOUR_BIG5, 0},    {0xA47E, NEIGHBOUR_BIG5, 62},   {0xA4A1, NEIGHBOUR_BIG5, 63},
        {0xC67E, NEIGHBOUR_BIG5, 5400}, {0xC940, NEIGHBOUR_BIG5, 5401}, {0xF9D5, NEIGHBOUR_BIG5, 13052},
        {0xC67F, NEIGHBOUR_BIG5, -1},   {0xC8FE, NEIGHBOUR_BIG5, -1},   {0xF9D6, NEIGHBOUR_BIG5, -1},
        {0xA3FE, NEIGHBOUR_BIG5, -1},   {0xB0A1, NEIGHBOUR_GB, 0},      {0xD7F9, NEIGHBOUR_GB, 3754},
        {0xD8A1, NEIGHBOUR_GB, 3760},   {0xF7FE, NEIGHBOUR_GB, 6767},   {0xB0A0, NEIGHBOUR_GB, -1},
        {0xF8A1, NEIGHBOUR_GB, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PhraseCodeToIndex(Natural(c.code), c.page), c.index) << std::hex << c.code;
    EXPECT_EQ(JaNeighbourIndex(Natural(0x889F)), 1418);
    EXPECT_EQ(JaNeighbourIndex(Natural(0x9871)), 4396);
    EXPECT_EQ(JaNeighbourIndex(Natural(0x9872)), 4397);
    EXPECT_EQ(JaNeighbourIndex(Natural(0x9940)), -1);
    EXPECT_EQ(JaNeighbourIndex(Natural(0x88FD)), -1);
    EXPECT_EQ(NeighbourListName(1, NEIGHBOUR_BIG5), "fphrase1.big");
    EXPECT_EQ(NeighbourListName(0, 7), "bphrase1.gbk");
    EXPECT_EQ(NeighbourListName(0, NEIGHBOUR_JIS), "bphrase1.jap");
}

TEST(NeighbourListFixture, EachCodePageHasARecordOverTheCodeSetLimit) {
    for (int page = NEIGHBOUR_BIG5; page <= NEIGHBOUR_KSC; ++page) {
        const std::vector<std::uint8_t> bytes = NeighbourListEncode(NeighbourListFixture(page));
        EXPECT_EQ(NeighbourListValidate(bytes.data(), bytes.size()), "") << page;
        EXPECT_GT(NeighbourListMeasure(bytes.data(), bytes.size()).longest, kNeighbourRecordLimit) << page;
    }
}

class NeighbourListMapping : public DataDirTest {
  protected:
    void TearDown() override {
        PhraseFileUnloadAll();
        JaNeighbourListUnload();
        KoNeighbourListUnload();
        DataDirTest::TearDown();
    }
};

TEST_F(NeighbourListMapping, AListIsMappedOnceAndADamagedOneIsTriedAgain) {
    EXPECT_EQ(PhraseFileLoad(0, NEIGHBOUR_BIG5), nullptr);
    std::vector<std::uint8_t> bytes = NeighbourListEncode(NeighbourListFixture(NEIGHBOUR_BIG5));
    std::vector<std::uint8_t> damaged = bytes;
    PutOffset(damaged, 3, 1 << 20);
    Write("bphrase1.big", damaged);
    EXPECT_EQ(PhraseFileLoad(0, NEIGHBOUR_BIG5), nullptr);
    EXPECT_EQ(testing::UnmapCount(), 1);
    Write("bphrase1.big", bytes);
    ASSERT_NE(PhraseFileLoad(0, NEIGHBOUR_BIG5), nullptr);
    EXPECT_EQ(PhraseFileLoad(0, NEIGHBOUR_BIG5)->size, bytes.size());
    Write("bphrase1.jap", NeighbourListEncode(NeighbourListFixture(NEIGHBOUR_JIS)));
    ASSERT_NE(JaNeighbourListLoad(), nullptr);
    JaNeighbourListLoad();
    // The damaged and the good bphrase1.big, then bphrase1.jap once.
    EXPECT_EQ(MapCount(), 3);
    JaNeighbourListUnload();
    EXPECT_EQ(testing::UnmapCount(), 2);
}

TEST_F(NeighbourListMapping, TheCodeSetOfTheNeighbourIsCutToWholePairs) {
    Write("bphrase1.big", NeighbourListEncode(NeighbourListFixture(NEIGHBOUR_BIG5)));
    std::uint8_t buffer[kNeighbourCodeSetBytes];
    CharBitmapDesc desc{};
    desc.charsetWord = 0x10;
    // Record 0 (一 A440): three codes, then the end.
    ASSERT_TRUE(CocrNeighbourCodeSet(Natural(0xA440), desc, buffer));
    EXPECT_EQ(buffer[0], 0xA4);
    EXPECT_EQ(buffer[1], 0x41);
    EXPECT_EQ(buffer[6], 0);
    // Record 1: 80 bytes, cut to 78 and ended.
    ASSERT_TRUE(CocrNeighbourCodeSet(Natural(0xA441), desc, buffer));
    EXPECT_NE(buffer[76], 0);
    EXPECT_EQ(buffer[78], 0);
    EXPECT_EQ(buffer[79], 0);
    struct Case {
        const char* what;
        unsigned neighbour;
        std::int16_t hints;
        std::uint16_t charset;
    } none[] = {
        {"no neighbour", 0, 0, 0x10},          {"a shape hint", 0xA440, 0x100, 0x10},
        {"a small cell", 0xA440, 0x400, 0x10}, {"a level-2 neighbour", 0xC940, 0, 0x10},
        {"an empty record", 0xA444, 0, 0x10},  {"no GB list", 0xB0A1, 0, 0x20},
    };
    for (const Case& c : none) {
        desc.hints = c.hints;
        desc.charsetWord = c.charset;
        EXPECT_FALSE(CocrNeighbourCodeSet(Natural(c.neighbour), desc, buffer)) << c.what;
    }
}

TEST(CellCrop, BytesFollowTheInkFromTheTopRow) {
    Page page(40, 20);
    page.Paint(PackedRect{3, 12, 3, 12});  // one pixel
    page.Paint(PackedRect{10, 15, 12, 15});
    page.Paint(PackedRect{10, 13, 10, 13});
    CropBuffer crop;
    CropBufferInit(&crop, page.image());
    EXPECT_EQ(crop.rowBytes, 8);
    ASSERT_TRUE(CropBufferFill(&crop, PackedRect{3, 12, 3, 12}));
    EXPECT_EQ(crop.pixels[0], 1);
    CropBufferFree(&crop);
    ASSERT_TRUE(CropBufferFill(&crop, PackedRect{9, 15, 12, 13}));
    const std::uint8_t expected[] = {0, 1, 1, 1, 0, 0, 0, 0, 0, 1, 0, 0};
    EXPECT_EQ(std::vector<std::uint8_t>(crop.pixels, crop.pixels + 12),
              std::vector<std::uint8_t>(std::begin(expected), std::end(expected)));
    CropBufferFree(&crop);
    EXPECT_EQ(crop.pixels, nullptr);
    // Boxes that leave the image are not read.
    for (PackedRect box :
         {PackedRect{-1, 5, 3, 0}, PackedRect{30, 5, 40, 0}, PackedRect{0, 20, 3, 0}, PackedRect{5, 5, 4, 0}})
        EXPECT_FALSE(CropBufferFill(&crop, box));
    CharCandidates candidates{};
    CharBitmapDesc desc{};
    EXPECT_EQ(CocrRecogCropped(PackedRect{-1, 5, 3, 0}, 0, &candidates, 0, page.image(), desc), 0);
}

TEST(CandidateInsertion, CodesMoveWithTheirDistances) {
    Page page;
    auto make = [&](int count) {
        std::vector<testing::Candidate> c;
        for (int i = 0; i < count; ++i)
            c.push_back({static_cast<EngineCharCode>('a' + i), static_cast<std::uint16_t>(100 * (i + 1))});
        return AddChar(page, c, 10 + 30 * static_cast<int>(Children(page.line()).size()));
    };
    OcrNode* held = make(5);
    NodeCandInsert(held, 'd', 0);
    EXPECT_EQ(held->cand.codes[0], 'd');
    EXPECT_EQ(held->cand.distances[0], 400);
    EXPECT_EQ(held->cand.codes[3], 'a');
    EXPECT_EQ(held->cand.distances[3], 100);
    EXPECT_EQ(held->cand.count, 5);
    OcrNode* fresh = make(4);
    NodeCandInsert(fresh, 'z', 0);
    EXPECT_EQ(fresh->cand.count, 5);
    EXPECT_EQ(fresh->cand.codes[0], 'z');
    EXPECT_EQ(fresh->cand.distances[0], 100);
    for (int i = 1; i < 5; ++i) {
        EXPECT_EQ(fresh->cand.codes[i], 'a' + i - 1);
        EXPECT_EQ(fresh->cand.distances[i], 100 * i);
    }
    OcrNode* past = make(3);
    NodeCandInsert(past, 'z', 6);
    EXPECT_EQ(past->cand.codes[6], 'z');
    EXPECT_EQ(past->cand.count, 4);
    OcrNode* full = make(10);
    NodeCandInsert(full, 'z', 2);
    EXPECT_EQ(full->cand.count, 10);
    EXPECT_EQ(full->cand.codes[2], 'z');
    EXPECT_EQ(full->cand.codes[9], 'i');  // 'j' dropped
    EXPECT_EQ(NodeCandSwap(full, 0, 9), 0);
    EXPECT_EQ(full->cand.codes[0], 'i');
    EXPECT_EQ(full->cand.distances[0], 900);
}

TEST(ReadingOrder, RightEdgesByOrientationAndDirection) {
    struct Case {
        int orientation, direction;
        bool descending;
    } cases[] = {{0, 1, false}, {0, 2, true}, {0, 3, true},  {0, 0, false},
                 {1, 1, true},  {1, 2, true}, {1, 0, false}, {1, 3, false}};
    for (const Case& c : cases) {
        Page page;
        for (int left : {50, 10, 90})
            AddChar(page, {{static_cast<EngineCharCode>(left), 0}}, left);
        LineSortReadingOrder(page.list(), page.line(), c.orientation, c.direction);
        const std::vector<OcrNode*> nodes = Children(page.line());
        ASSERT_EQ(nodes.size(), 3u);
        EXPECT_EQ(nodes.front()->box.left, c.descending ? 90 : 10) << c.orientation << ' ' << c.direction;
        EXPECT_EQ(nodes.back()->box.left, c.descending ? 10 : 90) << c.orientation << ' ' << c.direction;
    }
}

TEST(LineTreePasses, MeanCharGap) {
    Page page;
    EXPECT_EQ(DaNodeMeanCharGap(page.line(), 10), 999);
    AddChar(page, {{'a', 0}}, 10, 10);                   // 10-19
    EXPECT_EQ(DaNodeMeanCharGap(page.line(), 10), 999);  // a single child
    AddChar(page, {{'b', 0}}, 22, 10);                   // gap 3
    AddChar(page, {{'c', 0}}, 35, 10);                   // gap 4
    AddChar(page, {{'d', 0}}, 80, 10);                   // gap 36, not below the limit
    EXPECT_EQ(DaNodeMeanCharGap(page.line(), 10), 3);
    EXPECT_EQ(DaNodeMeanCharGap(page.line(), 4), 999);  // gaps 3 only; 3 is not below 2
    EXPECT_EQ(DaNodeMeanCharGap(page.line(), 3), 999);  // none below the limit
}

TEST(LineTreePasses, SplitPiecesOfACharacterAreJoined) {
    Page page(400, 100);
    // Two halves of a square character 30 high, close together, then a wide gap to the next character.
    page.Add({'L', PackedRect{10, 40, 22, 11}});
    page.Add({'R', PackedRect{24, 40, 39, 11}});
    page.Add({'X', PackedRect{60, 40, 89, 11}});
    page.Add({'Y', PackedRect{92, 40, 121, 11}});
    LineMergeSplitChars(page.list(), 0);
    LineMergeSplitChars(page.list(), 0x102);
    EXPECT_EQ(Children(page.line()).size(), 4u);
    LineMergeSplitChars(page.list(), 1);
    const std::vector<OcrNode*> nodes = Children(page.line());
    ASSERT_EQ(nodes.size(), 3u);
    EXPECT_EQ(nodes[0]->box, (PackedRect{10, 40, 39, 11}));
    EXPECT_EQ(nodes[1]->cand.codes[0], 'X');  // X and Y stand further apart than the mean gap
}

TEST(LineTreePasses, LinesSideBySideAreJoined) {
    Page page(800, 200);
    page.Add({'a', PackedRect{10, 140, 40, 110}});
    page.Add({'b', PackedRect{50, 140, 80, 110}});
    OcrNode* group = page.line()->parent;
    OcrNode* right = RequestLine(page.list(), group, page.line(), nullptr, PackedRect{180, 141, 240, 111}, 0);
    RequestCharacter(page.list(), right, nullptr, nullptr, PackedRect{180, 141, 210, 111}, 0)->cand.codes[0] =
        'c';
    OcrNode* far = RequestLine(page.list(), group, right, nullptr, PackedRect{600, 140, 640, 110}, 0);
    RequestCharacter(page.list(), far, nullptr, nullptr, PackedRect{600, 140, 640, 110}, 0)->cand.codes[0] =
        'd';
    // Another group holding a line at another height.
    OcrNode* other = RequestGroup(page.list(), group, nullptr, PackedRect{0, 60, 800, 0}, 0);
    other->weight = kGroupHorizontal;
    OcrNode* low = RequestLine(page.list(), other, nullptr, nullptr, PackedRect{90, 50, 150, 20}, 0);
    RequestCharacter(page.list(), low, nullptr, nullptr, PackedRect{90, 50, 150, 20}, 0);
    EXPECT_EQ(LineTreeJoinLines(page.list(), 2), 0);
    LineTreeJoinLines(page.list(), 1);
    const std::vector<OcrNode*> lines = Children(group);
    ASSERT_EQ(lines.size(), 2u);  // the far line stays
    EXPECT_EQ(testing::Page::CodesOf(page.line()), u"abc");
    EXPECT_EQ(Children(other).size(), 1u);
}

}  // namespace
}  // namespace ocr
