// The records every stage of the alphabetic line recognizer shares: component records and their pool, the
// classifier contexts and the per-call line context, the build's class tables (its profile) and the
// build-wide state that lives from the first acquire to the last release.
#pragma once

#include <cstdint>

#include "langres/file_mapping.h"

namespace alphaline {

// The most classes of any build that runs on the engine's own class tables (the Vietnamese build's 230;
// the Thai build's 1,109 classes keep tables of their own).
inline constexpr int kMaxClasses = 230;
// The most classes a class-type table covers: the Thai build's 1,109 (single codes and clusters), whose
// types the engine's passes read for every class.
inline constexpr int kMaxTypedClasses = 1109;
inline constexpr int kCandidateLimit = 10;
inline constexpr int kFeatureLength = 385;
inline constexpr int kProjectedLength = 64;
inline constexpr std::uint16_t kFreshDistance = 10000;

enum RecordKind : std::uint32_t { kComponentKind = 1, kGroupKind = 4, kLineKind = 8 };

// Rows counted from the bottom of the line image (storage order): yMax is the top row.
struct Box {
    std::int16_t xMin = 0;
    std::int16_t yMax = 0;
    std::int16_t xMax = 0;
    std::int16_t yMin = 0;
};

struct ComponentRecord {
    std::uint16_t zoneFlags;
    std::uint8_t zoneState;
    std::uint8_t caseFit;
    std::int16_t xMin;
    std::int16_t yMax;
    std::int16_t xMax;
    std::int16_t yMin;
    std::uint32_t kind;
    std::uint16_t candidateCount;
    std::uint16_t candidates[kCandidateLimit];
    std::uint16_t distances[kCandidateLimit];
    std::uint32_t resultFlags;
    std::uint32_t pixelCount;
    std::uint32_t label;
    std::uint8_t joined;
    std::uint8_t space;
    std::uint8_t skip;
    std::uint8_t* bitmap;  // width x height bytes, bottom row first, 0 ink, 0xFF background
    ComponentRecord* previous;
    ComponentRecord* next;
    ComponentRecord* parent;
    ComponentRecord* firstChild;

