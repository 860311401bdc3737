// The word repair rules over scripted lines of codes: each rule where its change makes a listed word, and
// where the word check or the rule's own limits leave the line alone.
#include "alphaline_we/we_word_repair.h"
#include "we_line_fixture.h"

namespace alphaline::we {
namespace {

class WordRepair : public CodeLine {
  protected:
    std::string repaired(std::uint16_t s, const std::string& utf8) {
        line(cp1252(utf8));
        EXPECT_TRUE(ApplyWesternWordRules(group_, &pool_, s));
        return text();
    }
};

TEST_F(WordRepair, RulesRepairWhatMakesAListedWord) {
    struct Case {
        std::uint16_t s;
        std::vector<std::string> listed;
        const char* read;
        const char* expected;
    } cases[] = {
        {3, {"hallo"}, "EHalloJ", "[Hallo]"},
        {3, {"hallo"}, "EHallo", "[Hallo"},
        {2, {"chat"}, "(hat", "chat"},
        {2, {"chat", "hat"}, "(hat", "(hat"},  // the word without the bracket is listed too
        {5, {"libro"}, "l/bro", "libro"},
        {5, {"lacrima"}, "/acrima", "lacrima"},
        {5, {"molto"}, "mo)to", "molto"},
        {5, {"molto"}, "molt)", "molt)"},  // a closing parenthesis that ends the word stays
        {5, {"zz"}, "pronù", "promi"},     // no word check
        {5, {"zz"}, "nùpro", "nùpro"},
        {5, {"aria"}, "an'a", "aria"},
        {5, {"arian", "ariari"}, "arian'", "arian'"},  // the word without its apostrophe is listed
        {5, {"amico"}, "anúco", "amico"},
        {5, {"amico"}, "anùco", "amico"},
        {3, {"stadt"}, "Stàdt", "Stadt"},
        {3, {"stadt"}, "àStadt", "àStadt"},
        {2, {"bonjour", "dit", "il"}, "il dit bonjourv", "il dit bonjour\xC2\xBB"},
        {2, {"bonjour", "dit"}, "dit rbonjour", "dit rbonjour"},  // the second word ends the line
        {2,
         {"bonjour", "dit", "il"},
         "il dit rbonjour.",
         "il dit \xC2\xAB"
         "bonjour."},
        {2, {"bonjour"}, "úbonjour", "\"bonjour"},
        {2, {"bonjour"}, "bonjourú", "bonjour\xC2\xBB"},
        {6, {"zz"}, "2O19", "2019"},
        {6, {"zz"}, "a5", "a5"},
        {6, {"zz"}, "lO,5$", "10,5$"},
        {6, {"zz"}, "2O1x", "2O1x"},
        {5, {"zz"}, "aLI", "all"},
        {5, {"zz"}, "dàl", "dal"},
        {5, {"zz"}, "iI Ia", "il la"},
        {3, {"zz"}, "iI Ia", "iI Ia"},  // Italian only
        // A lone II before a small letter, a lone zero before a word, a lone á in Norwegian.
        {5, {"zz"}, "II tipo", "Il tipo"},
        {5, {"zz"}, "riga II colore", "riga Il colore"},
        {5, {"zz"}, "II Tipo", "II Tipo"},  // before a capital it may be the numeral
        {5, {"zz"}, "tipo II", "tipo II"},
        {5, {"zz"}, "III tipo", "III tipo"},
        {3, {"zz"}, "II tipo", "II tipo"},  // Italian only
        {8, {"zz"}, "0 tipo", "O tipo"},
        {8, {"zz"}, "Adobe 0 GtkAdjustment", "Adobe O GtkAdjustment"},
        {8, {"zz"}, "0 1", "0 1"},
        {8, {"zz"}, "v3.0 tipo", "v3.0 tipo"},
        {8, {"zz"}, "tipo 0", "tipo 0"},
        {6, {"zz"}, "0 tipo", "0 tipo"},  // Portuguese only
        {9, {"zz"}, "for á lese", "for å lese"},
        {9, {"zz"}, "át", "át"},
        {10, {"zz"}, "á", "á"},  // Norwegian only
        // An O after a digit and a point, ending its word, in every language.
        {6, {"zz"}, "v3.O", "v3.0"},
        {10, {"zz"}, "(2.o)", "(2.0)"},
        {2, {"zz"}, "1.O 2.Ob", "1.0 2.Ob"},  // a letter follows
        {2, {"zz"}, "a.O 2 O 2O", "a.O 2 O 2O"},
    };
    for (const Case& c : cases) {
        freshLine();
        lists(c.s, c.listed);
        EXPECT_EQ(repaired(c.s, c.read), cp1252(c.expected)) << c.read;
    }
}

TEST_F(WordRepair, ItalianDzeTurnsToChOnlyWhenItsReadingIsWeak) {
    lists(5, {"zz"});
    line("dze");
    group_->firstChild->distances[0] = 1750;
    group_->firstChild->next->distances[0] = 1750;
    ASSERT_TRUE(ApplyWesternWordRules(group_, &pool_, 5));
    EXPECT_EQ(text(), "dze");
    group_->firstChild->next->distances[0] = 1751;
    ASSERT_TRUE(ApplyWesternWordRules(group_, &pool_, 5));
    EXPECT_EQ(text(), "che");
}

TEST_F(WordRepair, ItalianAuriBecomesAUnByItsGaps) {
    lists(5, {"zz"});
    line("auri", 0, {0, 16, 21, 26});  // gaps 12 and 1
    ASSERT_TRUE(ApplyWesternWordRules(group_, &pool_, 5));
    EXPECT_EQ(text(), "a un");
    const ComponentRecord* n = group_->firstChild->next->next->next;
    EXPECT_EQ(n->xMax, 29);
    EXPECT_EQ(count(), 4);

    freshLine();
    line("auri", 0, {0, 8, 14, 19});  // gaps 5 and 3
    ASSERT_TRUE(ApplyWesternWordRules(group_, &pool_, 5));
    EXPECT_EQ(text(), "auri");
}

TEST_F(WordRepair, TouchingFAndODiaeresisAreSpeltFo) {
    struct Case {
        std::vector<std::string> listed;
        const char* read;
        const char* expected;
    } cases[] = {
        {{"för"}, "Ibr", "för"},
        {{"för"}, "IBr", "för"},
        {{"för"}, "fbr", "för"},
        {{"för"}, "fb'r", "för"},  // the ö's second dot read apart as an apostrophe
        {{"utanför"}, "utanIbr", "utanför"},
        {{"för", "ib"}, "Ibr", "för"},   // accepted as a form of ib, but only för is listed as written
        {{"för", "ibr"}, "Ibr", "Ibr"},  // listed as written
        {{"zz"}, "Ibr", "Ibr"},
        {{"för"}, "fdr", "fdr"},  // a d only with ö among its readings
        {{"för"}, "Iar", "Iar"},
    };
    for (const Case& c : cases) {
        freshLine();
        lists(7, c.listed);
        EXPECT_EQ(repaired(7, c.read), cp1252(c.expected)) << c.read;
    }
    freshLine();
    lists(7, {"för"});
    line("fb'r");
    ASSERT_TRUE(ApplyWesternWordRules(group_, &pool_, 7));
    EXPECT_EQ(count(), 3);
    freshLine();
    line("fdr");
    secondCandidate('d', '\xF6');
    ASSERT_TRUE(ApplyWesternWordRules(group_, &pool_, 7));
    EXPECT_EQ(text(), cp1252("för"));
}

TEST_F(WordRepair, APoorlyReadKWithADiaeresisNextIsAnItalicS) {
    struct Case {
        std::uint16_t s;
        std::vector<std::string> listed;
        const char* read;
        std::uint16_t distance;
        char second;
        const char* expected;
    } cases[] = {
        {4, {"is", "ik"}, "ik", 1750, '\xE4', "is"},
        {3, {"verzeichnis"}, "Verzeichnik", 1700, '\xE4', "Verzeichnis"},
        {4, {"is", "ik"}, "ik", 1300, '\xE4', "ik"},  // read nearly as well as a k
        {9, {"vis"}, "vik", 1455, '\xE4', "vis"},
        {4, {"is", "ik"}, "ik", 1750, 'h', "ik"},  // an italic k's next reading
        {4, {"ik"}, "ik", 1750, '\xE4', "ik"},     // no word with an s
    };
    for (const Case& c : cases) {
        freshLine();
        lists(c.s, c.listed);
        line(cp1252(c.read));
        secondCandidate('k', c.second);
        readPoorly('k', c.distance);
        ASSERT_TRUE(ApplyWesternWordRules(group_, &pool_, c.s));
        EXPECT_EQ(text(), cp1252(c.expected)) << c.read << " " << c.distance;
    }
}

TEST_F(WordRepair, TwoHighMarksCloseTogetherBecomeADoubleQuote) {
    lists(2, {"zz"});
    for (int gap : {2, 7}) {
        freshLine();
        // Each mark 2 columns wide; `gap` empty columns between them.
        line("''a", 0, {0, 2 + gap, 20});
        group_->firstChild->xMax = 1;
        group_->firstChild->next->xMax = static_cast<std::int16_t>(3 + gap);
        for (ComponentRecord* c = group_->firstChild; c; c = c->next)
            c->zoneFlags = 0x80;
        ASSERT_TRUE(ApplyWesternWordRules(group_, &pool_, 2));
        EXPECT_EQ(text(), gap == 2 ? "\"a" : "''a") << gap;
    }
}

TEST_F(WordRepair, WithoutAListOnlyTheUncheckedRulesAct) {
    line(cp1252("pronù 2O19 EHalloJ"));
    ASSERT_TRUE(ApplyWesternWordRules(group_, &pool_, 3));
    EXPECT_EQ(text(), "promi 2019 EHalloJ");
    freshLine();
    EXPECT_TRUE(ApplyWesternWordRules(group_, &pool_, 3));
}

}  // namespace
}  // namespace alphaline::we
