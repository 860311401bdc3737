// The Turkish word check, letter case and the dot of i checked on drawn glyphs.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "alphaline_turkish/turkish_words.h"
#include "rendered_line.h"
#include "second_pass_fixture.h"

namespace alphaline {
namespace {

class TurkishWords : public testing::SecondPassTest {};

TEST_F(TurkishWords, GBreveMatchesOnlyItsOwnCase) {
    struct Case {
        const char* listed;
        const char* query;
        int answer;
    };
    const Case cases[] = {{"Ğab",
                           "\xD0"
                           "ab",
                           1},
                          {"Ğab",
                           "\xF0"
                           "ab",
                           -1},
                          {"ğab",
                           "\xD0"
                           "ab",
                           -1},
                          {"ğab",
                           "\xF0"
                           "ab",
                           1},
                          {"ğab",
                           "\xF0"
                           "AB",
                           1},
                          {"ğab", "\xF0", -2}};
    for (const Case& c : cases) {
        turkishBuild({c.listed});
        EXPECT_EQ(turkish::LookupLexiconWord(turkish::BuildWordList(), c.query), c.answer) << c.listed;
        turkish::ReleaseLineRecognizer();
    }
    EXPECT_EQ(turkish::FoldCase1254(0xD0), 0xD0);
    EXPECT_EQ(turkish::FoldCase1254(0xDD), 0xFD);
    EXPECT_EQ(turkish::FoldCase1254(0xDE), 0xFE);
}

TEST_F(TurkishWords, SCedillaTakesTheCaseOfItsNeighbours) {
    struct Case {
        const char* before;
        const char* after;
        char expect;
    };
    const Case cases[] = {{"a", "a", '\xFE'}, {"", "aa", '\xDE'}, {" ", "aa", '\xDE'}};
    for (const Case& c : cases) {
        resetLine();
        turkishBuild({});
        word(c.before[0] == ' ' ? "" : c.before);
        if (c.before[0] == ' ') add(' ', {});
        ComponentRecord* s = add('\xDE', {{'\xDE', 1800}, {'\xFE', 1500}});
        word(c.after);
        turkish::NormalizeTurkishLetterCase(args());
        EXPECT_EQ(static_cast<char>(context_.profile->classToCode[s->candidates[0]]), c.expect) << c.before;
        turkish::ReleaseLineRecognizer();
    }
}

TEST_F(TurkishWords, ADottedCapitalAfterAnOpeningMarkKeepsItsCase) {
    // İ read close to i, after a mark or a capital and before small letters ("(İsveç", "Aİsv").
    struct Case {
        const char* before;
        char expect;
    };
    const Case cases[] = {{" (", '\xDD'}, {"(", '\xDD'}, {"A", 'i'}, {"a-", 'i'}};
    for (const Case& c : cases) {
        resetLine();
        turkishBuild({});
        for (const char* b = c.before; *b; ++b)
            add(*b, {});
        ComponentRecord* g = add('\xDD', {{'\xDD', 1000}, {'i', 1100}});
        word("sve");
        add(' ', {});
        turkish::NormalizeTurkishLetterCase(args());
        EXPECT_EQ(static_cast<char>(context_.profile->classToCode[g->candidates[0]]), c.expect) << c.before;
        turkish::ReleaseLineRecognizer();
    }
}

TEST_F(TurkishWords, AnIWhoseGlyphShowsNoDotTakesL) {
    // The full tables read the l of the monospace faces (a flag serif on its top) as i, l close behind; an i
    // whose dot stands apart stays, and so does one on a slanted line.
    struct Case {
        const char* utf8;
        const char* family;
        std::vector<std::pair<char, std::uint16_t>> read;
        int italic;
        char after;
    };
    const Case cases[] = {
        {"l", "TeX Gyre Cursor", {{'i', 1380}, {'l', 1444}, {'1', 1515}}, 0, 'l'},
        {"l", "Noto Sans Mono", {{'i', 1380}, {'l', 1444}}, 0, 'l'},
        {"l", "TeX Gyre Cursor", {{'i', 1000}, {'l', 1444}}, 0, 'i'},  // l too far
        {"l", "TeX Gyre Cursor", {{'i', 1380}, {'l', 1444}}, 1, 'i'},  // a slanted line
        {"i", "TeX Gyre Cursor", {{'i', 1005}, {'l', 1100}}, 0, 'i'},
        {"i", "Noto Sans Mono", {{'i', 1005}, {'l', 1100}}, 0, 'i'},
    };
    for (const Case& c : cases) {
        resetLine();
        turkishBuild({});
        ComponentRecord* g = addDrawn(c.utf8, c.family, 24, c.read);
        ASSERT_NE(g, nullptr);
        turkish::RecheckDotOfI(*context_.profile, g, c.italic);
        EXPECT_EQ(static_cast<char>(context_.profile->classToCode[g->candidates[0]]), c.after)
            << c.utf8 << " in " << c.family << (c.italic ? " slanted" : "");
        turkish::ReleaseLineRecognizer();
    }
}

TEST_F(TurkishWords, AColonWhoseGlyphShowsOnePartTakesTheLetter) {
    // The full tables read the footed r of TeX Gyre Cursor at 150 dpi as a colon, r close behind.
    struct Case {
        const char* utf8;
        std::vector<std::pair<char, std::uint16_t>> read;
        char after;
    };
    const Case cases[] = {
        {"r", {{':', 1676}, {'r', 1693}, {'c', 1767}}, 'r'},
        {"r", {{':', 1200}, {'r', 1693}}, ':'},  // r too far
        {"r", {{':', 1676}, {'=', 1693}}, ':'},  // no letter second
        {":", {{':', 1676}, {'r', 1693}}, ':'},  // two dots apart
    };
    for (const Case& c : cases) {
        resetLine();
        turkishBuild({});
        ComponentRecord* g = addDrawn(c.utf8, "TeX Gyre Cursor", 6, c.read);
        ASSERT_NE(g, nullptr);
        const MergeRuleCall call{&context_, &pool_, g, nullptr, 0, 0, 0, 0, 20, 10, 0};
        EXPECT_FALSE(turkish::RecheckColonBeforeMerging(call));
        EXPECT_EQ(static_cast<char>(context_.profile->classToCode[g->candidates[0]]), c.after) << c.utf8;
        turkish::ReleaseLineRecognizer();
    }
}

TEST_F(TurkishWords, TheLOfAMonospaceLineIsReadAsL) {
    // TeX Gyre Cursor at 24 pt (12 pt print in the page reader's line images): the trained tables read its
    // l as i ("caniand\xFDrmai\xFD").
    ocrrender::RenderOptions options;
    options.text =
        "canland\xC4\xB1rmal\xC4\xB1 par\xC3\xA7"
        "ac\xC4\xB1klar";
    options.family = "TeX Gyre Cursor";
    options.sizePoints = 24;
    ocrrender::RenderedPage page;
    std::string error;
    ASSERT_TRUE(ocrrender::RenderPage(options, &page, &error)) << error;
    LineImage image = lineOf(page);
    turkishBuild({});
    std::vector<std::uint8_t> result(2 + 10 * 512, 0);
    ASSERT_EQ(turkish::RecognizeTextLine(result.data(), 7, 2, image.image()), 1);
    turkish::ReleaseLineRecognizer();
    std::string read;
    for (unsigned e = 0, count = result[0] | result[1] << 8; e < count; ++e)
        read += static_cast<char>(result[2 + 10 * e]);
    // The line holds no dotted i; the reduced tables may still read an l as 1.
    EXPECT_EQ(read.find('i'), std::string::npos) << read;
    EXPECT_NE(read.find("canl"), std::string::npos) << read;
}

TEST_F(TurkishWords, ListedWordsTakeTheirMajorityCase) {
    turkishBuild({"kılık"});
    // Mostly capitals after the first letter: the word is raised, its ı turning into İ.
    for (char c : {'K', '\xFD', 'L', '\xDD', 'K'})
        add(c, {});
    turkish::NormalizeTurkishLetterCase(args());
    EXPECT_EQ(text(), "K\xDDL\xDDK");
}

TEST_F(TurkishWords, AWordInitialCapitalIWhoseDottedSpellingIsListedTakesTheDot) {
    // The line as read (code page 1254), the listed words (UTF-8) and the line after the case pass.
    struct Case {
        const char* read;
        std::vector<std::string> listed;
        const char* expect;
    };
    const Case cases[] = {
        {"I\xFElemler", {"i\xC5\x9Flemler"}, "\xDD\xFElemler"},  // İşlemler
        {"(Ifade) bu",
         {"ifade"},
         "(\xDD"
         "fade) bu"},                                                   // marks around it
        {"I\xFE\xFDk", {"\xC4\xB1\xC5\x9F\xC4\xB1k"}, "I\xFE\xFDk"},    // Işık: dotless listed
        {"Il\xFDk", {"il\xC4\xB1k", "\xC4\xB1l\xC4\xB1k"}, "Il\xFDk"},  // both listed
        {"IFADE", {"ifade"}, "IFADE"},                                  // capitals after it
        {"bIfade", {"ifade"}, "bIfade"},                                // inside a word
        {"Ifade", {"ifadeler"}, "Ifade"},                               // unlisted
    };
    for (const Case& c : cases) {
        resetLine();
        turkishBuild(c.listed);
        for (const char* r = c.read; *r; ++r)
            add(*r, {});
        turkish::NormalizeTurkishLetterCase(args());
        EXPECT_EQ(text(), c.expect) << c.read;
        turkish::ReleaseLineRecognizer();
    }
}

TEST_F(TurkishWords, AGlyphReadWhereADotlessITouchesIsSpeltOutWhenListed) {
    // The line as read (code page 1254), the listed words (UTF-8) and the line after the pass.
    struct Case {
        const char* read;
        std::vector<std::string> listed;
        const char* expect;
    };
    const Case cases[] = {
        {"kapah", {"kapal\xC4\xB1"}, "kapal\xFD"},           // h for l and ı
        {"dosyalan", {"dosyalar\xC4\xB1"}, "dosyalar\xFD"},  // n for r and ı
        {"arasmda", {"aras\xC4\xB1nda"}, "aras\xFDnda"},     // m for ı and n
        {"kullamc\xFD",
         {"kullan\xC4\xB1"
          "c\xC4\xB1"},
         "kullan\xFD"
         "c\xFD"},                                                       // m for n and ı
        {"tarahndan", {"taraf\xC4\xB1ndan"}, "taraf\xFDndan"},           // h for f and ı
        {"(kapah) bu", {"kapal\xC4\xB1"}, "(kapal\xFD) bu"},             // marks around it
        {"kapah", {"kapak"}, "kapah"},                                   // no listed spelling
        {"dosyalan", {"dosyalan", "dosyalar\xC4\xB1"}, "dosyalan"},      // listed as read
        {"kullanm", {"kullan\xC4\xB1n", "kullar\xC4\xB1m"}, "kullanm"},  // two spellings
        {"yanl.\xFD\xFE", {"yar\xC4\xB1l"}, "yanl.\xFD\xFE"},            // a piece of a word
        {"ad", {"ad\xC4\xB1"}, "ad"},                                    // too short
    };
    for (const Case& c : cases) {
        resetLine();
        turkishBuild(c.listed);
        for (const char* r = c.read; *r; ++r)
            add(*r, {});
        const int before = count();
        turkish::SpellOutTouchingDotlessI(args());
        EXPECT_EQ(text(), c.expect) << c.read;
        EXPECT_EQ(count(), before + (std::string(c.read) == c.expect ? 0 : 1)) << c.read;
        turkish::ReleaseLineRecognizer();
    }
}

TEST_F(TurkishWords, SeveralGlyphsWhereADotlessITouchesAreSpeltOutTogether) {
    // The line as read (code page 1254), the listed words (UTF-8), the line after the pass and the glyphs it
    // adds.
    struct Case {
        const char* read;
        std::vector<std::string> listed;
        const char* expect;
        int added;
    };
    const Case cases[] = {
        {"kullamhr", {"kullan\xC4\xB1l\xC4\xB1r"}, "kullan\xFDl\xFDr", 2},                        // m and h
        {"bo\xFEluklarmm", {"bo\xC5\x9Fluklar\xC4\xB1n\xC4\xB1n"}, "bo\xFEluklar\xFDn\xFDn", 2},  // m m
        {"kullammm\xFD", {"kullan\xC4\xB1m\xC4\xB1n\xC4\xB1"}, "kullan\xFDm\xFDn\xFD", 2},  // two of three
        {"hah",
         {"l\xC4\xB1"
          "ah",
          "l\xC4\xB1"
          "al\xC4\xB1"},
         "l\xFD"
         "ah",
         1},  // the fewest
        {"kamam",
         {"kan\xC4\xB1"
          "an\xC4\xB1",
          "ka\xC4\xB1nan\xC4\xB1"},
         "kamam",
         0},  // two spellings
        {"hahah",
         {"l\xC4\xB1"
          "al\xC4\xB1"
          "al\xC4\xB1"},
         "l\xFD"
         "al\xFD"
         "al\xFD",
         3},  // three
        {"hahahah",
         {"l\xC4\xB1"
          "al\xC4\xB1"
          "al\xC4\xB1"
          "al\xC4\xB1"},
         "hahahah",
         0},  // four
    };
    for (const Case& c : cases) {
        resetLine();
        turkishBuild(c.listed);
        for (const char* r = c.read; *r; ++r)
            add(*r, {});
        const int before = count();
        turkish::SpellOutTouchingDotlessI(args());
        EXPECT_EQ(text(), c.expect) << c.read;
        EXPECT_EQ(count(), before + c.added) << c.read;
        turkish::ReleaseLineRecognizer();
    }
}

TEST_F(TurkishWords, AListedWordsWideNIsSpeltOutAsRAndDotlessI) {
    // "ayan" whose n is `width` columns wide, then the rest of the line (its n 8 columns wide); ayan and
    // ayarı both listed unless said.
    struct Case {
        int width;
        const char* rest;
        std::vector<std::string> listed;
        const char* expect;
    };
    const std::vector<std::string> both = {"ayan", "ayar\xC4\xB1"};
    const Case cases[] = {
        {9, " ana nane", both, "ayar\xFD ana nane"},               // 9 of a median 8: 112 %
        {8, " ana nane", both, "ayan ana nane"},                   // as wide as the others
        {10, " ana nane", {"ayan"}, "ayan ana nane"},              // ayarı unlisted
        {10, " ana", both, "ayan ana"},                            // two n on the line
        {10, " ana nane", {"ayar\xC4\xB1"}, "ayar\xFD ana nane"},  // unlisted as read: the old rule
    };
    for (const Case& c : cases) {
        resetLine();
        turkishBuild(c.listed);
        for (const char* r = "ayan"; *r; ++r)
            add(*r, {}, 2, *r == 'n' ? c.width : 8);
        for (const char* r = c.rest; *r; ++r)
            add(*r, {});
        turkish::SpellOutTouchingDotlessI(args());
        EXPECT_EQ(text(), c.expect) << c.width << c.rest;
        turkish::ReleaseLineRecognizer();
    }
}

TEST_F(TurkishWords, AStopBetweenLettersTakesTheLetterThatMakesTheWordListed) {
    struct Case {
        const char* read;
        std::vector<std::string> listed;
        const char* expect;
    };
    const Case cases[] = {
        {"ge:eklidir", {"gereklidir"}, "gereklidir"},                       // r
        {"\xE7;kt\xFD", {"\xC3\xA7\xC4\xB1kt\xC4\xB1"}, "\xE7\xFDkt\xFD"},  // ı
        {"S;f:r",
         {"s\xC4\xB1"
          "f\xC4\xB1r"},
         "S\xFD"
         "f\xFDr"},  // two of them
        {"ta:ihi bu", {"tarihi"}, "tarihi bu"},
        {"ge:eklidir", {"gezeklidir"}, "ge:eklidir"},        // z is not tried
        {"ka:a", {"kara", "kana"}, "ka:a"},                  // two spellings
        {"uyar\xFD: bu", {"uyar\xC4\xB1"}, "uyar\xFD: bu"},  // a word's own colon
        {"a:b:c:d", {"arbrcrd"}, "a:b:c:d"},                 // three of them
        {"olmal\xFD"
         "d\xFD: bu",
         {"olmal\xC4\xB1"
          "d\xC4\xB1r"},
         "olmal\xFD"
         "d\xFDr bu"},                                                  // one ending a word
        {"bu bilese:", {"bilesen"}, "bu bilesen"},                      // at the line's end too
        {"uyar\xFD:", {"uyar\xC4\xB1", "uyar\xC4\xB1r"}, "uyar\xFD:"},  // a listed word's own
        {"bi: bu", {"bir", "bin"}, "bi: bu"},                           // two spellings
    };
    for (const Case& c : cases) {
        resetLine();
        turkishBuild(c.listed);
        for (const char* r = c.read; *r; ++r)
            add(*r, {});
        turkish::ReadLettersForInnerStops(args());
        EXPECT_EQ(text(), c.expect) << c.read;
        turkish::ReleaseLineRecognizer();
    }
}

TEST_F(TurkishWords, TheHalvesOfAnArchReadZZOrZDotlessIJoinIntoNOrU) {
    // The line as read (code page 1254), the listed words (UTF-8) and the line after the pass.
    struct Case {
        const char* read;
        std::vector<std::string> listed;
        const char* expect;
        int joined;
    };
    const Case cases[] = {
        {"olazz", {"olan"}, "olan", 1},  // z z for n
        {"z\xFD"
         "esne",
         {"nesne"},
         "nesne",
         1},  // z ı for n
        {"bz\xFD"
         "dazzd\xFD",
         {"budand\xC4\xB1"},
         "budand\xFD",
         2},                                                      // z ı for u, z z for n
        {"yerizze yezzi", {"yerine", "yeni"}, "yerine yeni", 2},  // two words
        {"yaz\xFD", {"yaz\xC4\xB1", "yan"}, "yaz\xFD", 0},        // listed as read
        {"olazz", {"olanlar"}, "olazz", 0},                       // no listed spelling
        {"tozz", {"ton", "tou"}, "tozz", 0},                      // two spellings
        {"azzazzazzazz", {"ananananan"}, "azzazzazzazz", 0},      // four pairs
    };
    for (const Case& c : cases) {
        resetLine();
        turkishBuild(c.listed);
        for (const char* r = c.read; *r; ++r)
            add(*r, {});
        const int before = count();
        turkish::JoinArchHalves(args());
        EXPECT_EQ(text(), c.expect) << c.read;
        EXPECT_EQ(count(), before - c.joined) << c.read;
        turkish::ReleaseLineRecognizer();
    }
}

TEST_F(TurkishWords, AnIOrDotlessITakesTheLetterOfItsHeight) {
    // n and a stand 10 rows high, d 14: an i of 10 rows shows no dot; one of 13 does (its dot above the
    // x-height); a dotless i as tall as the ascenders is an l; a line without a tall letter tells nothing.
    struct Case {
        char read;
        int height;
        const char* rest;
        char after;
    };
    const Case cases[] = {{'i', 10, "nad", '\xFD'},    {'i', 13, "nad", 'i'},      {'i', 12, "nad", 'i'},
                          {'i', 10, "nan", 'i'},       {'\xFD', 14, "nad", 'l'},   {'\xFD', 13, "nad", 'l'},
                          {'\xFD', 10, "nad", '\xFD'}, {'\xFD', 12, "nad", '\xFD'}};
    for (const Case& c : cases) {
        resetLine();
        turkishBuild({});
        const char other = c.read == 'i' ? '\xFD' : 'i';
        ComponentRecord* g = add(c.read, {{c.read, 900}, {other, 950}}, 2, 4, 0, c.height - 1);
        for (const char* r = c.rest; *r; ++r)
            add(*r, {}, 2, 8, 0, *r == 'd' ? 13 : 9);
        turkish::ReadDotlessIWithoutADot(args());
        EXPECT_EQ(static_cast<char>(context_.profile->classToCode[g->candidates[0]]), c.after)
            << c.read << " " << c.height << " " << c.rest;
        turkish::ReleaseLineRecognizer();
    }
}

TEST_F(TurkishWords, ASemicolonWithoutACommaBelowTheBaselineIsDotless) {
    // "ad;" on a line whose n, a and d stand on row 0: a semicolon whose ink stops at row 0 is ı; one whose
    // comma reaches row -4 is a semicolon, and so is one after a space.
    struct Case {
        const char* before;
        int bottom;
        char after;
    };
    const Case cases[] = {{"ad", 0, '\xFD'}, {"ad", -4, ';'}, {"ad ", 0, ';'}};
    for (const Case& c : cases) {
        resetLine();
        turkishBuild({});
        for (const char* r = "nad "; *r; ++r)
            add(*r, {}, 2, 8, 0, *r == 'd' ? 13 : 9);
        for (const char* r = c.before; *r; ++r)
            add(*r, {}, 2, 8, 0, *r == 'd' ? 13 : 9);
        ComponentRecord* g = add(';', {{';', 900}, {'\xFD', 950}}, 2, 4, c.bottom, 9);
        turkish::ReadDotlessIWithoutADot(args());
        EXPECT_EQ(static_cast<char>(context_.profile->classToCode[g->candidates[0]]), c.after)
            << c.before << " " << c.bottom;
        turkish::ReleaseLineRecognizer();
    }
}

TEST_F(TurkishWords, ACapitalPBelowTheBaselineIsSmall) {
    // "aPa" on a line whose a, n and d stand on row 0 (x-height 10, d 14): a P reaching row -3 or lower is
    // the small p; one on row 0 or -2 is a capital.
    const std::pair<int, char> cases[] = {{-4, 'p'}, {-3, 'p'}, {-2, 'P'}, {0, 'P'}};
    for (const auto& [bottom, after] : cases) {
        resetLine();
        turkishBuild({});
        for (const char* r = "nd "; *r; ++r)
            add(*r, {}, 2, 8, 0, *r == 'd' ? 13 : 9);
        add('a', {}, 2, 8, 0, 9);
        ComponentRecord* g = add('P', {{'P', 900}, {'p', 950}}, 2, 8, bottom, bottom + 13);
        add('a', {}, 2, 8, 0, 9);
        turkish::NormalizeTurkishLetterCase(args());
        EXPECT_EQ(static_cast<char>(context_.profile->classToCode[g->candidates[0]]), after) << bottom;
        turkish::ReleaseLineRecognizer();
    }
}

TEST_F(TurkishWords, TwoApostrophesSideBySideJoinIntoAQuotationMark) {
    // Apostrophes 2 columns wide, letters 8; the blank columns after each glyph (a space's entry unused).
    struct Case {
        const char* read;
        std::vector<int> gaps;
        const char* expect;
    };
    const Case cases[] = {
        {"''.if''", {2, 2, 2, 2, 2, 2, 2}, "\".if\""},
        {"''a", {6, 2, 2}, "\"a"},       // three widths apart
        {"''a", {7, 2, 2}, "''a"},       // further
        {"a'un", {2, 2, 2, 2}, "a'un"},  // one alone
        {"'' a", {2, 2, 0, 2}, "\" a"},
        {"' 'a", {2, 0, 2, 2}, "' 'a"},  // a space between
    };
    for (const Case& c : cases) {
        resetLine();
        turkishBuild({});
        for (std::size_t i = 0; c.read[i]; ++i) {
            if (c.read[i] == ' ') {
                add(' ', {});
                continue;
            }
            const bool mark = c.read[i] == '\'';
            add(c.read[i], {}, c.gaps[i], mark ? 2 : 8, mark ? 14 : 0, 19);
        }
        turkish::JoinApostrophesIntoQuotes(args());
        EXPECT_EQ(text(), c.expect) << c.read;
        turkish::ReleaseLineRecognizer();
    }
}

TEST_F(TurkishWords, AQWithoutAUAfterItIsAG) {
    const std::pair<const char*, const char*> cases[] = {
        {"qerektirir", "gerektirir"},
        {"arq\xFCman", "arg\xFCman"},
        {"--iqnore trailinq", "--ignore trailing"},
        {"--quiet", "--quiet"},
        {"Qt q", "Qt q"},  // a capital, and a q that stands alone
    };
    for (const auto& [read, expect] : cases) {
        resetLine();
        turkishBuild({});
        for (const char* r = read; *r; ++r)
            add(*r, {});
        turkish::ReadGForQ(args());
        EXPECT_EQ(text(), expect) << read;
        turkish::ReleaseLineRecognizer();
    }
}

TEST_F(TurkishWords, ALetterOInANumberIsAZero) {
    const std::pair<const char*, const char*> cases[] = {
        {"1.O", "1.0"},   {"O.O bu", "0.0 bu"}, {"(68o2o),", "(68020),"},
        {"1O", "10"},     {"Oo", "Oo"},  // no digit, no stop between
        {"o.", "o."},                    // a word's closing stop
        {"l1On", "l1On"},                // other letters
        {"O 1", "O 1"},                  // apart
    };
    for (const auto& [read, expect] : cases) {
        resetLine();
        turkishBuild({});
        for (const char* r = read; *r; ++r)
            add(*r, {});
        turkish::ReadTurkishWordsAgain(args());
        EXPECT_EQ(text(), expect) << read;
        turkish::ReleaseLineRecognizer();
    }
}

TEST_F(TurkishWords, AnFlLigatureReadAsHIsSpeltOutAndFiIsLeft) {
    // Drawn at 24 pt in EB Garamond beside a drawn n and d: fl read h becomes fl; the fi shape stays h,
    // for f joined to a dotless i takes it too (the list pass after it spells that out).
    const std::pair<const char*, const char*> cases[] = {{"fl", "fl"}, {"fi", "h"}, {"h", "h"}};
    for (const auto& [drawn, after] : cases) {
        resetLine();
        turkishBuild({});
        ASSERT_NE(addDrawn("n", "EB Garamond", 24, {{'n', 500}}), nullptr);
        add(' ', {});
        ASSERT_NE(addDrawn(drawn, "EB Garamond", 24, {{'h', 900}}), nullptr);
        add(' ', {});
        ASSERT_NE(addDrawn("d", "EB Garamond", 24, {{'d', 500}}), nullptr);
        turkish::ReadTurkishWordsAgain(args());
        EXPECT_EQ(text(), std::string("n ") + after + " d") << drawn;
        turkish::ReleaseLineRecognizer();
    }
}

TEST_F(TurkishWords, CaseAlikeLettersTakeTheCaseOfTheirHeight) {
    // Letters 10 rows high stand at the x-height, 14 rows at the capitals' height; v V o O c C are read by
    // shape alone, so the reading's case is the classifier's guess.
    struct Case {
        char read;
        int height;
        const char* rest;  // letters of the line after it, each 10 rows high but b, l, k, M and L at 14
        char expect;
    };
    const Case cases[] = {
        {'V', 10, "eri bil", 'v'},  // "ve" at a word's start: no neighbour decides it
        {'V', 14, "eri bil", 'V'},  // a true capital
        {'v', 14, " bir", 'V'},     // a lone tall v
        {'v', 14, "eri bil", 'v'},  // beside a small e
        {'X', 10, "ML bir", 'X'},   // beside capitals
        {'O', 10, "kur", 'o'},      // O and C as v
        {'C', 10, "am bak", 'c'},
        {'V', 10, "eri me", 'V'},  // no capital or ascender on the line: left alone
        {'V', 10, "eri \xF6", 'V'},
    };
    for (const Case& c : cases) {
        resetLine();
        turkishBuild({});
        const char partner = static_cast<char>(c.read ^ 0x20);
        ComponentRecord* g = add(c.read, {{c.read, 900}, {partner, 950}}, 2, 8, 0, c.height - 1);
        for (const char* r = c.rest; *r; ++r) {
            const bool tall = std::strchr("blkML", *r) != nullptr;
            add(*r, {}, 2, 8, 0, tall ? 13 : 9);
        }
        turkish::NormalizeTurkishLetterCase(args());
        EXPECT_EQ(static_cast<char>(context_.profile->classToCode[g->candidates[0]]), c.expect)
            << c.read << " " << c.height << " " << c.rest;
        turkish::ReleaseLineRecognizer();
    }
}

}  // namespace
}  // namespace alphaline
