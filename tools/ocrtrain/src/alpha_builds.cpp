// The second-generation builds' training: classes through the builds' own table maker, characters
// through iconv, words from the hunspell lists of the build's languages.
#include "alpha_builds.h"

#include <iconv.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <memory>
#include <set>

#include "alphaline/second_generation.h"
#include "alphaline_ce/ce_classes.h"
#include "alphaline_cyrillic/cyrillic_classes.h"
#include "alphaline_greek/greek_classes.h"
#include "alphaline_turkish/turkish_classes.h"
#include "alphaline_we/we_classes.h"

namespace ocrtrain {

namespace {

struct OwnClasses {
    const char* codePage;
    int classCount;
    const std::uint8_t* ownCodes;
    const char* const* groups;
    int groupCount;
};

template <std::size_t Codes, std::size_t Groups>
OwnClasses Own(const char* codePage, int classCount, const std::uint8_t (&codes)[Codes],
               const char* const (&groups)[Groups]) {
    static_assert(Codes > 0);
    return OwnClasses{codePage, classCount, codes, groups, static_cast<int>(Groups)};
}

OwnClasses OwnClassesOf(const std::string& name) {
    namespace a = alphaline;
    if (name == "ce")
        return Own(a::ce::kCodePage, a::ce::kClassCount, a::ce::kOwnCodes, a::ce::kConfusionGroups);
    if (name == "greek")
        return Own(a::greek::kCodePage, a::greek::kClassCount, a::greek::kOwnCodes,
                   a::greek::kConfusionGroups);
    if (name == "cyrillic")
        return Own(a::cyrillic::kCodePage, a::cyrillic::kClassCount, a::cyrillic::kOwnCodes,
                   a::cyrillic::kConfusionGroups);
    if (name == "we")
        return Own(a::we::kCodePage, a::we::kClassCount, a::we::kOwnCodes, a::we::kConfusionGroups);
    return Own(a::turkish::kCodePage, a::turkish::kClassCount, a::turkish::kOwnCodes,
               a::turkish::kConfusionGroups);
}

// Text in `from` to code points; false when iconv cannot convert it.
bool ToCodePoints(iconv_t cd, const std::string& text, std::u32string* out) {
    out->clear();
    if (text.empty()) return true;
    std::string in = text;
    std::vector<char32_t> buffer(text.size() + 1);
    char* ip = in.data();
    char* op = reinterpret_cast<char*>(buffer.data());
    std::size_t il = in.size(), ol = buffer.size() * sizeof(char32_t);
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &ip, &il, &op, &ol) == static_cast<std::size_t>(-1)) return false;
    out->assign(buffer.data(), (reinterpret_cast<char32_t*>(op) - buffer.data()));
    return true;
}

std::string AffixSet(const std::string& affPath) {
    std::ifstream in(affPath);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("SET ", 0) == 0) {
            std::string set = line.substr(4);
            while (!set.empty() && (set.back() == '\r' || set.back() == ' '))
                set.pop_back();
            if (set == "microsoft-cp1251") return "CP1251";
            return set;
        }
    return "UTF-8";
}

}  // namespace

bool HunspellWords(const std::string& name, std::vector<std::u32string>* words, std::string* error) {
    const std::string base = "/usr/share/hunspell/" + name;
    std::ifstream in(base + ".dic");
    if (!in) {
        *error = "cannot read " + base + ".dic (scripts/install-deps installs the hunspell lists)";
        return false;
    }
    const std::string set = AffixSet(base + ".aff");
    iconv_t cd = iconv_open("UTF-32LE", set.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        *error = base + ".aff names the character set \"" + set + "\", which iconv does not know";
        return false;
    }
    std::string line;
    std::getline(in, line);  // the word count
    std::u32string w;
    while (std::getline(in, line)) {
        std::size_t end = line.find_first_of("/\t \r");
        if (end == std::string::npos) end = line.size();
        if (ToCodePoints(cd, line.substr(0, end), &w) && !w.empty()) words->push_back(w);
    }
    iconv_close(cd);
    return true;
}

