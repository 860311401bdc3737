// Compound splitting of German, Swedish, Finnish, Danish, Norwegian and Dutch: the split points tried, the
// linking letters undone, the heads that are compounds themselves, and the limits on word and part lengths.
#include "we_list_fixture.h"

namespace alphaline::we {
namespace {

using Forms = std::vector<std::string>;

int rootLookups(const Forms& forms) {
    int n = 0;
    for (const auto& f : forms)
        n += f.rfind("root:", 0) == 0;
    return n;
}

TEST_F(WesternLists, GermanHeadsLoseTheirLinkingLetters) {
    use(3, {"kind", "arbeit", "da"}, {"haus", "zimmer", "dach"});
    int accepted = 0;
    Forms forms = traceOf(3, "Kinderhaus", &accepted);
    EXPECT_EQ(accepted, 1);
    EXPECT_EQ(forms, (Forms{"Kinderhaus", "root:haus", "kinder", "Kind"}));
    EXPECT_EQ(CheckWesternWord(lists_, 3, "Arbeitszimmer"), 1);
    // "ch" goes with both letters: dachdach is tried as da, never dac.
    forms = traceOf(3, "dachdach", &accepted);
    EXPECT_EQ(accepted, 1);
    EXPECT_EQ(forms.back(), "da");
    // Swedish and Finnish splitters do not act for German.
    EXPECT_EQ(SplitSwedishCompound(lists_, 3, "Kinderhaus"), -1);
    EXPECT_EQ(SplitCompoundWord(lists_, 2, "Kinderhaus"), -1);
}

TEST_F(WesternLists, SplitPointsByLanguage) {
    const std::string twenty(20, 'q');
    struct Case {
        std::uint16_t s;
        std::string word;
        int rootLookups;
    } cases[] = {
        {3, twenty, 10},
        {7, twenty, 11},
        {11, twenty, 11},
        {3, "qqqqqqq", 0},
        {3, std::string(40, 'q'), 10},
        {7, std::string(40, 'q'), 11},
        {11, std::string(39, 'q'), 11},
        {11, std::string(40, 'q'), 0},
        {3, std::string(41, 'q'), 0},
        {3, "qqqqqqqq", 1},            // 8 letters: the one split 4 + 4
        {3, std::string(11, 'q'), 5},  // and a German head of 3 before a tail of 8
        {7, std::string(11, 'q'), 4},
    };
    for (const Case& c : cases) {
        use(c.s, {"zz"}, {"zzzz"});
        int accepted = 1;
        EXPECT_EQ(rootLookups(traceOf(c.s, c.word, &accepted)), c.rootLookups) << c.s << " " << c.word.size();
        EXPECT_EQ(accepted, 0);
    }
}

// A German head of 3 letters: listed as written, before a tail of 8 letters at least; other languages
// keep heads of 4.
TEST_F(WesternLists, GermanHeadsOfThreeLettersBeforeALongTail) {
    struct Case {
        std::uint16_t s;
        std::vector<std::string> words, roots;
        const char* word;
        int accepted;
    } cases[] = {
        {3, {"vor"}, {"einstellung"}, "Voreinstellung", 1},
        {3, {"vor"}, {"schlagen"}, "Vorschlagen", 1},  // a tail of 8
        {3, {"vor"}, {"stellen"}, "Vorstellen", 0},    // a tail of 7
        {3, {"vis"}, {"video"}, "VisVideo", 0},
        {3, {"vo"}, {"einstellung"}, "Voreinstellung", 0},  // no linking letter after a head of 2
        {3, {"vo"}, {"reinstellung"}, "Voreinstellung", 0},
        {7, {"vor"}, {"einstellung"}, "Voreinstellung", 0},
    };
    for (const Case& c : cases) {
        use(c.s, c.words, c.roots);
        EXPECT_EQ(CheckWesternWord(lists_, c.s, c.word), c.accepted) << c.s << " " << c.word;
    }
}

// The heads looked up after a tail that the root list holds: the head itself, then its linking candidates.
TEST_F(WesternLists, SwedishAndFinnishLinkingCandidates) {
    struct Case {
        std::uint16_t s;
        const char* word;
        Forms heads;
    } cases[] = {
        {7, "flickahund", {"flicka", "flicks", "flicke", "flicku", "flicko"}},
        {7, "sagrahund", {"sagra", "sager"}},
        {7, "skolahund", {"skola", "skoel"}},
        {7, "fabelhund", {"fabel", "fabla"}},
        {7, "pojkehund", {"pojke", "pojka", "pojks"}},
        {7, "kungshund", {"kungs", "kung"}},
        {7, "natthund", {"natt", "nat"}},
        {7, "barnhund", {"barn", "barne", "barna"}},
        {11, "taloshund", {"talos", "talo"}},
        {11, "talonhund", {"talon"}},
    };
    for (const Case& c : cases) {
        use(c.s, {"zz"}, {"hund"});
        RecordingTrace trace;
        int accepted = 1;
        traceOf(c.s, c.word, &accepted, &trace);
        Forms heads;
        bool afterRoot = false;
        for (std::size_t i = 0; i < trace.forms.size(); ++i) {
            const bool root = trace.forms[i].rfind("root:", 0) == 0;
            if (root)
                afterRoot = trace.results[i] == 0;
            else if (afterRoot)
                heads.push_back(trace.forms[i]);
        }
        EXPECT_EQ(heads, c.heads) << c.word;
        EXPECT_EQ(accepted, 0) << c.word;
    }
    use(11, {"talo"}, {"hund"});
    EXPECT_EQ(CheckWesternWord(lists_, 11, "taloshund"), 1);
}

// Danish, Norwegian and Dutch: a head as listed, less its linking letters, or itself a compound of two
// words, heads of 3 letters at least. The word check accepts none of these.
TEST_F(WesternLists, RunTogetherCompounds) {
    struct Case {
        std::uint16_t s;
        std::vector<std::string> words, roots;
        const char* word;
        int compound;
    } cases[] = {
        {10, {"status"}, {"information"}, "statusinformation", 1},
        {10, {"tilbagepil"}, {"knap"}, "tilbagepilsknap", 1},
        {10, {"barn"}, {"vogn"}, "barnevogn", 1},
        {10, {"barn"}, {"vogn"}, "barnavogn", 0},
        {10, {"system", "pakke"}, {"pakke", "arkiverne"}, "systempakkearkiverne", 1},
        {10, {"system", "pakke"}, {"arkiverne"}, "systempakkearkiverne", 0},  // pakke ends no compound
        {10, {"aaaa"}, {"aaaa"}, "aaaaaaaaaaaa", 1},
        {10, {"aaaa"}, {"aaaa"}, "aaaaaaaaaaaaaaaa", 0},  // four words
        {10, {"fil"}, {"status"}, "filstatus", 1},        // a head of 3 letters
        {10, {"fi"}, {"lstatus"}, "filstatus", 0},        // a head of 2
        {10, {"fil", "status"}, {"status", "information"}, "filstatusinformation", 1},
        {9, {"tid"}, {"avbrudd"}, "tidsavbrudd", 1},
        {9, {"gstreamer"}, {"feil"}, "gstreamerfeil", 1},
        {4, {"boek"}, {"kast"}, "boekenkast", 1},
        {4, {"vereisten"}, {"problemen"}, "vereistenproblemen", 1},
        {4, {"veiligheid"}, {"instelling"}, "veiligheidsinstelling", 1},
        {4, {"boek"}, {"kast"}, "boekerkast", 0},
    };
    for (const Case& c : cases) {
        use(c.s, cp1252(c.words), cp1252(c.roots));
        const std::string word = cp1252(c.word);
        EXPECT_EQ(SplitRunTogetherCompound(lists_, c.s, word.c_str()) == 0, c.compound == 1) << c.word;
        EXPECT_EQ(CheckWesternWord(lists_, c.s, word.c_str()), 0) << c.word;
    }
    // German, Swedish and Finnish: the check reads a head of one word, the run-together pass a head of two
    // as well.
    struct Joined {
        std::uint16_t s;
        std::vector<std::string> words, roots;
        const char* word;
        int check, compound;
    } joined[] = {
        {3, {"kind", "haus"}, {"haus", "dach"}, "Kinderhaus", 1, 1},
        {3, {"kind", "haus"}, {"haus", "dach"}, "Kindhausdach", 0, 1},
        {3, {"kind", "haus"}, {"dach"}, "Kindhausdach", 0, 0},  // haus ends no compound
        {7, {"fabel", "hund"}, {"hund", "koja"}, "fabelhundkoja", 0, 1},
        {11, {"talo", "hund"}, {"hund", "koja"}, "taloshundkoja", 0, 1},
        {11, {"talo", "hund"}, {"koja"}, "taloshundkoja", 0, 0},
        {2, {"talo", "hund"}, {"hund", "koja"}, "talohundkoja", 0, 0},  // not French
    };
    for (const Joined& c : joined) {
        use(c.s, c.words, c.roots);
        EXPECT_EQ(CheckWesternWord(lists_, c.s, c.word), c.check) << c.word;
        EXPECT_EQ(SplitRunTogetherCompound(lists_, c.s, c.word) == 0, c.compound == 1) << c.word;
    }
}

}  // namespace
}  // namespace alphaline::we
