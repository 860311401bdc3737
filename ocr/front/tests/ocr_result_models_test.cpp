// The page layout result models: archives, hit tests, nearest searches, cutting and drawing.
#include "ocrfront/ocr_result_models.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "ocrfront/draw_word_model.h"
#include "ocrfront/qz_phrase_info.h"
#include "platform/main_loop.h"

using namespace ocrfront;
using platform::Point;
using platform::Rect;

namespace {

WordModelPtr word(const char* text, Rect frame) {
    auto w = std::make_shared<WordModel>();
    w->word = text;
    w->frame = frame;
    return w;
}

LineModelPtr line(Rect frame, bool vertical, std::vector<WordModelPtr> words) {
    auto l = std::make_shared<LineModel>();
    l->frame = frame;
    l->vertical = vertical;
    l->wordModels() = std::move(words);
    return l;
}

// A page 200 x 100: a block of two horizontal lines (ABC, D) and a block of one vertical line (EF).
ContextModelPtr page() {
    auto m = std::make_shared<ContextModel>();
    m->imageSize = {200, 100};
    auto b0 = std::make_shared<BlockModel>();
    b0->frame = {10, 10, 100, 40};
    b0->lineModels().push_back(
        line({10, 10, 100, 20}, false,
             {word("A", {10, 10, 20, 20}), word("B", {40, 10, 20, 20}), word("C", {70, 10, 20, 20})}));
    b0->lineModels().push_back(line({10, 30, 100, 20}, false, {word("D", {10, 30, 20, 20})}));
    auto b1 = std::make_shared<BlockModel>();
    b1->index = 3;
    b1->frame = {120, 10, 60, 80};
    b1->lineModels().push_back(
        line({130, 10, 20, 80}, true, {word("E", {130, 10, 20, 20}), word("F", {130, 40, 20, 20})}));
    m->blockModels() = {b0, b1};
    return m;
}

std::string wordAt(const WordModelPtr& w) {
    return w ? w->word.value_or("(null)") : "none";
}

}  // namespace

TEST(OcrResultModels, ArchiveRoundTripsTheTree) {
    ContextModelPtr m = page();
    m->blockModels()[0]->lineModels()[1]->wordModels()[0]->word.reset();  // a word without text
    std::string reason;
    ContextModelPtr back = ContextModel::unarchive(m->archivedData(), &reason);
    ASSERT_TRUE(back) << reason;
    EXPECT_EQ(back->description(), m->description());
    EXPECT_EQ(back->blockModels()[0]->index, -1);
    EXPECT_EQ(back->blockModels()[1]->index, 3);
    EXPECT_TRUE(back->blockModels()[1]->lineModels()[0]->vertical);
    EXPECT_FALSE(back->blockModels()[0]->lineModels()[1]->wordModels()[0]->word);

    // Other archives: not JSON, another root class, a block holding a word where lines belong.
    EXPECT_FALSE(ContextModel::unarchive("{", &reason));
    EXPECT_FALSE(reason.empty());
    EXPECT_FALSE(ContextModel::unarchive(
        platform::KeyedArchiver::archivedDataWithRootObject(*m->blockModels()[0]), &reason));
    EXPECT_FALSE(ContextModel::unarchive(
        R"({"$class":"ContextModel","ContextModelKey_BlockModels":[{"$class":"WordModel"}]})", &reason));
}

TEST(OcrResultModels, DescriptionsListTheTree) {
    auto m = std::make_shared<ContextModel>();
    m->imageSize = {20, 10};
    auto b = std::make_shared<BlockModel>();
    b->frame = {1, 2, 3, 4};
    b->lineModels().push_back(line({1, 2, 3, 4}, false, {word("x", {1, 2, 1, 1})}));
    m->blockModels().push_back(b);
    EXPECT_EQ(m->description(),
              "ContextModel ImageSize(w:20.000000 h:10.000000)\n"
              "BlockModel Index:-1  Frame(x:1.000000 y:2.000000 w:3.000000 h:4.000000)\n"
              "LineModel Index:-1 Frame(x:1.000000 y:2.000000 w:3.000000 h:4.000000)\n"
              "WordModel:x Frame(x:1.000000 y:2.000000 w:1.000000 h:1.000000)\n");
}

