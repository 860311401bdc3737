// The class tables of a second-generation build, made from what its folder supplies, and the per-line
// class mask table.
#include <cstring>

#include "alphaline/classifier.h"
#include "alphaline/second_generation.h"

namespace alphaline {

namespace {

// Codes of classes 62-93, the same in every second-generation build.
constexpr std::uint8_t kSymbolCodes[32] = {96, 126, 33, 64,  35, 36, 37, 94, 38, 42, 40, 41, 45, 95, 61, 43,
                                           91, 123, 93, 125, 59, 58, 39, 34, 60, 44, 62, 46, 63, 47, 92, 124};

// Zone flags of classes 0-93, bit by bit.
const ZoneGroup kCommonZones[] = {
    {0x1, "copsuvwxzCOPSUVWXZ"},
    {0x2, "acemnoprstuvwxz*-=+;:"},
    {0x4, "bdfhijkltABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789!#$%&*()+[{]}<>?/@\\|"},
    {0x8, "fgjpqyJ()[]/@\\"},
    {0x10, "`^-'\",."},
    {0x20, "~-_,."},
    {0x40, "fijlrtI1`!^()[{]};:,./\\|"},
    {0x80, "`~^'\""},
    {0x100, "_,."},
    {0x200, "-"},
};

const char kSizeAmbiguous[] = "cgoprsuvwxzCGOPSUVWXZ09-_',.";
const char kSlantTest[] = "bdfhijmnopqrtuBDEFHIJLOPTU018!()-_=+[]:|";
const char kSubsets[2][11] = {"`^*-'\",.", "`^*-'\",_=~"};

// A null list marks nothing, so optional spec strings need no check at the call. Codes go through
// codeToClass, which holds 255 for a code without a class, and the bound against classCount drops
// such codes. Both must therefore be filled before the first call. A later call overwrites an
// earlier value, and callers rely on that order.
void mark(const SecondBuildTables& t, std::uint8_t* table, const char* codes, std::uint8_t value) {
    if (!codes) return;
    for (const char* c = codes; *c; ++c) {
        const std::uint16_t k = t.codeToClass[static_cast<std::uint8_t>(*c)];
        if (k < t.profile.classCount) table[k] = value;
    }
}

void makeMergeRules(const SecondBuildSpec& spec, SecondBuildTables* t) {
    mark(*t, t->mergePunctuation, spec.mergePunctuation, 1);
    mark(*t, t->shapeLookAlike, spec.shapeLookAlike, 1);
    mark(*t, t->nonVowelAlnum, "bcdfghjklmnpqrstvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", 1);
    mark(*t, t->nonVowelAlnum, spec.nonVowelAlnumExtra, 1);
    mark(*t, t->digitLookAlike, spec.digitLookAlike, 1);
    // Every common symbol class starts as a stop, then four are cleared, then the build's extras
    // are set. The extras come last so that a build can turn one of the cleared four back into a
    // stop.
    for (int k = 62; k < kFirstOwnClass; ++k)
        t->contextStop[k] = 1;
    mark(*t, t->contextStop, "`~'|", 0);
    mark(*t, t->contextStop, spec.contextStopExtra, 1);
    mark(*t, t->contextSkip, "hloIOZ01`~'|", 1);
    mark(*t, t->contextSkip, spec.contextSkipExtra, 1);
    mark(*t, t->extraStrokes, spec.extraStrokes, 1);
    mark(*t, t->noIotaAfter, spec.noIotaAfter, 1);
    MergeRules& m = t->merge;
    // This copies the whole struct, so it has to come before the assignments below; placed later
    // it would wipe the table pointers.
    m = spec.mergeForm;
    m.punctuation = t->mergePunctuation;
    m.shapeLookAlike = t->shapeLookAlike;
    m.nonVowelAlnum = t->nonVowelAlnum;
    // Unlike the other tables, which are passed even when all zero, this one is null when the
    // build gives no list, so the two cases stay distinguishable.
    m.digitLookAlike = spec.digitLookAlike ? t->digitLookAlike : nullptr;
    m.contextStop = t->contextStop;
    m.contextSkip = t->contextSkip;
    m.extraStroke = t->extraStrokes;
    m.noIotaAfter = t->noIotaAfter;
    m.oneWithoutContext = spec.oneWithoutContext;
    // 0xFFFF stands for no target, as it lies above any class index that fits the tables.
    m.caretTarget = spec.caretTarget ? t->codeToClass[spec.caretTarget] : 0xFFFF;
    m.punctuationRule = spec.mergePunctuationRule;
    m.characterRules = spec.characterRules;
    // Rules carried by mergeForm win over spec.characterRules; the test is needed because the line
    // above has just overwritten the copied value.
    if (spec.mergeForm.characterRules) m.characterRules = spec.mergeForm.characterRules;
}

}  // namespace

// Fills t from spec in dependency order: the code maps first, then the mark tables that look codes
// up in them, then the profile that points at both. The profile and rule structs hold pointers
// into t itself, so a filled t must stay at its address; a plain copy would still point into the
// old one.
void MakeSecondBuildTables(const SecondBuildSpec& spec, SecondBuildTables* t) {
    *t = SecondBuildTables{};
    // Only the pointer is kept and later calls read through it, so spec must outlive t.
    t->spec = &spec;
    const int n = spec.classCount;
    // Class order is a-z at 0-25, A-Z at 26-51, digits at 52-61, then symbols, then the build's
    // own classes. Thus 'C' is class 26 + 2 = 28. The range tests throughout this code depend on
    // these limits.
    for (int k = 0; k < 26; ++k) {
        t->classToCode[k] = static_cast<std::uint16_t>('a' + k);
        t->classToCode[26 + k] = static_cast<std::uint16_t>('A' + k);
    }
    for (int k = 0; k < 10; ++k)
        t->classToCode[52 + k] = static_cast<std::uint16_t>('0' + k);
    for (int k = 0; k < 32; ++k)
        t->classToCode[62 + k] = kSymbolCodes[k];
    for (int k = kFirstOwnClass; k < n; ++k)
        t->classToCode[k] = spec.ownCodes[k - kFirstOwnClass];
    for (auto& c : t->codeToClass)
        c = 255;
    // Only the low byte of a code is the key. When two classes share it, the higher class wins, so
    // an own class can take a code over from a common one.
    for (int k = 0; k < n; ++k)
        t->codeToClass[t->classToCode[k] & 0xFF] = static_cast<std::uint16_t>(k);
    Profile& p = t->profile;
    p.classCount = n;
    p.codeToClassSize = 256;
    // Own classes count as letters here, whereas BuildClassMaskTable starts them at 0 and leaves
    // them to the build.
    for (int k = 0; k < n; ++k)
        t->kindMask[k] = k < 52 ? 1 : k < 62 ? 2 : k < kFirstOwnClass ? 4 : 1;
    // Flags add up over the groups: 'p' stands in the first, second and fourth, which gives 0x1 |
    // 0x2 | 0x8 = 0xB.
    for (const ZoneGroup& g : kCommonZones)
        for (const char* c = g.codes; *c; ++c)
            t->zoneFlags[t->codeToClass[static_cast<std::uint8_t>(*c)]] |= g.flags;
    // Own groups assign instead of adding, so each string must carry the full flags of its
    // classes; for a class named twice the last group counts, and a common class named here loses
    // its common flags.
    for (int g = 0; g < spec.ownZoneCount; ++g)
        for (const char* c = spec.ownZones[g].codes; *c; ++c) {
            const std::uint16_t k = t->codeToClass[static_cast<std::uint8_t>(*c)];
            if (k < n) t->zoneFlags[k] = spec.ownZones[g].flags;
        }
    for (int g = 0; g < spec.confusionGroupCount && g < 40; ++g) {
        int m = 0;
        // A group takes at most 11 members; the size stored below counts those written, so a
        // longer string is cut.
        for (const char* c = spec.confusionGroups[g]; *c && m < 11; ++c)
            t->confusionMembers[g][m++] = t->codeToClass[static_cast<std::uint8_t>(*c)];
        t->confusionSizes[g] = static_cast<std::uint8_t>(m);
    }
    mark(*t, t->strongReference, spec.strongReference, 1);
    mark(*t, t->weakReference, spec.weakReference, 1);
    // Marks whole runs of own classes, both ends included, as weak references. Type 16 is left out
    // because it is the type InitSecondClassTables gives to symbols.
    if (spec.weakOwnLetters)
        for (const ClassTypeRun* r = spec.ownTypes; r < spec.ownTypes + spec.ownTypeCount; ++r)
            for (int k = r->first; k <= r->last; ++k)
                if (r->type != 16) t->weakReference[k] = 1;
    mark(*t, t->sizeAmbiguous, kSizeAmbiguous, 1);
    mark(*t, t->sizeAmbiguous, spec.sizeAmbiguousExtra, 1);
    mark(*t, t->slantTest, kSlantTest, 1);
    mark(*t, t->slantTest, spec.slantExtra, 1);
    // The table has three values: 0, 1 for digits, symbols and round letters, and 2 for strokes.
    // Strokes must come last: '1' is class 53, gets 1 from this loop and ends as 2.
    for (int k = 52; k < kFirstOwnClass; ++k)
        t->spaceContext[k] = 1;
    mark(*t, t->spaceContext, "oO", 1);
    mark(*t, t->spaceContext, spec.roundExtra, 1);
    mark(*t, t->spaceContext, "lI1|", 2);
    mark(*t, t->spaceContext, spec.strokeExtra, 2);
    std::uint16_t* subsets[2] = {t->smallSubset, t->lowWideSubset};
    int counts[2] = {0, 0};
    for (int s = 0; s < 2; ++s) {
        for (const char* c = kSubsets[s]; *c; ++c)
            subsets[s][counts[s]++] = t->codeToClass[static_cast<std::uint8_t>(*c)];
        // Each subset has room for 12 classes. The fixed lists take 8 and 10, so at most 4 extras
        // reach the first and 2 the second; the rest are ignored.
        if (spec.subsetExtra)
            for (const char* c = spec.subsetExtra; *c && counts[s] < 12; ++c)
                subsets[s][counts[s]++] = t->codeToClass[static_cast<std::uint8_t>(*c)];
    }
    makeMergeRules(spec, t);
    p.mergeRules = &t->merge;
    mark(*t, t->fragment, "clrvILV1`^([]'.|", 1);
    mark(*t, t->fragment, spec.fragmentExtra, 1);
    // The hooks are copied whole first and the fields set afterwards, or the copy would undo them.
    // The group rules below follow the same order.
    t->split = spec.splitHooks;
    t->split.fragment = t->fragment;
    t->split.patternLength = spec.splitPatternLength;
    t->split.refusals = spec.splitRefusals;
    t->split.refusalCount = spec.splitRefusalCount;
    t->split.greekThresholds = spec.greekResplit;
    p.splitRules = &t->split;
    mark(*t, t->rightPart, "lnvIV1`^)[]'<|", 1);
    mark(*t, t->rightPart, spec.rightPartExtra, 1);
    mark(*t, t->wordBreak, "!#$%&*=+;?@\"", 1);
    mark(*t, t->lookAlike, "cgijlopsuvwxzCGIOPSUVWXZ0179`()-_[]',./\\|", 1);
    t->group = spec.groupHooks;
    // The fragment table serves twice, for the split rules and as the left part in grouping, so a
    // change to its codes affects both.
    t->group.leftPart = t->fragment;
    t->group.rightPart = t->rightPart;
    t->group.wordBreak = t->wordBreak;
    t->group.lookAlike = t->lookAlike;
    t->group.textLimit = spec.groupTextLimit;
    t->group.longestWord = spec.groupLongestWord;
    t->group.hyphenDigitTest = spec.hyphenDigitTest;
    p.groupRules = &t->group;
    p.secondGeneration = true;
    p.secondClassCount = 0;
    p.shift0 = 7;
    p.classToCode = t->classToCode;
    p.codeToClass = t->codeToClass;
    p.kindMask = t->kindMask;
    p.shapeFlags = t->zoneFlags;
    p.confusionSizes = t->confusionSizes;
    p.confusionMembers = t->confusionMembers;
    p.confusionGroupCount = spec.confusionGroupCount;
    p.zoneReference = t->strongReference;
    p.zoneFallback = t->weakReference;
    p.ambiguousShape = t->sizeAmbiguous;
    // This list also acts as the switch for the whole block: without it p.passes keeps its reset
    // value, and caseBySize, joinableMarks and the limits are not read.
    if (spec.relaxedCorrection) {
        mark(*t, t->relaxedCorrection, spec.relaxedCorrection, 1);
        mark(*t, t->caseBySize, spec.caseBySize, 1);
        mark(*t, t->joinableMarks, spec.joinableMarks, 1);
        t->passes.relaxedCorrection = t->relaxedCorrection;
        t->passes.caseAlike = t->caseBySize;
        t->passes.trailingSymbol = t->joinableMarks;
        t->passes.wordTextLimit = spec.wordTextLimit;
        t->passes.correctableLength = spec.correctableLength;
        t->passes.zoneDistanceBound = spec.zoneDistanceBound;
        t->passes.punctuationTriesMisfits = spec.punctuationTriesMisfits;
        p.passes = &t->passes;
    }
    // Readers of digitLike see the values 1 and 2 of spaceContext, not a plain yes or no.
    p.digitLike = t->spaceContext;
    p.smallSubset = t->smallSubset;
    p.smallSubsetCount = counts[0];
    p.lowWideSubset = t->lowWideSubset;
    p.lowWideSubsetCount = counts[1];
    p.plainZoneRows = spec.plainZoneRows;
    p.greekZoneChecks = spec.greekZoneChecks;
    p.westernZones = spec.westernZones;
    p.roundVowelBit = spec.roundVowelBit;
    p.westernRescoring = spec.westernRescoring;
    if (spec.greekZoneChecks) p.iotaTonosClass = t->codeToClass[0xBA];
    // The link back from the profile is how SecondTablesOf and the line pipeline reach these
    // tables.
    p.secondTables = t;
}

const SecondBuildTables* SecondTablesOf(const Profile& profile) {
    return profile.secondTables;
}

bool InitSecondClassTables(const SecondBuildTables& t, LineRecognizerState* state) {
    const int n = t.profile.classCount;
    BuildConfusionGroups(t.profile, state->alternates, state->alternateCounts, n);
    // Own classes start as 16 like the symbols, and the build's runs then overwrite them. Runs
    // include their last class and are cut at the class count; where runs overlap, the later one
    // holds.
    for (int k = 0; k < n; ++k)
        state->classType[k] = k < 26 ? 3 : k < 52 ? 5 : k < 62 ? 8 : 16;
    const SecondBuildSpec& spec = *t.spec;
    for (const ClassTypeRun* r = spec.ownTypes; r < spec.ownTypes + spec.ownTypeCount; ++r)
        for (int k = r->first; k <= r->last && k < n; ++k)
            state->classType[k] = r->type;
    return true;
}

// The table needs room for classCount entries. Own classes stay at 0 unless the build supplies
// fillOwnMasks, which runs last and may therefore also change the common entries.
void BuildClassMaskTable(const SecondBuildTables& t, std::uint16_t* table, std::int16_t subLanguage) {
    for (int k = 0; k < kFirstOwnClass; ++k)
        table[k] = k < 52 ? 0x1 : k < 62 ? 0x2 : 0x4;
    for (int k = kFirstOwnClass; k < t.profile.classCount; ++k)
        table[k] = 0;
    if (t.spec->fillOwnMasks) t.spec->fillOwnMasks(t, table, subLanguage);
}

std::uint16_t CallerMask(const SecondBuildTables& t, std::int16_t charset, std::int16_t subLanguage) {
    std::uint16_t M = static_cast<std::uint16_t>(charset);
    // With letters requested, a sub-language from 2 up to the build's highest adds its own bit
    // above the three common ones: charset 0x1 with sub-language 3 gives 0x1 | (2 << 3) = 0x11.
    // Other values leave the mask as it came.
    if ((M & 0x1) && subLanguage >= 2 && subLanguage <= t.spec->languageHigh)
        M = static_cast<std::uint16_t>(M | (2u << subLanguage));
    return M;
}

}  // namespace alphaline