    int width() const { return xMax + 1 - xMin; }
    int height() const { return yMax - yMin + 1; }
    Box box() const { return Box{xMin, yMax, xMax, yMin}; }
};

inline constexpr std::uint32_t kPoolCapacity = 1024;

// A build whose records carry fields of their own keeps them in an extension block of `extensionBytes`
// right in front of each template record, so every template operation still works on ComponentRecord.
// `initExtension` runs on a fresh record after its template fields are set (the block is zeroed first);
// `releaseExtension` frees what the block owns before the record goes back to the free list or the pool
// is freed.
struct RecordExtension {
    std::uint32_t extensionBytes = 0;
    void (*initExtension)(ComponentRecord* record) = nullptr;
    void (*releaseExtension)(ComponentRecord* record) = nullptr;
};

struct ComponentPool {
    ComponentRecord* block = nullptr;  // the first record; its extension block (if any) lies before it
    void* storage = nullptr;           // what was allocated: the block with the first extension block
    ComponentRecord* freeHead = nullptr;
    ComponentRecord* firstLine = nullptr;
    std::uint32_t capacity = 0;
    std::uint32_t growthChunk = 0;
    std::uint32_t linked = 0;
    std::uint32_t inUse = 0;
    std::uint32_t lines = 0;
    std::uint32_t groups = 0;
    std::uint32_t components = 0;
    bool caseFitOnAlloc = true;  // the English build marks fresh records as fitting their case
    RecordExtension extension;   // kept across InitComponentPool, like caseFitOnAlloc
};

struct ClassCandidate {
    std::uint16_t classNumber;
    std::uint32_t score;
};

struct ClassifierContext {
    std::uint32_t classCount;
    std::uint32_t featureLength;
    std::uint32_t projectedLength;
    std::uint32_t candidateLimit;
    std::uint8_t projectionShift;
    ClassCandidate* candidates;
    std::uint8_t candidateCount;
};

// One table set of the nearest-prototype classifier. Prototypes of a class lie back to back, classes in
// class order; prototypeCounts gives each class's number.
struct ClassifierTableSet {
    const std::int16_t* projection = nullptr;  // 64 x 385, row-major
    const std::int32_t* mean = nullptr;        // 64
    const std::int16_t* values = nullptr;      // 256, non-decreasing
    const std::uint8_t* prototypes = nullptr;  // 64 bytes each
    const std::uint8_t* prototypeCounts = nullptr;
    int classCount = 0;
};

struct ClassifierTables {
    ClassifierTableSet sets[2];
};

// One typical misreading: the text as recognised and the text it stands for (8-bit code-page letters, or
// 16-bit codes). A table ends with an entry whose replacement is null.
template <typename Unit>
struct BasicMisreadEntry {
    const Unit* replacement;
    const Unit* pattern;
};
using MisreadEntry = BasicMisreadEntry<char>;
using WideMisreadEntry = BasicMisreadEntry<char16_t>;

// The per-class sets and numbers of the passes after classification, which each build's profile folder
// supplies (english/, alnum/). A null set lists no class.
struct PassTables {
    const std::uint8_t* caseAlike = nullptr;             // letters whose two cases look alike
    const std::uint8_t* trailingSymbol = nullptr;        // symbols that may end a word in place of a letter
    const std::uint8_t* fragmentLeft = nullptr;          // left pieces of a broken or split glyph
    const std::uint8_t* italicStroke = nullptr;          // glyphs whose stems show a line's slant
    const std::uint8_t* fragmentRight = nullptr;         // right pieces of a broken glyph
    const std::uint8_t* wordStop = nullptr;              // symbols that end a word for the word tests
    const std::uint8_t* weakShape = nullptr;             // glyphs whose own reading says little
    const std::uint8_t* quoteMark = nullptr;             // halves of a double quotation mark
    const std::uint8_t* punctuationRule = nullptr;       // glyphs that take the punctuation rules
    const std::uint8_t* contextBreaker = nullptr;        // neighbours that give no context
    const std::uint8_t* contextAmbiguous = nullptr;      // neighbours that are looked past
    const std::uint8_t* strongContext = nullptr;         // glyphs re-ranked more strongly by context
    const std::uint8_t* replaceable = nullptr;           // readings a second match may replace
    const std::uint8_t* preferredReplacement = nullptr;  // readings a second match is taken for
    // Misreadings by edit operation: one for one (11), two for one (12), three for one (13), one for two
    // (21), two for two (22).
    const MisreadEntry* misread11 = nullptr;
    const MisreadEntry* misread12 = nullptr;
    const MisreadEntry* misread13 = nullptr;
    const MisreadEntry* misread21 = nullptr;
    const MisreadEntry* misread22 = nullptr;
    // Second-generation builds: letters whose correction threshold is relaxed (null: `ambiguousShape`).
    const std::uint8_t* relaxedCorrection = nullptr;
    int wordTextLimit = 25;                  // letters stored of a word text
    int correctableLength = 24;              // the longest word that word correction takes
    std::uint16_t zoneDistanceBound = 3300;  // a misfitting candidate is tried above this distance
    bool punctuationTriesMisfits = true;     // a punctuation reading lets a misfitting candidate be tried
};

struct LineRecognitionContext;

// The word check and letter case of a build whose words follow its own code page and rules (the Central
// European build); null members keep the English and alphanumeric forms.
struct WordHooks {
    std::uint8_t (*fold)(std::uint8_t code) = nullptr;  // the lower-case code, as word texts hold it
    std::int32_t (*isListed)(const LineRecognitionContext* context, const char* word) = nullptr;  // 1 or 0
    // A build whose lookup tells an unknown length (-2) from an unlisted word (-1) corrects only the latter;
    // null: every word the check refuses is corrected.
    std::int32_t (*lookup)(const LineRecognitionContext* context, const char* word) = nullptr;
};
struct SecondBuildTables;
struct GlyphDescriptor;
struct CandidateBlock;
struct MergeRules;
struct SplitRules;
struct GroupRules;

// The constant tables and differences of one build.
struct Profile {
    bool alphanumeric = false;
    int classCount = 0;        // 98 or 62
    int secondClassCount = 0;  // classes of table set 1
    std::uint8_t shift0 = 7;
    std::uint8_t shift1 = 7;
    const std::uint16_t* classToCode = nullptr;
    const std::uint16_t* codeToClass = nullptr;
    int codeToClassSize = 0;
    const std::uint8_t* kindMask = nullptr;
    const std::uint16_t* shapeFlags = nullptr;
    const std::uint8_t* confusionSizes = nullptr;
    const std::uint16_t (*confusionMembers)[11] = nullptr;
    int confusionGroupCount = 0;
    const std::uint8_t* zoneReference = nullptr;  // 1 = listed, per class
    const std::uint8_t* zoneFallback = nullptr;
    const std::uint8_t* ambiguousShape = nullptr;
    const std::uint8_t* digitLike = nullptr;  // 2 vertical stroke, 1 digit-like, 0 other
    const PassTables* passes = nullptr;
    const WordHooks* words = nullptr;
    // Second-generation builds: the class subsets that small and low wide glyphs are matched against (null:
    // the English build's), the per-call class mask in the line context in place of `kindMask`, their
    // classifier's rescoring differences.
    bool secondGeneration = false;
    const std::uint16_t* smallSubset = nullptr;
    int smallSubsetCount = 0;
    const std::uint16_t* lowWideSubset = nullptr;
    int lowWideSubsetCount = 0;
    const SecondBuildTables* secondTables = nullptr;
    // Line geometry of the second-generation builds: the box measure without the raised-glyph step of the
    // template (Greek, Cyrillic, Turkish), and the Greek build's checks (a middle-mark request takes every
    // class drawn as one; a narrow x-height glyph read as `iotaTonosClass` takes a fit within 1.6 times;
    // its classifier's pi and dieresis rules).
    bool plainZoneRows = false;
    bool greekZoneChecks = false;
    std::uint16_t iotaTonosClass = 0xFFFF;
    // The Western European build: its zone-flag forms (a mark test one row looser, the zone check's own
    // factors, and a raised small "a" or "o" taken as an accented vowel on an Italian line), the language
    // bit that adds "o" and "a" to the small and low wide subsets, and its rescoring rules.
    bool westernZones = false;
    std::uint16_t roundVowelBit = 0;
    bool westernRescoring = false;
    // The zone check never promotes a capital Latin letter over a small one, nor a backslash over an "l"
    // on a glyph more than twice as high as wide (the Thai build, whose Latin words sit among clusters).
    bool caseGuardedZoneCheck = false;
    // A second-generation build that measures its zones as the template does: the template's search for
    // the upper and x-height lines, and a mask measured as 0 in the second round clearing the zone level.
    bool templateZoneLines = false;
    // A build's own measure of the typical character size for the line geometry and the first splitting
    // pass (null: the template's, or the second-generation form).
    void (*estimateCharSize)(const ComponentRecord* group, std::uint16_t* W, std::uint16_t* H) = nullptr;
    // The Vietnamese build: its rescoring rules (the Western European ones, the A against R rule over every
    // row and the sums unwrapped), and its zone check (the Western European one without the Italian vowels,
    // keeping a lower-case reading against a capital, "l" against a backslash on a glyph more than twice
    // as high as wide, and a grave-accented "i" against "l").
    bool vietnameseRescoring = false;
    bool vietnameseZones = false;
    // Second-generation builds: the merging pass's class tables and the build's own rules in it.
    const MergeRules* mergeRules = nullptr;
    // Second-generation builds: the splitting passes' fragment classes, word pattern and refusals.
    const SplitRules* splitRules = nullptr;
    // Second-generation builds: the grouping passes' class sets, word lengths and the build's own rules.
    const GroupRules* groupRules = nullptr;
    // A build with a classifier of its own (the Thai build's 1,109 classes): every glyph the engine
    // classifies goes through it. Null: the engine's.
    int (*classifyGlyph)(LineRecognitionContext* context, const GlyphDescriptor& glyph,
                         CandidateBlock* block) = nullptr;
};

// The word lists a build maps: one flagged list, and in the alphanumeric build the plain one beside it.
struct WordLists {
    langres::MappedSlot flagged;
    std::uint16_t subLanguage = 0;             // English: the sub-language the list was chosen for
    const std::uint8_t* flagArea = nullptr;    // alphanumeric: base + 120 + word[29]
    langres::MappedSlot plain;                 // alphanumeric: "dict_eng.dat"
    std::uint32_t plainOffsets[25] = {};       // header words 2 to 26
    const std::uint8_t* plainWords = nullptr;  // base + word[1]
};

struct CandidateBlock;

// Reads glyph bitmaps in place of the prototype tables: lets tests script what the passes' trial images
// read as. `bitmap` is width x height bytes, bottom row first, 0 ink. Answers the candidate count, or -1
// when the glyph cannot be classified.
class GlyphReader {
  public:
    virtual ~GlyphReader() = default;
    virtual int read(const std::uint8_t* bitmap, int width, int height, CandidateBlock* block) = 0;
};

// Process-wide state of one build.
struct LineRecognizerState {
    std::uint16_t useCount = 0;
    bool tablesResult = false;
    WordLists lists;
    std::uint8_t classType[kMaxTypedClasses] = {};
    std::uint16_t alternates[kMaxClasses][10] = {};
    std::uint8_t alternateCounts[kMaxClasses] = {};
    std::uint16_t wordGapThreshold = 0;
    const ClassifierTables* tables = nullptr;
    std::uint8_t skippedPasses = 0;  // PassGroup bits switched off for measuring
    GlyphReader* reader = nullptr;   // null: the classifier tables
};

// Groups of passes that can be switched off to measure what each adds.
enum PassGroup : std::uint8_t { kMergePasses = 1, kSplitPasses = 2, kGroupPasses = 4, kWordPasses = 8 };

struct ZoneLines {
    std::int16_t top = 0;        // T
    std::int16_t xLine = 0;      // X
    std::int16_t baseline = 0;   // B
    std::int16_t descender = 0;  // D
};

struct LineRecognitionContext {
    ClassifierContext* classifier[2] = {nullptr, nullptr};
    ZoneLines lines;
    std::uint16_t characterWidth = 0;
    std::uint16_t characterHeight = 0;
    const Profile* profile = nullptr;
    LineRecognizerState* state = nullptr;
    // Second-generation builds: the line's class mask table (one 16-bit mask per class) and the caller's
    // 16-bit mask; a class may answer when the two share a bit. Null: the profile's `kindMask` and the
    // passes' 8-bit charset.
    const std::uint16_t* classMask = nullptr;
    std::uint16_t callerMask = 0;
    // The line's sub-language, for the rules that differ by language (the Western European build).
    std::uint16_t subLanguage = 0;
};

// The candidate block the classifier fills.
struct CandidateBlock {
    std::uint16_t count = 0;
    std::uint16_t classes[kCandidateLimit] = {};
    std::uint16_t aux[kCandidateLimit] = {};
    std::uint16_t distances[kCandidateLimit] = {};
    std::uint32_t resultFlags = 0;
};

}  // namespace alphaline
