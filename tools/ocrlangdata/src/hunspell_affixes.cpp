// Affix expansion of hunspell dictionaries with two-letter, numbered or aliased flags.
#include "hunspell_affixes.h"

#include <cwctype>
#include <map>
#include <memory>
#include <sstream>
#include <unordered_set>
#include <vector>

#include "ocrlangdata/iconv_codec.h"

namespace ocrlangdata {

// A suffix's continuation flags are followed this many levels past the first suffix.
constexpr int kFurtherSuffixLevels = 1;

// The affix file's parts (SuffixRules holds the parsed file, so they are not this file's alone).
enum class FlagKind { kChar, kLong, kNum };

// One element of a rule's condition: any letter, or a letter of (or, negated, not of) a set.
struct ConditionPart {
    bool any = false;
    bool negated = false;
    std::u32string set;
};

struct AffixRule {
    std::u32string strip, add;
    std::string continuation;  // flags as the file writes them
    std::string morphology;    // the description the rule gives its form (an AM alias read), or empty
    std::vector<ConditionPart> condition;
};

struct AffixGroup {
    bool prefix = false;
    bool crossProduct = false;
    std::vector<AffixRule> rules;
};

namespace {

std::vector<std::string> fieldsOf(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string f; in >> f;) {
        if (f[0] == '#') break;  // a comment ends the line
        out.push_back(f);
    }
    return out;
}

// The fields from the `first`th on, one space between them.
std::string joined(const std::vector<std::string>& fields, std::size_t first) {
    std::string out;
    for (std::size_t i = first; i < fields.size(); ++i)
        out += (i > first ? " " : "") + fields[i];
    return out;
}

std::vector<ConditionPart> parseCondition(const std::u32string& c) {
    std::vector<ConditionPart> parts;
    if (c == U".") return parts;
    for (std::size_t i = 0; i < c.size();) {
        ConditionPart p;
        if (c[i] == U'[') {
            const std::size_t close = c.find(U']', i);
            if (close == std::u32string::npos) return {};
            p.negated = i + 1 < close && c[i + 1] == U'^';
            const std::size_t from = i + (p.negated ? 2 : 1);
            p.set = c.substr(from, close - from);
            i = close + 1;
        } else {
            p.any = c[i] == U'.';
            p.set = c.substr(i, 1);
            ++i;
        }
        parts.push_back(std::move(p));
    }
    return parts;
}

bool partHolds(const ConditionPart& p, char32_t letter) {
    if (p.any) return true;
    return (p.set.find(letter) != std::u32string::npos) != p.negated;
}

// A suffix's condition is met by the word's last letters, a prefix's by its first.
bool conditionHolds(const std::vector<ConditionPart>& condition, const std::u32string& word, bool prefix) {
    if (condition.size() > word.size()) return false;
    const std::size_t start = prefix ? 0 : word.size() - condition.size();
    for (std::size_t i = 0; i < condition.size(); ++i)
        if (!partHolds(condition[i], word[start + i])) return false;
    return true;
}

// The word ends in what a suffix rule strips and meets its condition.
bool suffixApplies(const AffixRule& r, const std::u32string& word) {
    return r.strip.size() <= word.size() &&
           word.compare(word.size() - r.strip.size(), r.strip.size(), r.strip) == 0 &&
           conditionHolds(r.condition, word, false);
}

}  // namespace