TEST(OcrResultModels, HitTestsAndStrings) {
    ContextModelPtr m = page();
    struct Case {
        Point p;
        const char* word;
    };
    for (const Case& c : std::vector<Case>{
             {{15, 15}, "A"},
             {{45, 25}, "B"},
             {{35, 15}, "none"},  // between A and B, inside the line
             {{15, 35}, "D"},
             {{140, 45}, "F"},
             {{5, 5}, "none"},     // outside every block
             {{110, 15}, "none"},  // the block's right edge is outside it
         })
        EXPECT_EQ(wordAt(m->hitWordModelWithPoint(c.p)), c.word) << c.p.x << "," << c.p.y;
    // A view twice the size: its points are halved.
    EXPECT_EQ(wordAt(m->hitWordModelWithPoint({90, 50}, Rect{7, 7, 400, 200})), "B");
    EXPECT_EQ(m->hitBlockModelWithPoint({300, 100}, Rect{0, 0, 400, 200}), m->blockModels()[1]);
    EXPECT_EQ(m->hitLineModelWithPoint({15, 35}), m->blockModels()[0]->lineModels()[1]);
    EXPECT_EQ(m->convertRectToRect({10, 10, 20, 20}, {0, 0, 400, 50}), (Rect{20, 5, 40, 10}));
    EXPECT_EQ(m->convertRectFromRect({20, 5, 40, 10}, {0, 0, 400, 50}), (Rect{10, 10, 20, 20}));

    EXPECT_EQ(m->contextString(), "ABC\nD\nEF\n");
    EXPECT_FALSE(m->isVertical());
    EXPECT_TRUE(m->blockModels()[1]->isVertical());
    EXPECT_FALSE(ContextModel().isVertical());
}

TEST(OcrResultModels, NearestWordAndLine) {
    ContextModelPtr m = page();
    LineModelPtr abc = m->blockModels()[0]->lineModels()[0];
    struct Case {
        double x;
        int condition;
        const char* word;
    };
    // Centres 20, 50, 80; leading edges 10, 40, 70; trailing edges 30, 60, 90.
    for (const Case& c : std::vector<Case>{
             {0, 0, "A"},
             {34, 0, "A"},
             {35, 0, "B"},  // 35 lies as far from 20 as from 50: the later
             {100, 0, "C"},
             {54, 1, "B"},
             {55, 1, "C"},
             {44, 2, "A"},
             {45, 2, "B"},
             {75, 2, "C"},
         })
        EXPECT_EQ(wordAt(abc->findWordModelWithPoint({c.x, 999}, c.condition)), c.word)
            << c.x << " " << c.condition;
    // A vertical line compares y.
    LineModelPtr ef = m->blockModels()[1]->lineModels()[0];
    EXPECT_EQ(wordAt(ef->findWordModelWithPoint({0, 48})), "F");
    EXPECT_EQ(wordAt(ef->findWordModelWithPoint({0, 30})), "E");
    EXPECT_EQ(LineModel().findWordModelWithPoint({0, 0}), nullptr);

    // Horizontal lines by their y centres (20 and 40): 30 ties and takes the later line.
    BlockModelPtr b = m->blockModels()[0];
    EXPECT_EQ(b->findLineModelWithPoint({0, 24}), b->lineModels()[0]);
    EXPECT_EQ(b->findLineModelWithPoint({0, 30}), b->lineModels()[1]);
    // A vertical line is compared by its x centre (here 300 against the first line's 60).
    BlockModel mixed;
    mixed.lineModels() = {line({10, 10, 100, 20}, false, {}), line({290, 0, 20, 100}, true, {})};
    EXPECT_EQ(mixed.findLineModelWithPoint({280, 20}), mixed.lineModels()[1]);
    EXPECT_EQ(mixed.findLineModelWithPoint({100, 20}), mixed.lineModels()[0]);
    EXPECT_EQ(BlockModel().findLineModelWithPoint({0, 0}), nullptr);
}

