// Reader of the hunspell affix file and word list.
#include <dicteng/hunspell_source.h>

#include <fstream>
#include <sstream>

namespace dicteng {
namespace {

// Splits at any run of whitespace, which also removes the '\r' of a CRLF line. No field is empty,
// so callers may read the first character of each.
std::vector<std::string> fields(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string f; in >> f;)
        out.push_back(f);
    return out;
}

// The text an affix rule adds: "0" means nothing, "/FLAGS" continues with more affixes.
std::string addedText(const std::string& added) {
    // Without a slash, find gives npos and substr keeps the whole text. "ing/S" becomes "ing", and
    // "0/S" becomes "0" and then nothing.
    std::string s = added.substr(0, added.find('/'));
    return s == "0" ? std::string() : s;
}

std::optional<std::string> readFile(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot read " + path;
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

// Compares the whole added text, not its tail, so "ings" has to be listed beside "ing", and "ment"
// gets no class. The three lists share no ending, so their order does not matter.
uint16_t classOfSuffix(const std::string& added) {
    const std::string s = addedText(added);
    static const char* const kVerbEndings[] = {"ing", "ings", "ed", "d", "ied"};
    static const char* const kNounEndings[] = {"s", "es", "ies", "'s"};
    static const char* const kAdjectiveEndings[] = {"er", "r",    "ier", "ers",  "rs",    "iers", "est",
                                                    "st", "iest", "ly",  "ness", "iness", "able"};
    for (const char* e : kVerbEndings)
        if (s == e) return kVerb;
    for (const char* e : kNounEndings)
        if (s == e) return kNoun;
    for (const char* e : kAdjectiveEndings)
        if (s == e) return kAdjective;
    return 0;
}

uint16_t classOfPrefix(const std::string& added) {
    return addedText(added) == "un" ? kAdjective : 0;
}

std::optional<AffixRules> parseAffixRules(const std::string& text, std::string* error) {
    AffixRules rules;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        const std::vector<std::string> f = fields(line);
        // Blank lines and comments end here, before the first field is read as a keyword.
        if (f.empty() || f[0][0] == '#') continue;
        const std::string& key = f[0];
        // Any FLAG line stops the parse, since the tables below are indexed by one byte and a file
        // without such a line uses single-byte flags.
        if (key == "FLAG") {
            if (error) *error = "unsupported flag type " + (f.size() > 1 ? f[1] : std::string());
            return std::nullopt;
        }
        if (f.size() < 2) continue;
        // The cast keeps flags from 0x80 up as indexes 128 to 255, where a signed char would be
        // negative.
        const auto flag = static_cast<unsigned char>(f[1][0]);
        if (key == "NOSUGGEST") rules.noSuggest = flag;
        if (key == "ONLYINCOMPOUND") rules.onlyInCompound = flag;
        if (key == "FORBIDDENWORD") rules.forbidden = flag;
        if ((key != "SFX" && key != "PFX") || f[1].size() != 1) continue;
        const bool prefix = key == "PFX";
        rules.isPrefix[flag] = prefix;
        // The group's header line reads "SFX flag Y|N count"; each rule "SFX flag strip add condition".
        if (f.size() == 4) {
            rules.crossProduct[flag] = f[2] == "Y";
        } else if (f.size() >= 5) {
            // A flag collects the classes of all its rules: one that adds both "s" and "ed" would
            // be kNoun and kVerb together.
            rules.flagClasses[flag] |= prefix ? classOfPrefix(f[3]) : classOfSuffix(f[3]);
            // Prefix rules are kept in full because classifyWords spells out the prefixed words;
            // of a suffix rule just the class is needed.
            if (prefix) rules.prefixRules[flag].push_back({f[2] == "0" ? "" : f[2], addedText(f[3]), f[4]});
        }
    }
    return rules;
}

std::vector<HunspellWord> parseDicWords(const std::string& text) {
    std::vector<HunspellWord> words;
    std::istringstream in(text);
    std::string line;
    bool first = true;
    while (std::getline(in, line)) {
        // Has to come before the count test, which does not accept '\r', and keeps the byte out of
        // the last flag.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (first) {
            first = false;
            // The first line is dropped just when it holds nothing but digits and blanks, so a
            // list without a count keeps its first word.
            if (!line.empty() && line.find_first_not_of("0123456789 \t") == std::string::npos) continue;
        }
        HunspellWord w;
        size_t i = 0;
        // Reads up to the first blank, which cuts off the morphology: "kind/UT po:adj" gives the
        // word "kind" with the flags "UT", and "foo bar" gives "foo".
        for (; i < line.size() && line[i] != ' ' && line[i] != '\t'; ++i) {
            // Tested before the plain slash, or "AC\/DC/M" would end its word at the first slash.
            // It gives the word "AC/DC" and the flag "M".
            if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == '/') {
                w.word += '/';
                ++i;
            } else if (line[i] == '/') {
                ++i;
                while (i < line.size() && line[i] != ' ' && line[i] != '\t')
                    w.flags += line[i++];
                break;
            } else {
                w.word += line[i];
            }
        }
        if (!w.word.empty()) words.push_back(std::move(w));
    }
    return words;
}