class AffixFile {
  public:
    explicit AffixFile(const std::string& text) {
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) {
            const std::vector<std::string> f = fieldsOf(line);
            if (f.size() < 2) continue;
            if (f[0] == "FLAG")
                kind_ = f[1] == "long" ? FlagKind::kLong : f[1] == "num" ? FlagKind::kNum : kind_;
            if (f[0] == "NEEDAFFIX") needAffix_ = f[1];
            if (f[0] == "FORBIDDENWORD") forbidden_ = f[1];
            // The alias table's first line gives its count; aliases are numbered from 1 in file order.
            if (f[0] == "AF" && !aliasCountSeen_) {
                aliasCountSeen_ = true;
                continue;
            }
            if (f[0] == "AF") aliases_.push_back(f[1]);
            // The morphology alias table: numbered from 1 as well, each line's fields one description.
            if (f[0] == "AM" && !morphologyCountSeen_) {
                morphologyCountSeen_ = true;
                continue;
            }
            if (f[0] == "AM") morphologies_.push_back(joined(f, 1));
            if (f[0] != "SFX" && f[0] != "PFX") continue;
            AffixGroup& g = groups_[f[1]];
            if (f.size() == 4 && g.rules.empty()) {  // "SFX flag Y|N count"
                g.prefix = f[0] == "PFX";
                g.crossProduct = f[2] == "Y";
            } else if (f.size() >= 5) {
                AffixRule r;
                const std::size_t slash = f[3].find('/');
                const std::string add = f[3].substr(0, slash);
                if (slash != std::string::npos) r.continuation = f[3].substr(slash + 1);
                r.strip = f[2] == "0" ? U"" : utf8ToUtf32(f[2]);
                r.add = add == "0" ? U"" : utf8ToUtf32(add);
                r.condition = parseCondition(utf8ToUtf32(f[4]));
                if (f.size() >= 6) r.morphology = morphology(joined(f, 5));
                g.rules.push_back(std::move(r));
            }
        }
    }

    // The flags of a stem or a continuation, an alias's number read through the alias table.
    std::vector<std::string> flags(const std::string& written) const {
        std::string s = written;
        if (!aliases_.empty() && !s.empty() && s.find_first_not_of("0123456789") == std::string::npos) {
            const unsigned long n = std::stoul(s);
            s = n >= 1 && n <= aliases_.size() ? aliases_[n - 1] : std::string();
        }
        std::vector<std::string> out;
        if (kind_ == FlagKind::kNum) {
            std::istringstream in(s);
            for (std::string f; std::getline(in, f, ',');)
                if (!f.empty()) out.push_back(f);
        } else if (kind_ == FlagKind::kLong) {
            for (std::size_t i = 0; i + 1 < s.size(); i += 2)
                out.push_back(s.substr(i, 2));
        } else {
            for (char c : s)
                out.push_back(std::string(1, c));
        }
        return out;
    }

    // A rule's morphological fields, an alias's number read through the table (the AM lines come first).
    std::string morphology(const std::string& written) const {
        if (morphologies_.empty() || written.empty() ||
            written.find_first_not_of("0123456789") != std::string::npos)
            return written;
        const unsigned long n = std::stoul(written);
        return n >= 1 && n <= morphologies_.size() ? morphologies_[n - 1] : std::string();
    }

    const AffixGroup* group(const std::string& flag) const {
        const auto it = groups_.find(flag);
        return it == groups_.end() ? nullptr : &it->second;
    }

    bool needsAffix(const std::vector<std::string>& flags) const {
        if (needAffix_.empty()) return false;
        for (const std::string& f : flags)
            if (f == needAffix_) return true;
        return false;
    }

    // Whether flags (as the dictionary writes them) hold the FORBIDDENWORD flag. A single-character flag
    // may be a letter of several bytes in a UTF-8 dictionary, so there it is looked for as text.
    bool forbids(const std::string& written) const {
        if (forbidden_.empty()) return false;
        const std::vector<std::string> given = flags(written);
        if (kind_ == FlagKind::kChar) {
            std::string text;
            for (const std::string& f : given)
                text += f;
            return text.find(forbidden_) != std::string::npos;
        }
        for (const std::string& f : given)
            if (f == forbidden_) return true;
        return false;
    }

  private:
    FlagKind kind_ = FlagKind::kChar;
    std::string needAffix_;
    std::string forbidden_;
    bool aliasCountSeen_ = false;
    std::vector<std::string> aliases_;
    bool morphologyCountSeen_ = false;
    std::vector<std::string> morphologies_;
    std::map<std::string, AffixGroup> groups_;
};