TEST(OcrResultModels, ClipToRectangle) {
    {  // the whole page: everything moves by -origin
        ContextModelPtr m = page();
        m->clipRect({-10, -5, 300, 200});
        EXPECT_EQ(m->imageSize, (platform::Size{300, 200}));
        ASSERT_EQ(m->blockModels().size(), 2u);
        EXPECT_EQ(m->blockModels()[0]->frame, (Rect{20, 15, 100, 40}));
        EXPECT_EQ(m->blockModels()[1]->lineModels()[0]->wordModels()[1]->frame, (Rect{140, 45, 20, 20}));
    }
    {  // meets nothing: no blocks, the size still set
        ContextModelPtr m = page();
        m->clipRect({0, 95, 50, 5});
        EXPECT_TRUE(m->blockModels().empty());
        EXPECT_EQ(m->imageSize, (platform::Size{50, 5}));
    }
    {  // cuts the first line after B: A and B stay, C goes, the second line and the other block go
        ContextModelPtr m = page();
        m->clipRect({5, 5, 60, 30});
        ASSERT_EQ(m->blockModels().size(), 1u);
        BlockModelPtr b = m->blockModels()[0];
        EXPECT_EQ(b->frame, (Rect{5, 5, 55, 25}));
        ASSERT_EQ(b->lineModels().size(), 1u);
        EXPECT_EQ(b->lineModels()[0]->lineString(), "AB");
        EXPECT_EQ(b->lineModels()[0]->frame, (Rect{5, 5, 55, 20}));
        EXPECT_EQ(b->lineModels()[0]->wordModels()[1]->frame, (Rect{35, 5, 20, 20}));
    }
}

TEST(OcrResultModels, WordTextRectangle) {
    // 10 wide and 5 high: 13 high, moved up by 4, then by floor(13 / 6.666699) + 1 = 2.
    EXPECT_EQ(wordTextRectBeforeFont({100, 50, 10, 5}), (Rect{100, 44, 10, 13}));
    // High enough already: only the second step, floor(40 / 6.666699) + 1 = 6.
    EXPECT_EQ(wordTextRectBeforeFont({0, 50, 10, 40}), (Rect{0, 44, 10, 40}));
    platform::Font font;
    Rect t = wordTextRect({0, 50, 10, 40}, &font);
    EXPECT_EQ(font.family, "Helvetica Neue");
    EXPECT_GT(t.height(), 0);
    EXPECT_NEAR(t.origin.y + t.height() / 2, 44 + 20, 1e-9);  // the same middle
}

namespace {

bool anyPixel(const platform::Image& image, Rect area, bool (*match)(platform::Pixel)) {
    for (int y = static_cast<int>(area.minY()); y < area.maxY(); ++y)
        for (int x = static_cast<int>(area.minX()); x < area.maxX(); ++x)
            if (match(image.pixelAt(x, y))) return true;
    return false;
}
bool isRed(platform::Pixel p) {
    return p.red > 200 && p.green < 60 && p.blue < 60;
}
bool isGreen(platform::Pixel p) {  // a one-pixel line may be spread over two rows
    return p.green > 150 && p.red + 60 < p.green && p.blue + 60 < p.green;
}
bool isBlue(platform::Pixel p) {
    return p.blue > 150 && p.red < 100 && p.green < 100;
}

// A page of one block with one big word, drawn over white.
ContextModelPtr bigWordPage() {
    auto m = std::make_shared<ContextModel>();
    m->imageSize = {200, 100};
    auto b = std::make_shared<BlockModel>();
    b->frame = {20, 10, 160, 60};
    b->lineModels().push_back(line({30, 30, 140, 30}, false, {word("W", {80, 30, 40, 30})}));
    m->blockModels().push_back(b);
    return m;
}

}  // namespace