// `i` walks the pattern and `at` the word, one letter per place however wide the bracket is.
// "[ab]c" holds for "bcd": 'b' is in the set, 'c' matches, and the rest of the word is not looked
// at.
bool prefixConditionHolds(const std::string& condition, const std::string& word) {
    if (condition == ".") return true;
    size_t at = 0;
    for (size_t i = 0; i < condition.size(); ++at) {
        // A word shorter than the pattern fails: "ab" does not hold for "a".
        if (at >= word.size()) return false;
        const char c = word[at];
        if (condition[i] == '[') {
            const size_t close = condition.find(']', i);
            if (close == std::string::npos) return false;
            const bool negated = i + 1 < close && condition[i + 1] == '^';
            // For "[^e]" at 0 the bracket closes at 3, so the set is the one character from
            // position 2.
            const std::string set = condition.substr(i + (negated ? 2 : 1), close - i - (negated ? 2 : 1));
            // Membership equal to `negated` is a mismatch: 'e' is in the set of "[^e]", so "elect"
            // fails, while 'd' of "do" passes.
            if ((set.find(c) != std::string::npos) == negated) return false;
            i = close + 1;
        } else {
            if (condition[i] != '.' && condition[i] != c) return false;
            ++i;
        }
    }
    return true;
}

std::vector<ClassedWord> classifyWords(const std::vector<HunspellWord>& words, const AffixRules& rules) {
    std::vector<ClassedWord> out;
    for (const HunspellWord& w : words) {
        bool excluded = false;
        // The test against 0 skips the markers the affix file did not name.
        for (unsigned char f : {rules.noSuggest, rules.onlyInCompound, rules.forbidden})
            excluded = excluded || (f != 0 && w.flags.find(static_cast<char>(f)) != std::string::npos);
        if (excluded) continue;
        // `mask` gathers every flag of the base, `combining` just the cross-product suffixes. With
        // the test's rules "happy/UTS" gets kAdjective and kNoun, but "unhappy" gets kNoun alone,
        // because T does not combine and U is a prefix.
        uint16_t mask = 0, combining = 0;
        for (char c : w.flags) {
            const auto f = static_cast<unsigned char>(c);
            mask |= rules.flagClasses[f];
            if (!rules.isPrefix[f] && rules.crossProduct[f]) combining |= rules.flagClasses[f];
        }
        out.push_back({w.word, mask});
        for (char c : w.flags) {
            const auto f = static_cast<unsigned char>(c);
            if (!rules.isPrefix[f]) continue;
            for (const PrefixRule& r : rules.prefixRules[f]) {
                // The condition is checked against the whole word, before `strip` is removed. The
                // comparison fails for a word shorter than `strip`, so the substr below stays in
                // range.
                if (w.word.compare(0, r.strip.size(), r.strip) != 0 ||
                    !prefixConditionHolds(r.condition, w.word))
                    continue;
                // A made word may also stand in the list itself or differ from another just in
                // case; foldWords merges such repeats and joins their classes.
                out.push_back({r.add + w.word.substr(r.strip.size()), combining});
            }
        }
    }
    return out;
}

std::optional<AffixRules> readAffixFile(const std::string& path, std::string* error) {
    std::optional<std::string> text = readFile(path, error);
    if (!text) return std::nullopt;
    return parseAffixRules(*text, error);
}

std::optional<std::vector<HunspellWord>> readDicFile(const std::string& path, std::string* error) {
    std::optional<std::string> text = readFile(path, error);
    if (!text) return std::nullopt;
    return parseDicWords(*text);
}

}  // namespace dicteng