namespace {

struct SuffixedForm {
    std::u32string word;
    bool crossProduct;  // the first suffix's group allows a prefix with it
};

void addSuffixes(const AffixFile& file, const std::u32string& word, const std::vector<std::string>& flags,
                 int level, bool crossProduct, std::vector<SuffixedForm>* out) {
    for (const std::string& flag : flags) {
        const AffixGroup* g = file.group(flag);
        if (!g || g->prefix) continue;
        const bool cross = level == 0 ? g->crossProduct : crossProduct;
        for (const AffixRule& r : g->rules) {
            if (!suffixApplies(r, word)) continue;
            const std::u32string form = word.substr(0, word.size() - r.strip.size()) + r.add;
            const std::vector<std::string> next = file.flags(r.continuation);
            if (!file.needsAffix(next)) out->push_back({form, cross});
            if (level < kFurtherSuffixLevels && !next.empty())
                addSuffixes(file, form, next, level + 1, cross, out);
        }
    }
}

void addPrefixes(const AffixFile& file, const std::u32string& stem, const std::vector<std::string>& flags,
                 const std::vector<SuffixedForm>& suffixed,
                 const std::function<void(const std::u32string&)>& visit) {
    for (const std::string& flag : flags) {
        const AffixGroup* g = file.group(flag);
        if (!g || !g->prefix) continue;
        for (const AffixRule& r : g->rules) {
            if (r.strip.size() > stem.size() || stem.compare(0, r.strip.size(), r.strip) != 0 ||
                !conditionHolds(r.condition, stem, true))
                continue;
            if (!file.needsAffix(file.flags(r.continuation))) visit(r.add + stem.substr(r.strip.size()));
            if (!g->crossProduct) continue;
            for (const SuffixedForm& s : suffixed)
                if (s.crossProduct && s.word.compare(0, r.strip.size(), r.strip) == 0)
                    visit(r.add + s.word.substr(r.strip.size()));
        }
    }
}

}  // namespace

SuffixRules::SuffixRules(const std::string& affText) : file_(std::make_unique<const AffixFile>(affText)) {}

SuffixRules::~SuffixRules() = default;

void SuffixRules::visitSuffixedForms(
    const std::u32string& stem, const std::string& writtenFlags,
    const std::function<void(const std::u32string& added, const std::u32string& form)>& visit) const {
    for (const std::string& flag : file_->flags(writtenFlags)) {
        const AffixGroup* g = file_->group(flag);
        if (!g || g->prefix) continue;
        for (const AffixRule& r : g->rules)
            if (suffixApplies(r, stem)) visit(r.add, stem.substr(0, stem.size() - r.strip.size()) + r.add);
    }
}

void SuffixRules::visitDescribedSuffixedForms(
    const std::u32string& stem, const std::string& writtenFlags,
    const std::function<void(const std::u32string& form, const std::string& morphology)>& visit) const {
    for (const std::string& flag : file_->flags(writtenFlags)) {
        const AffixGroup* g = file_->group(flag);
        if (!g || g->prefix) continue;
        for (const AffixRule& r : g->rules)
            if (suffixApplies(r, stem))
                visit(stem.substr(0, stem.size() - r.strip.size()) + r.add, r.morphology);
    }
}

bool unmunchMisreadsFlags(const std::string& affText) {
    std::istringstream in(affText);
    for (std::string line; std::getline(in, line);) {
        const std::vector<std::string> f = fieldsOf(line);
        if (f.size() >= 2 && f[0] == "FLAG" && (f[1] == "long" || f[1] == "num")) return true;
        if (f.size() >= 2 && f[0] == "AF") return true;
    }
    return false;
}

void expandAffixFormsOfStems(
    const std::string& dicText, const std::string& affText,
    const std::function<void(const std::u32string& stem, const std::u32string& form)>& visit) {
    const AffixFile file(affText);
    std::istringstream in(dicText);
    std::string line;
    std::getline(in, line);  // the count line
    std::vector<SuffixedForm> suffixed;
    while (std::getline(in, line)) {
        const std::string entry = line.substr(0, line.find_first_of("\t \r"));
        const std::size_t slash = entry.find('/');
        if (slash == std::string::npos || slash == 0) continue;
        const std::u32string stem = utf8ToUtf32(entry.substr(0, slash));
        const std::vector<std::string> flags = file.flags(entry.substr(slash + 1));
        suffixed.clear();
        addSuffixes(file, stem, flags, 0, false, &suffixed);
        for (const SuffixedForm& s : suffixed)
            visit(stem, s.word);
        addPrefixes(file, stem, flags, suffixed, [&](const std::u32string& form) { visit(stem, form); });
    }
}

