// The Western European build's frame: its word lists (a word list and, for the compound languages, a
// root-word list), start and stop without a use count, its crowded-line check and the single-glyph entry.
#include "alphaline_we/we_build.h"

#include <cstdlib>
#include <cstring>

#include "alphaline/classifier.h"
#include "alphaline/components.h"
#include "alphaline/second_build_seat.h"
#include "alphaline/word_list_file.h"
#include "alphaline_we/we_classes.h"

namespace alphaline::we {

namespace {

struct ListFiles {
    const char* words;
    const char* roots;
};

// Sub-languages 2 (French) to 11 (Finnish).
constexpr ListFiles kListFiles[10] = {{"dict_fr.dat", nullptr},  {"dict_ger.dat", "rootword_ger.dat"},
                                      {"dict_dut.dat", nullptr}, {"dict_it.dat", nullptr},
                                      {"dict_sp.dat", nullptr},  {"dict_swe.dat", "rootword_swe.dat"},
                                      {"dict_pt.dat", nullptr},  {"dict_no.dat", nullptr},
                                      {"dict_dk.dat", nullptr},  {"dict_fi.dat", "rootword_fi.dat"}};

// Code page 1252 lowered: A-Z and the capitals 0xC0-0xDE except the multiplication sign.
std::uint8_t fold1252(std::uint8_t b) {
    if (b >= 'A' && b <= 'Z') return static_cast<std::uint8_t>(b + 32);
    if (b >= 0xC0 && b <= 0xDE && b != 0xD7) return static_cast<std::uint8_t>(b + 32);
    return b;
}

std::int32_t lookupWord(const LineRecognitionContext*, const char* word) {
    return SearchWordList(WordLists().words, word, kWordListShortest, kWordListLongest, &fold1252, &fold1252);
}

std::int32_t isListed(const LineRecognitionContext* context, const char* word) {
    return lookupWord(context, word) >= 0 ? 1 : 0;
}

}  // namespace

// The frame's word check: the mapped list alone, folded by code page 1252.
extern const WordHooks kFrameWordHooks;
const WordHooks kFrameWordHooks{&fold1252, &isListed, &lookupWord};

using Seat = SecondBuildSeat<&BuildSpec, &kFrameWordHooks>;

const SecondBuildTables& BuildTables() {
    return Seat::tables();
}
LineRecognizerState& State() {
    return Seat::state();
}
FrameWordLists& WordLists() {
    static FrameWordLists lists;
    return lists;
}
void SetClassifierTables(const ClassifierTables* tables) {
    Seat::setClassifierTables(tables);
}

const char* FrameWordListName(std::uint16_t s) {
    return s >= 2 && s <= 11 ? kListFiles[s - 2].words : nullptr;
}
const char* FrameRootListName(std::uint16_t s) {
    return s >= 2 && s <= 11 ? kListFiles[s - 2].roots : nullptr;
}

int LoadLexicon(std::uint16_t s) {
    if (s < 2 || s > 11) return 1;
    FrameWordLists& lists = WordLists();
    if (!lists.words.mapped()) {
        if (!MapWordListFile(&lists.words, FrameWordListName(s), "NEU10")) return 0;
        lists.subLanguage = s;
    }
    const char* roots = FrameRootListName(s);
    if (!lists.roots.mapped() && roots &&
        !MapWordListFile(&lists.roots, roots, "NEU10_ROOT", kRootListShortest, kRootListLongest)) {
        UnloadLexicon();
        return 0;
    }
    return 1;
}

void UnloadLexicon() {
    FrameWordLists& lists = WordLists();
    lists.words.unmap();
    lists.roots.unmap();
}

int AcquireLineRecognizer(std::int16_t subLanguage) {
    LoadLexicon(static_cast<std::uint16_t>(subLanguage));
    InitSecondClassTables(BuildTables(), &State());
    return 1;
}

int ReleaseLineRecognizer() {
    UnloadLexicon();
    return 1;
}

int RecognizeTextLine(std::uint8_t* result, std::int16_t charset, std::int16_t subLanguage,
                      ocr::OcrImage image) {
    return Seat::recognize(result, charset, subLanguage, image);
}

int CheckComponentCount(const ComponentRecord* group) {
    std::uint32_t n = 0;
    for (const ComponentRecord* c = group->firstChild; c; c = c->next)
        ++n;
    if (n > 1024) return 2;
    const std::uint32_t width = static_cast<std::uint16_t>(group->xMax - group->xMin + 1);
    if (14 * n >= 15 * width) return 2;
    if (n < 11) return 0;
    return 5 * width < 48 * n ? 1 : 0;
}

bool ClassifySingleGlyph(LineRecognitionContext* context, ComponentRecord* record, std::uint16_t charset,
                         std::uint16_t subLanguage) {
    const SecondBuildTables& tables = *context->profile->secondTables;
    const auto s = static_cast<std::int16_t>(subLanguage);
    std::uint16_t masks[kMaxClasses];
    BuildClassMaskTable(tables, masks, s);
    context->classMask = masks;
    context->callerMask = CallerMask(tables, static_cast<std::int16_t>(charset), s);
    context->subLanguage = subLanguage;
    // The whole image is one glyph: no size class narrows the classes it is matched against.
    const GlyphDescriptor d{static_cast<std::uint16_t>(record->width()),
                            static_cast<std::uint16_t>(record->height()), 0, record->bitmap};
    CandidateBlock block;
    const int found =
        record->bitmap ? ClassifyGlyph(context, d, &block, static_cast<std::uint8_t>(charset)) : -1;
    context->classMask = nullptr;
    if (found < 1) {
        // A glyph that cannot be classified becomes a space record.
        record->space = 1;
        record->candidateCount = 1;
        record->candidates[0] = ' ';
        record->distances[0] = 0;
        return true;
    }
    record->candidateCount = block.count;
    for (int i = 0; i < block.count; ++i) {
        record->candidates[i] = tables.classToCode[block.classes[i]];
        record->distances[i] = block.distances[i];
    }
    return true;
}

int RecognizeSingleGlyph(std::uint8_t* result, std::uint16_t charset, std::uint16_t subLanguage,
                         ocr::OcrImage image) {
    LineRecognitionContext context;
    context.profile = &BuildTables().profile;
    context.state = &State();
    if (!CreateClassifierContexts(&context) || !context.classifier[0]) {
        FreeClassifierContexts(&context);
        return 0;
    }
    const int width = image.header && image.bits ? image.header->biWidth : 0;
    const int height = image.header && image.bits ? image.header->biHeight : 0;
    const std::size_t bytes = width > 0 && height > 0 ? static_cast<std::size_t>(width) * height : 0;
    auto* bitmap = static_cast<std::uint8_t*>(std::malloc(bytes ? bytes : 1));
    if (!bitmap) {
        FreeClassifierContexts(&context);
        return 0;
    }
    std::memset(bitmap, 0xFF, bytes);
    if (bytes) UnpackLineBitmap(image, bitmap);
    ComponentRecord record{};
    record.xMax = static_cast<std::int16_t>(width - 1);
    record.yMax = static_cast<std::int16_t>(height - 1);
    record.bitmap = bytes ? bitmap : nullptr;
    ClassifySingleGlyph(&context, &record, charset, subLanguage);
    const int n = record.candidateCount;
    result[0] = static_cast<std::uint8_t>(n);
    for (int i = 0; i < n; ++i)
        result[1 + i] = static_cast<std::uint8_t>(record.candidates[i]);
    const std::uint16_t best = record.distances[0];
    result[1 + n] = best >= 4096 ? 255 : static_cast<std::uint8_t>(best >> 5);
    std::free(bitmap);
    FreeClassifierContexts(&context);
    return 1;
}

}  // namespace alphaline::we
