// The Western European build's parameters (code page 1252): its 62 own letters, their types, zones and
// look-alike groups, the letters of each language, its word lists and its step list.
#include "alphaline/we_split_group.h"
#include "alphaline_we/we_build.h"
#include "alphaline_we/we_classes.h"
#include "alphaline_we/we_merging.h"
#include "alphaline_we/we_pipeline.h"
#include "alphaline_we/we_word_tables.h"
#include "alphaline_we/we_words.h"

namespace alphaline::we {

namespace {

// 0xC0-0xDF are capitals (0xDF, sharp s, typed as one), 0xE0-0xFF small letters.
constexpr ClassTypeRun kOwnTypes[] = {{94, 124, 5}, {125, 155, 3}};

const ZoneGroup kOwnZones[] = {
    {0xD0, "'"},    // the apostrophe is narrow besides
    {0x2, "\xE6"},  // æ
    {0x3, "\xF8"},  // ø
    // À Á Â Ã Ä Å Æ È É Ê Ë Ð Ñ Ù Ú Û Ü Ý Þ ß à á â ã ä å è é ê ë ð ñ ù ú û ü
    {0x4,
     "\xC0\xC1\xC2\xC3\xC4\xC5\xC6\xC8\xC9\xCA\xCB\xD0\xD1\xD9\xDA\xDB\xDC\xDD\xDE\xDF"
     "\xE0\xE1\xE2\xE3\xE4\xE5\xE8\xE9\xEA\xEB\xF0\xF1\xF9\xFA\xFB\xFC"},
    {0x5, "\xD2\xD3\xD4\xD5\xD6\xD8\xF2\xF3\xF4\xF5\xF6"},  // Ò Ó Ô Õ Ö Ø ò ó ô õ ö
    {0x8, "\xE7"},                                          // ç
    {0xC, "\xC7\xFD\xFE\xFF"},                              // Ç ý þ ÿ
    {0x44, "\xCC\xCD\xCE\xCF\xEC\xED\xEE\xEF"},             // Ì Í Î Ï ì í î ï
};

// The letters of sub-languages 2 (French) to 11 (Finnish).
const char* const kLanguageLetters[10] = {
    "\xC0\xC1\xC2\xC7\xC8\xC9\xCA\xCB\xCE\xCF\xD4\xD9\xDB\xE0\xE2\xE6\xE7\xE8\xE9\xEA\xEB\xEE\xEF\xF4\xF9"
    "\xFB",
    "\xC4\xD6\xDC\xDF\xE4\xF6\xFC",
    "\xE0\xE1\xE2\xE4\xE8\xE9\xEA\xEB\xEC\xED\xEE\xEF\xF2\xF3\xF4\xF6\xF9\xFA\xFB\xFC",
    "\xC0\xC8\xC9\xCC\xCD\xCE\xD2\xD3\xD9\xDA\xE0\xE8\xE9\xEC\xED\xEE\xF2\xF3\xF9\xFA",
    "\xC1\xC9\xCD\xD1\xD3\xDA\xDC\xE1\xE9\xED\xF1\xF3\xFA\xFC",
    "\xC4\xC5\xC9\xD6\xE4\xE5\xE9\xF6",
    "\xC0\xC1\xC2\xC3\xC7\xC9\xCA\xCD\xD2\xD3\xD4\xD5\xDA\xDC\xE0\xE1\xE2\xE3\xE7\xE9\xEA\xED\xF2\xF3\xF4\xF5"
    "\xFA\xFC",
    "\xC1\xC4\xC5\xC6\xC8\xC9\xD3\xD8\xE1\xE4\xE5\xE6\xE8\xE9\xF3\xF8",
    "\xC5\xC6\xC8\xC9\xD8\xE5\xE6\xE8\xE9\xF8",
    "\xC4\xC5\xC9\xD6\xE4\xE5\xE9\xF6",
};

// Sub-languages 2-11: that language's letters carry its bit 2 << s; 12: every own letter 0x2000.
void fillOwnMasks(const SecondBuildTables& t, std::uint16_t* table, std::int16_t s) {
    if (s == 12) {
        for (int k = kFirstOwnClass; k < t.profile.classCount; ++k)
            table[k] = 0x2000;
        return;
    }
    if (s < 2 || s > 11) return;
    for (const char* c = kLanguageLetters[s - 2]; *c; ++c) {
        const std::uint16_t k = t.codeToClass[static_cast<std::uint8_t>(*c)];
        if (k >= kFirstOwnClass && k < t.profile.classCount) table[k] = static_cast<std::uint16_t>(2u << s);
    }
}

const char* listFileName(std::uint16_t subLanguage) {
    return WordListFileName(subLanguage);
}

}  // namespace

const SecondBuildSpec& BuildSpec() {
    static const SecondBuildSpec spec = [] {
        SecondBuildSpec s;
        s.codePage = kCodePage;
        s.tag = "NEU10";
        SetOwnClasses(&s, kClassCount, kOwnCodes, kOwnTypes, kConfusionGroups, kOwnZones);
        s.strongReference = "abdeghkmnquyABDEFGHKMNQRTUY2345689\xC6\xD0\xDF\xE6\xF0";
        s.weakReference = "abcdeghkmnoqrsuvwxyzABCDEFGHIKMNOPQRSTUVWXYZ02345689&\xC6\xD0\xDF\xE6\xF0";
        // Ò Ó Ô Õ Ö Ø Þ ò ó ô õ ö ø þ
        s.sizeAmbiguousExtra = "\xD2\xD3\xD4\xD5\xD6\xD8\xDE\xF2\xF3\xF4\xF5\xF6\xF8\xFE";
        s.slantExtra =
            "\xC8\xC9\xCA\xCB\xCC\xCD\xCE\xCF\xD0\xD9\xDA\xDB\xDC\xDE\xDF\xEC\xED\xEE\xEF\xF9\xFA\xFB\xFC"
            "\xFE";
        s.languageHigh = 15;
        s.fillOwnMasks = &fillOwnMasks;
        s.listFileName = &listFileName;
        s.westernZones = true;
        s.roundVowelBit = 0x40;  // Italian
        s.westernRescoring = true;
        s.componentCount = &CheckComponentCount;
        s.stackedJoin = StackedJoin::kSizeTest;  // the template's geometric join
        s.narrowJoinRatio = {28, 10};
        // The steps: suggestions run on character codes after the mapping, with the splits.
        s.steps.wordSuggestions = false;
        s.steps.recordWordGap = true;
        s.steps.touchingSplitRuns = 3;
        s.steps.groupingRuns = 2;
        s.steps.casePass = &NormalizeWesternLetterCase;
        // Word correction: the relaxed, case-by-size and joinable-mark classes; a candidate that misfits the
        // glyph's zones is tried only when much closer or a stroke look-alike, whatever the best reading's
        // distance, and a punctuation reading gets no exception.
        s.relaxedCorrection = kRelaxedCorrectionCodes;
        s.caseBySize = kCaseBySizeCodes;
        s.joinableMarks = kJoinableMarkCodes;
        s.wordTextLimit = kWordTextLimit;
        s.correctableLength = kCorrectableLength;
        s.zoneDistanceBound = 0xFFFF;
        s.punctuationTriesMisfits = false;
        s.steps.codePass = &RunWesternCodePasses;
        s.steps.accentPass = &MarkItalianAccentedVowels;
        s.steps.westernWordSpaces = true;
        // The merging pass and the character rules.
        s.mergePunctuation = "@#&()-_+;:',.?/";
        s.shapeLookAlike =
            "bhjloBIJOSZ015|\xC0\xC1\xC2\xC3\xC4\xC5\xC7\xC8\xC9\xCA\xCB\xCC\xCD\xCE\xCF\xD2\xD3\xD4\xD5"
            "\xD6\xD8\xDE\xDF\xE7\xF2\xF3\xF4\xF5\xF6\xF8\xFE";
        s.digitLookAlike = "loIO01\xD3\xF3";
        s.nonVowelAlnumExtra = "\xC7\xDD\xDF\xE6\xE7\xFD\xFF";
        SetWesternMergeRules(&s);
        SetWesternSplitAndGroup(&s);
        // RecheckStackedGlyphs never cuts a letter with a mark above.
        s.stackedRecheck.skipped =
            "\xC0\xC1\xC2\xC3\xC4\xC5\xC8\xC9\xCA\xCB\xCC\xCD\xCE\xCF\xD1\xD2\xD3\xD4\xD5\xD6\xD9\xDA\xDB\xDC"
            "\xDD\xE0\xE1\xE2\xE3\xE4\xE5\xE8\xE9\xEA\xEB\xEC\xED\xEE\xEF\xF0\xF1\xF2\xF3\xF4\xF5\xF6\xF9\xFA"
            "\xFB\xFC\xFD\xFF";
        return s;
    }();
    return spec;
}

}  // namespace alphaline::we
