// Held-out sample writing over the builder's sources and augmentation.
#include "hwreval/sample_writer.h"

#include <map>

namespace hwreval {

// Turns the builder's source characters into ink samples that carry the character they should be
// read as. setName and setFromName translate between a set and its text name, and inSet tells
// whether a source character belongs to a set. writeSamples does no set filtering of its own: it
// writes whatever characters it is given, in the style that the settings' distortion allows.
// sampleToJsonLine then stores the expected character and its script beside the ink.
const char* setName(SampleSet set) {
    switch (set) {
        case SampleSet::Simplified:
            return "simplified";
        case SampleSet::Traditional:
            return "traditional";
        case SampleSet::Kana:
            return "kana";
        case SampleSet::Latin:
            return "latin";
        case SampleSet::Digits:
            return "digits";
        case SampleSet::Kanjivg:
            return "kanjivg";
        case SampleSet::HandKana:
            return "hand-kana";
        case SampleSet::HandLatin:
            return "hand-latin";
        case SampleSet::HandDigits:
            return "hand-digits";
        case SampleSet::Korean:
            return "korean";
    }
    return "?";
}

std::optional<SampleSet> setFromName(const std::string& name) {
    // The list is kept by hand: a set left out here still has a name in setName but cannot be
    // found by it. An unknown name, "?" included, gives nullopt.
    for (SampleSet s : {SampleSet::Simplified, SampleSet::Traditional, SampleSet::Kana, SampleSet::Latin,
                        SampleSet::Digits, SampleSet::Kanjivg, SampleSet::HandKana, SampleSet::HandLatin,
                        SampleSet::HandDigits, SampleSet::Korean})
        if (name == setName(s)) return s;
    return std::nullopt;
}

// For hanzi the set hangs on the character's level in the GB or Big5 metadata, so one character
// can be in both Simplified and Traditional, and in Kanjivg too if its source says so.
bool inSet(SampleSet set, const hwrdata::SourceChar& c, const hwrdata::CharMetadata& meta) {
    using hwrdata::Script;
    switch (set) {
        case SampleSet::Simplified:
            return c.script == Script::Hanzi && hwrdata::gbLevel(meta.info(c.code).gb) == 1;
        case SampleSet::Traditional:
            return c.script == Script::Hanzi && hwrdata::big5Level(meta.info(c.code).big5) == 1;
        case SampleSet::Kana:
            return c.script == Script::Hiragana || c.script == Script::Katakana;
        case SampleSet::Latin:
            return c.script == Script::LatinLower || c.script == Script::LatinUpper;
        case SampleSet::Digits:
            return c.script == Script::Digit;
        case SampleSet::Kanjivg:
            return c.script == Script::Hanzi && c.source == "kanjivg";
        case SampleSet::HandKana:
        case SampleSet::HandLatin:
        case SampleSet::HandDigits:
        // No source character belongs to the hand sets or to Korean, whatever its script.
        case SampleSet::Korean:
            return false;
    }
    return false;
}

bool isHandSet(SampleSet set) {
    return set == SampleSet::HandKana || set == SampleSet::HandLatin || set == SampleSet::HandDigits;
}

hwrdata::Distortion heldOutDistortion() {
    hwrdata::Distortion d;
    d.slant = 0.22;
    d.rotation = 0.08;
    d.scaleMin = 0.60;
    d.scaleMax = 0.95;
    d.aspect = 0.14;
    d.offset = 0.06;
    d.strokeDrift = 0.045;
    d.strokeScale = 0.08;
    d.bend = 0.03;
    d.jitter = 0.005;
    d.pointStepMin = 0.006;
    d.pointStepMax = 0.03;
    return d;
}

std::vector<Sample> writeSamples(const std::vector<hwrdata::SourceChar>& chars,
                                 const SampleSettings& settings) {
    std::vector<char32_t> order;
    // The map sorts by code, so `order` keeps the sequence of first appearance for the output. The
    // pointers refer to elements of `chars`, which must stay unchanged while they are used.
    std::map<char32_t, std::vector<const hwrdata::SourceChar*>> forms;
    for (const auto& c : chars) {
        auto& f = forms[c.code];
        if (f.empty()) order.push_back(c.code);
        f.push_back(&c);
    }
    std::vector<Sample> out;
    for (char32_t code : order) {
        const auto& f = forms[code];
        for (int i = 0; i < settings.perCharacter; ++i) {
            // Samples take a character's forms in turn: with 3 forms and perCharacter 5, the forms
            // used are 0, 1, 2, 0, 1.
            const hwrdata::SourceChar& c = *f[static_cast<size_t>(i) % f.size()];
            // One generator serves both the writer's style and the writing, so drawWriter has to
            // run before writeCharacter for a seed to give the same ink again.
            hwrdata::Random r(hwrdata::writerSeed(settings.seed, c, i));
            const hwrdata::WriterStyle w = hwrdata::drawWriter(r, settings.distortion);
            out.push_back({hwrdata::writeCharacter(c, w, r, settings.area), code, c.script});
        }
    }
    return out;
}

std::string sampleToJsonLine(const Sample& s) {
    return hwrdata::inkToJsonLine(
        s.ink, {{"expected", hwrdata::utf8(s.expected)}, {"script", hwrdata::scriptName(s.script)}});
}

}  // namespace hwreval
