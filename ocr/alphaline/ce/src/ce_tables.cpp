// The Central European build's parameters (code page 1250): its 82 own letters, their types, zones and
// look-alike groups, the letters of each language, its word lists and its step list.
#include "alphaline_ce/ce_build.h"
#include "alphaline_ce/ce_classes.h"
#include "alphaline_ce/ce_mark_shapes.h"
#include "alphaline_ce/ce_word_check.h"
#include "alphaline_ce/ce_word_list.h"
#include "alphaline_ce/ce_word_passes.h"

namespace alphaline::ce {

namespace {

// Class 145 (0xDF, sharp s) is typed upper case.
constexpr ClassTypeRun kOwnTypes[] = {{94, 98, 5},   {99, 103, 3},  {104, 107, 5}, {108, 111, 3},
                                      {112, 112, 5}, {113, 114, 3}, {115, 145, 5}, {146, 175, 3}};

const ZoneGroup kOwnZones[] = {
    // Ť Ł Ľ ľ Ŕ Á Â Ă Ä Ĺ É Ë Ě Ď Đ Ń Ň Ř Ů Ú Ű Ü Ý ß ŕ á â ă ä é ë ě ď đ ń ň ř ů ú ű ü
    {0x4,
     "\x8D\xA3\xBC\xBE\xC0\xC1\xC2\xC3\xC4\xC5\xC9\xCB\xCC\xCF\xD0\xD1\xD2\xD8\xD9\xDA\xDB\xDC\xDD\xDF"
     "\xE0\xE1\xE2\xE3\xE4\xE9\xEB\xEC\xEF\xF0\xF1\xF2\xF8\xF9\xFA\xFB\xFC"},
    // Š Ś Ž Ź š ś ž ź Ż ż Ć Č Ó Ô Ő Ö ć č ó ô ő ö
    {0x5, "\x8A\x8C\x8E\x8F\x9A\x9C\x9E\x9F\xAF\xBF\xC6\xC8\xD3\xD4\xD5\xD6\xE6\xE8\xF3\xF4\xF5\xF6"},
    {0x6, "\x9D"},                       // ť
    {0x8, "\xB5\xB9\xEA\xFE"},           // µ ą ę ţ
    {0x9, "\xBA\xE7"},                   // ş ç
    {0xC, "\xA5\xCA\xDE\xFD"},           // Ą Ę Ţ ý
    {0xD, "\xAA\xC7"},                   // Ş Ç
    {0x44, "\xB3\xCD\xCE\xE5\xED\xEE"},  // ł Í Î ĺ í î
};

// The letters of sub-languages 2 (Polish) to 8 (Croatian).
const char* const kLanguageLetters[7] = {
    "\x8C\x8F\x9C\x9F\xA3\xA5\xAF\xB3\xB9\xBF\xC6\xCA\xD1\xD3\xE6\xEA\xF1\xF3",
    "\xC1\xC9\xCD\xD3\xD5\xD6\xDA\xDB\xDC\xE1\xE9\xED\xF3\xF5\xF6\xFA\xFB\xFC",
    "\x8A\x8E\x9A\x9E\xC8\xE8",
    "\xAA\xBA\xC2\xC3\xCE\xDE\xE2\xE3\xEE\xFE",
    "\x8A\x8D\x8E\x9A\x9D\x9E\xC1\xC8\xC9\xCC\xCD\xCF\xD2\xD3\xD8\xD9\xDA\xDD\xE1\xE8\xE9\xEC\xED\xEF\xF2"
    "\xF3\xF8\xF9\xFA\xFD",
    "\x8A\x8D\x8E\x9A\x9D\x9E\xBC\xBE\xC0\xC1\xC4\xC5\xC8\xC9\xCD\xCF\xD2\xD3\xD4\xDA\xDD\xE0\xE1\xE4\xE5"
    "\xE8\xE9\xED\xEF\xF2\xF3\xF4\xFA\xFD",
    "\x8A\x8E\x9A\x9E\xC6\xC8\xD0\xE6\xE8\xF0",
};

void fillOwnMasks(const SecondBuildTables& t, std::uint16_t* table, std::int16_t s) {
    if (s == 9) {
        for (int k = kFirstOwnClass; k < t.profile.classCount; ++k)
            table[k] = 0x400;
        return;
    }
    if (s < 2 || s > 8) return;
    for (const char* c = kLanguageLetters[s - 2]; *c; ++c) {
        const std::uint16_t k = t.codeToClass[static_cast<std::uint8_t>(*c)];
        if (k >= kFirstOwnClass && k < t.profile.classCount) table[k] = static_cast<std::uint16_t>(2u << s);
    }
}

}  // namespace

const SecondBuildSpec& BuildSpec() {
    static const SecondBuildSpec spec = [] {
        SecondBuildSpec s;
        s.codePage = kCodePage;
        s.tag = "DES2";
        SetOwnClasses(&s, kClassCount, kOwnCodes, kOwnTypes, kConfusionGroups, kOwnZones);
        s.strongReference = "abdeghkmnquyABDEFGHKMNQRTUY2345689\xDF";
        s.weakReference =
            "abcdeghkmnoqrsuvwxyzABCDEFGHIKMNOPQRSTUVWXYZ0234568"
            "9&\xDF";
        // Š Ś Ž Ź š ś ž ź Ş Ż ş Ć Ç Č Ó Ô Ő Ö ć ç č ó ô ő ö
        s.sizeAmbiguousExtra =
            "\x8A\x8C\x8E\x8F\x9A\x9C\x9E\x9F\xAA\xAF\xBA\xC6\xC7\xC8\xD3\xD4\xD5\xD6\xE6\xE7"
            "\xE8\xF3\xF4\xF5\xF6";
        s.languageHigh = 15;
        s.fillOwnMasks = &fillOwnMasks;
        s.listFileName = &WordListFileName;
        s.steps.wordSuggestions = true;
        s.steps.letterCase = true;
        s.steps.caseChangeSplit = true;
        s.steps.runTogetherSplit = true;
        s.steps.recordWordGap = true;
        // The Western European word spaces: a word-wide space beside a dash stays (a word space before an
        // option: "a --data" was read "a--data" on every face), and so does one before a file name's dot.
        s.steps.westernWordSpaces = true;
        // Word passes.
        s.words = &WordSpec();
        s.relaxedCorrection = kRelaxedCorrectionCodes;
        s.caseBySize = kCaseBySizeCodes;
        s.joinableMarks = kJoinableMarkCodes;
        s.wordTextLimit = kWordTextLimit;
        s.correctableLength = kCorrectableLength;
        s.zoneDistanceBound = kZoneDistanceBound;
        s.steps.scriptPass = &SpellOutLigatures;
        s.steps.casePass = &NormalizeLetterCase;
        s.steps.codePass = &SplitWordsAfterMapping;
        // The merging pass.
        s.mergePunctuation = "@#&()-_+;:',.?/";
        s.shapeLookAlike = "bhjloBIJOSZ015|\xB5\xDF";
        s.mergeForm.leadingRules = &RecheckMarksBeforeMerging;
        s.digitLookAlike = "loIO01\xD3\xF3";
        // Letters whose diacritic stands apart from the body.
        s.stackedRecheck.detachedMarks =
            "\x8A\x8C\x8D\x8E\x8F\x9A\x9C\x9E\x9F\xAF\xBF\xC0\xC1\xC2\xC3\xC4\xC5\xC6\xC8\xC9\xCA\xCB"
            "\xCC\xCD\xCE\xCF\xD1\xD2\xD3\xD4\xD5\xD6\xD8\xD9\xDA\xDB\xDC\xDD\xDE\xE0\xE1\xE2\xE3\xE4"
            "\xE5\xE6\xE8\xE9\xEB\xEC\xED\xEE\xF1\xF2\xF3\xF4\xF5\xF6\xF8\xF9\xFA\xFB\xFC\xFD\xFE";
        return s;
    }();
    return spec;
}

}  // namespace alphaline::ce