const std::vector<SecondBuildTraining>& SecondBuildTrainings() {
    // The ligatures fi, fl and ff and the touching pairs ll and ti are taught as the letters the Latin
    // builds' one-for-two suggestions spell them out from (h, A, H, U). The Central European build teaches
    // the letters whose caron stands beside the stem (t, d, l, L) only from glyphs of the box's whole
    // height: a t whose caron the cutting left apart covers most of the box and its ink, and taught as the
    // letter with caron it took plain t in bold serif faces (Czech dev pages in TeX Gyre Termes bold read
    // t as t with caron 488 times). The letters with a mark above keep their cuts without it, which the
    // passes after the classifier join the mark to.
    static const std::vector<SecondBuildTraining> builds = {
        {"ce",
         {"ce", "kTrainedCe", alphaline::ce::kClassCount, 809, 7},
         alphaline::ce::kCodePage,
         {"pl_PL", "hu_HU", "sl_SI", "ro_RO", "cs_CZ", "sk_SK", "hr_HR"},
         false,
         {{"fi", "h"}, {"fl", "A"}, {"ff", "H"}, {"ll", "U"}, {"ti", "U"}},
         {"\u0165", "\u010F", "\u013E", "\u013D"}},
        {"greek",
         {"greek", "kTrainedGreek", alphaline::greek::kClassCount, 1087, 7},
         alphaline::greek::kCodePage,
         {"el_GR"}},
        {"cyrillic",
         {"cyrillic", "kTrainedCyrillic", alphaline::cyrillic::kClassCount, 990, 7},
         alphaline::cyrillic::kCodePage,
         {"ru_RU"}},
        {"turkish",
         {"turkish", "kTrainedTurkish", alphaline::turkish::kClassCount, 417, 7},
         alphaline::turkish::kCodePage,
         {"tr_TR"},
         true},
        {"we",
         {"we", "kTrainedWe", alphaline::we::kClassCount, alphaline::we::kPrototypeCount, 7},
         alphaline::we::kCodePage,
         {"fr_FR", "de_DE", "nl_NL", "it_IT", "es_ES", "sv_SE", "pt_PT", "nb_NO", "da_DK"},
         false,
         {{"fi", "h"}, {"fl", "A"}, {"ff", "H"}, {"ll", "U"}, {"ti", "U"}}},
    };
    return builds;
}

const SecondBuildTraining* SecondBuildNamed(const std::string& name) {
    for (const SecondBuildTraining& b : SecondBuildTrainings())
        if (b.name == name) return &b;
    return nullptr;
}

SecondBuildClasses ClassesOf(const SecondBuildTraining& build) {
    const OwnClasses own = OwnClassesOf(build.name);
    alphaline::SecondBuildSpec spec;
    spec.codePage = own.codePage;
    spec.classCount = own.classCount;
    spec.ownCodes = own.ownCodes;
    spec.confusionGroups = own.groups;
    spec.confusionGroupCount = own.groupCount;
    auto tables = std::make_unique<alphaline::SecondBuildTables>();
    alphaline::MakeSecondBuildTables(spec, tables.get());
    SecondBuildClasses c;
    const alphaline::Profile& p = tables->profile;
    for (int k = 0; k < p.classCount; ++k) {
        c.codes.push_back(tables->classToCode[k]);
        c.lookAlikes.push_back(static_cast<std::uint16_t>(k));
    }
    for (int g = 0; g < p.confusionGroupCount; ++g)
        for (int m = 0; m < p.confusionSizes[g]; ++m)
            if (p.confusionMembers[g][m] < p.classCount)
                c.lookAlikes[p.confusionMembers[g][m]] = static_cast<std::uint16_t>(1000 + g);
    return c;
}

