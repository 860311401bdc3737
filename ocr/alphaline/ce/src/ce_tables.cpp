// The Central European build's parameters (code page 1250): its 82 own letters, their types, zones and
// look-alike groups, the letters of each language, its word lists and its step list.
#include "alphaline_ce/ce_build.h"
#include "alphaline_ce/ce_word_check.h"
#include "alphaline_ce/ce_word_list.h"
#include "alphaline_ce/ce_word_passes.h"

namespace alphaline::ce {

namespace {

constexpr std::uint8_t kOwnCodes[82] = {
    0x8A, 0x8C, 0x8D, 0x8E, 0x8F, 0x9A, 0x9C, 0x9D, 0x9E, 0x9F, 0xA3, 0xA5, 0xAA, 0xAF, 0xB3, 0xB5, 0xB9,
    0xBA, 0xBC, 0xBE, 0xBF, 0xC0, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9, 0xCA, 0xCB, 0xCC,
    0xCD, 0xCE, 0xCF, 0xD0, 0xD1, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD8, 0xD9, 0xDA, 0xDB, 0xDC, 0xDD, 0xDE,
    0xDF, 0xE0, 0xE1, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7, 0xE8, 0xE9, 0xEA, 0xEB, 0xEC, 0xED, 0xEE, 0xEF,
    0xF0, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF8, 0xF9, 0xFA, 0xFB, 0xFC, 0xFD, 0xFE};

// Class 145 (0xDF, sharp s) is typed upper case.
constexpr ClassTypeRun kOwnTypes[] = {{94, 98, 5},   {99, 103, 3},  {104, 107, 5}, {108, 111, 3},
                                      {112, 112, 5}, {113, 114, 3}, {115, 145, 5}, {146, 175, 3}};

const char* const kConfusionGroups[] = {"-_",
                                        "cC",
                                        "lI1|",
                                        "oO0",
                                        "pP",
                                        "sS",
                                        "uU",
                                        "vV",
                                        "wW",
                                        "xX",
                                        "zZ",
                                        "kK",
                                        "B\xDF",
                                        "\x8A\x9A",
                                        "\x8C\x9C",
                                        "\x8E\x9E",
                                        "\x8F\x9F\xAF\xBF",
                                        "\xAA\xBA",
                                        "\xC6\xE6",
                                        "\xC7\xE7",
                                        "\xC8\xE8",
                                        "i\xCD\xE5\xED",
                                        "\xD3\xF3",
                                        "\xD4\xF4",
                                        "\xD5\xD6\xF5\xF6"};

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
        s.codePage = "CP1250";
        s.tag = "DES2";
        SetOwnClasses(&s, 176, kOwnCodes, kOwnTypes, kConfusionGroups, kOwnZones);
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
        // Word passes.
        s.words = &WordSpec();
        s.relaxedCorrection = kRelaxedCorrectionCodes;
        s.caseBySize = kCaseBySizeCodes;
        s.joinableMarks = kJoinableMarkCodes;
        s.wordTextLimit = kWordTextLimit;
        s.correctableLength = kCorrectableLength;
        s.zoneDistanceBound = kZoneDistanceBound;
        s.steps.casePass = &NormalizeLetterCase;
        s.steps.codePass = &SplitWordsAfterMapping;
        // The merging pass.
        s.mergePunctuation = "@#&()-_+;:',.?/";
        s.shapeLookAlike = "bhjloBIJOSZ015|\xB5\xDF";
        s.digitLookAlike = "loIO01\xD3\xF3";
        return s;
    }();
    return spec;
}

}  // namespace alphaline::ce