TEST(OcrResultModels, DrawingOverTheImage) {
    platform::ImagePtr white = platform::Image::make({200, 100}, platform::Color::white());
    ContextModelPtr m = bigWordPage();
    EXPECT_EQ(m->drawContextImage(nullptr, 31), nullptr);

    platform::ImagePtr frames = m->drawContextImage(white.get(), kDrawBlockFrames | kDrawLineFrames);
    ASSERT_TRUE(frames);
    // Top-left coordinates: the block's edges are rows 10 and 70, the line's 30 and 60.
    EXPECT_TRUE(anyPixel(*frames, {60, 9, 20, 3}, isRed));
    EXPECT_TRUE(anyPixel(*frames, {60, 69, 20, 3}, isRed));
    EXPECT_TRUE(anyPixel(*frames, {60, 29, 20, 2}, isGreen));
    EXPECT_FALSE(anyPixel(*frames, {60, 88, 20, 4}, isRed));    // nothing where y up would put the block
    EXPECT_FALSE(anyPixel(*frames, {70, 35, 60, 30}, isBlue));  // the text is drawn clear

    platform::ImagePtr text = m->drawContextImage(white.get(), kDrawVisibleText);
    ASSERT_TRUE(text);
    EXPECT_TRUE(anyPixel(*text, {60, 10, 80, 60}, isBlue));
    EXPECT_FALSE(anyPixel(*text, {0, 0, 50, 100}, isBlue));
}

TEST(OcrResultModels, TextFromAnotherThreadIsDrawnOnTheMainQueue) {
    platform::MainLoop& main = platform::MainLoop::main();
    platform::ImagePtr white = platform::Image::make({200, 100}, platform::Color::white());
    ContextModelPtr m = bigWordPage();
    platform::ImagePtr out;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        out = m->drawContextImage(white.get(), kDrawVisibleText);
        done = true;
        main.post([] {});  // wakes the loop to see it
    });
    EXPECT_TRUE(main.runUntil([&] { return done.load(); }, 20));
    worker.join();
    ASSERT_TRUE(out);
    EXPECT_TRUE(anyPixel(*out, {60, 10, 80, 60}, isBlue));

    // The job itself draws only on the main thread, with everything it needs.
    bool offMain = true;
    platform::ImagePtr canvas = platform::Image::make({50, 50}, platform::Color::white());
    canvas->drawInto([&](platform::GraphicsContext& g) {
        platform::Font f{"Helvetica Neue", 20};
        EXPECT_TRUE(DrawWordModel(&g, f, {0, 0, 50, 50}, "W").draw());
        EXPECT_FALSE(DrawWordModel(&g, f, {0, 0, 0, 50}, "W").draw());
        EXPECT_FALSE(DrawWordModel(&g, f, {0, 0, 50, 50}, "").draw());
        EXPECT_FALSE(DrawWordModel(nullptr, f, {0, 0, 50, 50}, "W").draw());
        std::thread t([&] { offMain = DrawWordModel(&g, f, {0, 0, 50, 50}, "W").draw(); });
        t.join();
    });
    EXPECT_FALSE(offMain);
}

TEST(QZPhraseInfoTest, SerialisationAndEquality) {
    QZPhraseInfo a(std::string("語"), {1, 2, 30, 40});
    EXPECT_FALSE(QZPhraseInfo::initWithSerialization(nullptr));
    platform::Dictionary plist = a.serialize();
    EXPECT_EQ(*plist["phraseRect"].string(), "{{1, 2}, {30, 40}}");
    auto back = QZPhraseInfo::initWithSerialization(&plist);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->isEqual(&a));
    EXPECT_EQ(back->description(), "x:1.0 y:2.0 w:30.0 h:40.0 (Phrase:語)");
    EXPECT_EQ(back->debugDescription(), back->description());

    QZPhraseInfo none, other;  // no strings: equal only to themselves
    EXPECT_TRUE(none.isEqual(&none));
    EXPECT_FALSE(none.isEqual(&other));
    EXPECT_FALSE(none.serialize().count("phraseString"));
    QZPhraseInfo b(std::string("本"), {1, 2, 30, 40});
    EXPECT_FALSE(a.isEqual(&b));  // same rectangle, another string
    EXPECT_FALSE(a.isEqual(nullptr));
}