std::vector<FitRequest::Margin> LookAlikeMargins(const SecondBuildClasses& classes,
                                                 const std::vector<std::uint32_t>& unicode) {
    std::vector<FitRequest::Margin> margins;
    const std::size_t n = std::min(classes.lookAlikes.size(), unicode.size());
    // Small letters with marks in the Latin-1 range (a grave, an acute); the multiplication sign is no
    // letter.
    const auto markedSmall = [](std::uint32_t u) { return u >= 0xE0 && u <= 0xFF && u != 0xF7; };
    for (std::size_t a = 0; a < n; ++a)
        for (std::size_t b = 0; b < n; ++b) {
            const std::uint32_t small = unicode[a], other = unicode[b];
            if (small < 'a' || small > 'z') continue;
            const auto k = static_cast<std::uint16_t>(a), K = static_cast<std::uint16_t>(b);
            // A letter in no group is its own (a class number, below the groups' 1000 on).
            const bool ungrouped = classes.lookAlikes[a] < 1000 && classes.lookAlikes[b] < 1000;
            if (ungrouped && other == small - 'a' + 'A' &&
                std::strchr(kCaseRuleSmallLetters, static_cast<int>(small))) {
                margins.push_back(FitRequest::Margin{k, K, kCaseRuleMargin});
                margins.push_back(FitRequest::Margin{K, k, kCaseRuleMargin});
                continue;
            }
            if (classes.lookAlikes[a] < 1000 || classes.lookAlikes[a] != classes.lookAlikes[b]) continue;
            if (other == small - 'a' + 'A') {
                margins.push_back(FitRequest::Margin{k, K, kCasePairMargin});
                margins.push_back(FitRequest::Margin{K, k, kCasePairMargin});
            } else if (markedSmall(other)) {
                margins.push_back(FitRequest::Margin{k, K, kMarkedPairMargin});
                margins.push_back(FitRequest::Margin{K, k, kMarkedPairMargin});
            }
        }
    return margins;
}

std::uint32_t UnicodeOfPageByte(const char* codePage, std::uint8_t byte) {
    iconv_t cd = iconv_open("UTF-32LE", codePage);
    if (cd == reinterpret_cast<iconv_t>(-1)) return 0;
    std::u32string out;
    const bool ok = ToCodePoints(cd, std::string(1, static_cast<char>(byte)), &out);
    iconv_close(cd);
    return ok && out.size() == 1 ? out[0] : 0;
}

bool SecondBuildAlphabet(const SecondBuildTraining& build, std::size_t limit, SampleAlphabet* alphabet,
                         std::string* error) {
    SampleAlphabet a;
    a.dottedCapitalI = build.dottedCapitalI;
    a.joined = build.joined;
    a.touchingLeftOut = true;
    a.wholeHeightLetters = build.wholeHeightLetters;
    std::set<char32_t> letters;
    for (std::uint16_t code : ClassesOf(build).codes) {
        const std::uint32_t u =
            code > 0x20 ? UnicodeOfPageByte(build.codePage, static_cast<std::uint8_t>(code)) : 0;
        a.unicode.push_back(u);
        if (u) letters.insert(u);
    }
    const std::size_t each = std::max<std::size_t>(1, limit / build.dictionaries.size());
    for (const std::string& name : build.dictionaries) {
        std::vector<std::u32string> all, kept;
        if (!HunspellWords(name, &all, error)) return false;
        for (std::u32string& w : all) {
            // Romanian's comma-below letters are written with the cedilla the code page holds.
            for (char32_t& c : w)
                c = c == U'\u0219'   ? U'\u015F'
                    : c == U'\u021B' ? U'\u0163'
                    : c == U'\u0218' ? U'\u015E'
                    : c == U'\u021A' ? U'\u0162'
                                     : c;
            if (w.size() < 2 || w.size() > 14) continue;
            bool inPage = true;
            for (char32_t c : w)
                inPage = inPage && letters.count(c);
            if (inPage) kept.push_back(w);
        }
        if (kept.empty()) {
            *error = name + ".dic holds no word of the " + build.name + " build's letters";
            return false;
        }
        const std::size_t step = std::max<std::size_t>(1, kept.size() / each);
        for (std::size_t i = 0; i < kept.size() && a.words.size() < limit; i += step)
            a.words.push_back(kept[i]);
    }
    *alphabet = std::move(a);
    return true;
}