void expandSuffixNamedPrefixForms(const std::string& dicText, const std::string& affText,
                                  const std::function<void(const std::u32string&)>& visit) {
    const AffixFile file(affText);
    std::istringstream in(dicText);
    std::string line;
    std::getline(in, line);  // the count line
    std::vector<SuffixedForm> further;
    std::vector<std::u32string> bases;
    while (std::getline(in, line)) {
        const std::string entry = line.substr(0, line.find_first_of("\t \r"));
        const std::size_t slash = entry.find('/');
        if (slash == std::string::npos || slash == 0) continue;
        const std::u32string stem = utf8ToUtf32(entry.substr(0, slash));
        for (const std::string& flag : file.flags(entry.substr(slash + 1))) {
            const AffixGroup* g = file.group(flag);
            if (!g || g->prefix || !g->crossProduct) continue;
            for (const AffixRule& r : g->rules) {
                if (!suffixApplies(r, stem)) continue;
                const std::vector<std::string> next = file.flags(r.continuation);
                std::vector<const AffixGroup*> prefixes;
                for (const std::string& f : next)
                    if (const AffixGroup* p = file.group(f); p && p->prefix && p->crossProduct)
                        prefixes.push_back(p);
                if (prefixes.empty()) continue;
                // The suffixed form and its forms of the suffixes it names in turn.
                const std::u32string form = stem.substr(0, stem.size() - r.strip.size()) + r.add;
                further.clear();
                addSuffixes(file, form, next, 1, true, &further);
                bases.assign(1, form);
                for (const SuffixedForm& s : further)
                    bases.push_back(s.word);
                for (const AffixGroup* p : prefixes)
                    for (const AffixRule& pr : p->rules)
                        for (const std::u32string& b : bases) {
                            if (pr.strip.size() > b.size() || b.compare(0, pr.strip.size(), pr.strip) != 0 ||
                                !conditionHolds(pr.condition, b, true))
                                continue;
                            visit(pr.add + b.substr(pr.strip.size()));
                        }
            }
        }
    }
}

namespace {

std::u32string lowered(std::u32string w) {
    for (char32_t& c : w)
        c = static_cast<char32_t>(std::towlower(static_cast<wint_t>(c)));
    return w;
}

}  // namespace

std::vector<std::u32string> forbiddenWords(const std::string& dicText, const std::string& affText) {
    const AffixFile file(affText);
    std::vector<std::u32string> out;
    std::unordered_set<std::u32string> permitted;  // the other entries' words, lower case
    std::string forbiddenEntries;
    std::istringstream in(dicText);
    std::string line;
    std::getline(in, line);  // the count line
    while (std::getline(in, line)) {
        const std::string entry = line.substr(0, line.find_first_of("\t \r"));
        // "/" starts the flags unless escaped as "\/".
        std::string word;
        std::size_t slash = 0;
        for (; slash < entry.size() && entry[slash] != '/'; ++slash) {
            if (entry[slash] == '\\' && slash + 1 < entry.size() && entry[slash + 1] == '/') ++slash;
            word += entry[slash];
        }
        if (word.empty()) continue;
        if (slash == entry.size() || !file.forbids(entry.substr(slash + 1))) {
            permitted.insert(lowered(utf8ToUtf32(word)));
            continue;
        }
        out.push_back(utf8ToUtf32(word));
        forbiddenEntries += entry + "\n";
    }
    expandAffixForms("1\n" + forbiddenEntries, affText, [&](const std::u32string& f) { out.push_back(f); });
    // The lists fold case: a spelling forbidden in one case (Dutch ALAN beside Alan) stays for the other.
    std::erase_if(out, [&](const std::u32string& w) { return permitted.count(lowered(w)) != 0; });
    return out;
}

void expandAffixForms(const std::string& dicText, const std::string& affText,
                      const std::function<void(const std::u32string&)>& visit) {
    expandAffixFormsOfStems(dicText, affText,
                            [&](const std::u32string&, const std::u32string& form) { visit(form); });
}

}  // namespace ocrlangdata