bool SecondConfigNamed(const std::string& name, AlphaConfig* config, const std::string& build) {
    if (!AlphaConfigNamed(name, config)) return false;
    config->strictSet = false;
    config->wholeGlyphs = true;
    if (name == "full" && (build == "ce" || build == "turkish")) {
        // The widened list read the Central European pages in PT Sans and PT Mono worse (l read t: Hungarian
        // 2.6 % to 4.4 % characters wrong, Slovenian 0.6 % to 1.4 %) and the Turkish ones (2.0 % to 2.6 %),
        // so these builds keep the eleven families at every size; the Central European one without the scan
        // variants.
        config->families = {"DejaVu Sans",
                            "DejaVu Serif",
                            "DejaVu Sans Mono",
                            "Liberation Sans",
                            "Liberation Serif",
                            "Liberation Mono",
                            "Arimo",
                            "Tinos",
                            "Cousine",
                            "Noto Sans",
                            "Noto Serif"};
        // The Turkish tables learn the scan variants as well, at every size and on ten lines a page: Turkish
        // dev pages 17.5 % to 16.9 % characters wrong (degraded Open Sans 10.8 % to 4.4 %); at half the sizes
        // and five lines a page the clean pages read worse (17.5 % to 18.7 %).
        if (build == "turkish") config->scanDamage = true;
        // The Turkish tables draw four serif and slab designs more, in all three faces: the Turkish held-out
        // pages read 3.10 % to 2.73 % characters wrong (another training seed: 3.30 % to 2.05 %), the dev
        // pages 5.52 % to 3.73 % (5.59 % to 4.31 %; ın and nı read as one m less often). Drawn italic alone,
        // as the Central European tables draw them, they read the held-out pages worse (3.38 %; 3.62 %).
        if (build == "turkish")
            config->families.insert(config->families.end(), {"C059", "URW Bookman", "Caladea", "Charis SIL"});
        // The Central European tables learn the italic faces of four serif designs more, drawn italic alone:
        // its held-out pages 2.26 % to 2.23 % characters wrong over the seven languages (Linux Libertine
        // italic 3.2 % to 1.8 %, PT Serif bold 2.3 % to 2.6 %; with another training seed 3.00 % to 2.92 %),
        // its dev pages in EB Garamond italic 27.7 % to 19.5 % (o read a). With four sans and chancery
        // italics besides, or with all their upright faces, the upright serif and bold pages read worse.
        if (build == "ce") {
            // Small print is taught doubled as well, as the page road binarises it: the held-out pages 2.13 %
            // to 1.76 % characters wrong over the seven languages (with another training seed 2.81 % to
            // 1.89 %), the dev pages 4.39 % to 2.97 % (EB Garamond italic's o read a, i read l). The Turkish
            // tables read their dev pages worse so (5.63 % to 5.79 %; serif 3.26 % to 4.60 %).
            config->doubledSmallPrint = true;
            config->italicOnly = {"C059", "URW Bookman", "Caladea", "Charis SIL"};
            config->families.insert(config->families.end(), config->italicOnly.begin(),
                                    config->italicOnly.end());
        }
    } else if (name == "full") {
        // The style families of the English list among the faces that cover these code pages (the TeX
        // Gyre faces, URW designs the Nimbus and Century faces draw, have no Cyrillic), none of ocreval's
        // held-out faces; Arimo, Tinos and Cousine are Liberation 2's own outlines.
        config->families = {// serif
                            "DejaVu Serif", "Liberation Serif", "Noto Serif", "Nimbus Roman", "C059", "P052",
                            "Gentium Plus", "EB Garamond", "Caladea",
                            // slab-like
                            "Charis SIL", "URW Bookman",
                            // sans
                            "DejaVu Sans", "Liberation Sans", "Noto Sans", "Nimbus Sans", "URW Gothic",
                            "Open Sans", "Carlito",
                            // monospace
                            "DejaVu Sans Mono", "Liberation Mono", "Nimbus Mono PS", "Noto Mono",
                            // condensed
                            "DejaVu Sans Condensed", "Nimbus Sans Narrow", "Liberation Sans Narrow"};
        // Half the sizes a face and five lines a page, with the scan variants: about the processor time of
        // the eleven families drawn at every size on ten lines without them (CI trains these tables too).
        config->sizeStride = 2;
        config->linesPerPage = 5;
        config->scanDamage = true;
        // The Western European tables learn small print doubled as well, as the Central European ones do.
        // Doubled print widens what a class's prototypes must cover, and the prototypes go to the classes
        // whose spread they cut most, each letter of a same-shape case pair on its own: the table gave v
        // three prototypes against V's seven, and an x-height v lay over twice as far from v as from V,
        // which the zone check then keeps (Dutch dev pages: v read V 261 times of 788 edits). So its fit
        // asks the look-alikes' margins too (LookAlikeMargins). The Central European tables read their
        // dev pages worse with the case pairs' margin (Polish 2.54 % to 2.94 %, Hungarian 3.12 % to 3.51 %).
        config->doubledSmallPrint = build == "we";
        config->lookAlikeMargins = build == "we";
    } else {
        config->families = {"DejaVu Sans", "Liberation Serif"};
    }
    return true;
}

}  // namespace ocrtrain
