// structgen: trains the structure recogniser's built-in models from Hershey glyphs written by synthetic
// writers and writes them as a C++ source of tables. Each list entry's samples are described by the
// recogniser's own feature code and split into exactly the entry's number of variants, and every variant
// becomes a model character (model_training.h): attribute and relation masks are the union of the bits its
// samples show, its stroke models the direction segments its samples agree on.
//
// The drawn letter and digit forms of the data builder join the fonts' forms, so that the models know the
// hands the letter templates know; --real-writers adds real writers' letters too.
//
//   structgen OUT.cpp [--hershey DIR] [--real-ink FILE.jsonl] [--real-writers SPEC]
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "drawn_symbols.h"
#include "hwrdata/augment.h"
#include "hwrdata/drawn_forms.h"
#include "hwrdata/hershey.h"
#include "hwrdata/latin_glyphs.h"
#include "hwrdata/plotter_paths.h"
#include "hwrdata/real_ink.h"
#include "model_lists.h"
#include "model_training.h"
#include "stroke_count.h"
#include "structrecog/struct_features.h"
#include "structrecog/struct_recog.h"
#include "toolcli/command_line.h"
#include "weight_tuning.h"

namespace {

namespace sr = hwr::structure;
using structgen::CharModel;
using structgen::ClusterModel;
using structgen::ListEntry;
using structgen::ModelList;
using structgen::Sample;
using structgen::StrokeSpec;

// Hershey units between two plotter paths that a writer draws without lifting the pen.
constexpr double kMeetingGap = 2.5;
// Writers of the samples that the weights are chosen on, apart from those the models are built from.
constexpr uint64_t kCheckWriters = 0x434845434Bull;

// The stroke models of one class set, by number.
struct ModelSet {
    std::vector<StrokeSpec> strokes;
    std::vector<bool> used;
    std::set<int> reserved;
    int next = 0;

    int place(int wanted, const StrokeSpec& spec) {
        int at = wanted;
        if (at < 0) {
            while (next < static_cast<int>(used.size()) && (used[next] || reserved.count(next)))
                ++next;
            while (reserved.count(next))
                ++next;
            at = next++;
        }
        if (at >= static_cast<int>(strokes.size())) {
            strokes.resize(at + 1);
            used.resize(at + 1, false);
        }
        if (!used[at]) strokes[at] = spec;
        used[at] = true;
        return at;
    }
};

// The stroke model that the "C" models' first variant uses, as its form is fixed: a stroke that rises,
// turns left and down round its bowl and ends rising to the right.
StrokeSpec fixedStrokeNine() {
    StrokeSpec s;
    s.segModels.push_back(
        {8, 6, 50, 0x2, 0xC, 0, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80, 0x01, 0x02, 2, 4, 4, 9, 12, 9, 8, 2});
    s.stk = {60, 78, 33, 118};
    return s;
}

struct Generator {
    std::map<uint16_t, std::vector<hwrdata::Strokes>> sources;
    uint64_t seed = 0x5354525543ull;

    // `formBase` numbers the forms, so that two codes' samples keep their forms apart; `writers` picks
    // another set of writers.
    std::vector<Sample> samples(uint16_t code, int n, int wanted, int formBase = 0, uint64_t writers = 0) {
        std::vector<Sample> out, ruledOut;
        auto it = sources.find(code);
        if (it == sources.end()) return out;
        std::vector<hwrdata::Strokes> forms;
        std::vector<bool> native;
        for (const auto& s : it->second) {
            auto f = structgen::withStrokeCount(s, n);
            if (static_cast<int>(f.size()) != n) continue;
            const auto at = std::find(forms.begin(), forms.end(), f);
            if (at == forms.end()) {
                forms.push_back(f);
                native.push_back(static_cast<int>(s.size()) == n);
            } else if (static_cast<int>(s.size()) == n) {
                native[at - forms.begin()] = true;
            }
        }
        if (forms.empty()) return out;
        const int per =
            std::max(4, (wanted + static_cast<int>(forms.size()) - 1) / static_cast<int>(forms.size()));
        hwrdata::Distortion d;
        d.slant = 0.22;
        d.strokeDrift = 0.02;
        const hwrdata::WritingArea area{111, 111};
        for (size_t f = 0; f < forms.size(); ++f) {
            hwrdata::SourceChar c{code, hwrdata::Script::Symbol, forms[f], 0, "", ""};
            const uint64_t s =
                seed ^ writers ^ (static_cast<uint64_t>(code) << 20) ^ (static_cast<uint64_t>(n) << 12) ^ f;
            std::vector<Sample> written;
            for (const auto& ink : hwrdata::augment(c, per, s, d, area)) {
                Sample sm;
                if (!structgen::describe(ink, n, formBase + static_cast<int>(f), &sm)) continue;
                sm.native = native[f];
                written.push_back(std::move(sm));
            }
            // A straight stroke in a narrow box is the one-stroke rule's "l", "I", "1" or "|": the models
            // of those characters are kept for the writings the rule does not read.
            const bool ruleCode = code < 0x80 && std::strchr("lI1|", static_cast<int>(code)) != nullptr;
            for (Sample& sm : written)
                (ruleCode && sm.ruleRead ? ruledOut : out).push_back(std::move(sm));
        }
        return out.empty() ? ruledOut : out;
    }
};

struct ClassOut {
    std::vector<CharModel> lists[7];
};

void emitBytes(std::ostream& o, const char* type, const std::string& name, const std::vector<int>& v) {
    o << "const " << type << " " << name << "[] = {";
    for (size_t i = 0; i < v.size(); ++i)
        o << (i % 24 == 0 ? "\n    " : " ") << v[i] << ",";
    if (v.empty()) o << "0";
    o << "\n};\n";
}

template <typename T>
std::vector<int> ints(const std::vector<T>& v) {
    return std::vector<int>(v.begin(), v.end());
}

void emitModels(std::ostream& o, const std::string& prefix, const ModelSet& set) {
    const structgen::ModelTables t(set.strokes);
    emitBytes(o, "uint8_t", prefix + "_seg", ints(t.seg));
    emitBytes(o, "uint16_t", prefix + "_seg_offset", ints(t.segOffset));
    emitBytes(o, "uint16_t", prefix + "_stroke", ints(t.stroke));
    emitBytes(o, "uint16_t", prefix + "_stroke_index", ints(t.strokeIndex));
    emitBytes(o, "uint8_t", prefix + "_stk", ints(t.stk));
    o << "const StructModels " << prefix << "_models = {" << prefix << "_seg, " << t.seg.size() << ", "
      << prefix << "_seg_offset, " << t.segOffset.size() << ", " << prefix << "_stroke, " << t.stroke.size()
      << ", " << prefix << "_stroke_index, " << t.strokeIndex.size() << ", " << prefix << "_stk};\n\n";
}

std::string emitList(std::ostream& o, const std::string& name, const std::vector<CharModel>& list, int n) {
    if (list.empty()) return "{nullptr, 0, nullptr, nullptr, nullptr}";
    std::vector<int> chars, stat, attr, rel;
    for (const CharModel& c : list) {
        chars.push_back(static_cast<int16_t>(c.code));
        chars.push_back(c.weight);
        chars.insert(chars.end(), c.strokes.begin(), c.strokes.end());
        stat.insert(stat.end(), c.stat.begin(), c.stat.end());
        attr.insert(attr.end(), c.attr.begin(), c.attr.end());
        rel.insert(rel.end(), c.rel.begin(), c.rel.end());
    }
    chars.push_back(0);
    emitBytes(o, "int16_t", name, chars);
    emitBytes(o, "uint8_t", name + "_char", stat);
    emitBytes(o, "uint8_t", name + "_attribute", attr);
    emitBytes(o, "uint8_t", name + "_relation", rel);
    std::ostringstream ref;
    ref << "{" << name << ", " << list.size() << ", " << name << "_char, " << name << "_attribute, "
        << (n >= 2 ? name + "_relation" : std::string("nullptr")) << "}";
    return ref.str();
}

// What one run reads and where it writes.
struct Options {
    std::string hersheyDir = hwrdata::defaultHersheyDirectory();
    // The real writers' ink is left out by default: with it the models read real letters better (0.64
    // against 0.55 top-1, writers 3 mod 4) but words worse (the sentence road on the real word set 0.20
    // against 0.25, on held-out joined script 0.20 against 0.30).
    std::string realInk = HWR_STRUCTGEN_REAL_INK, realWriters = "none";
    std::optional<hwrdata::WriterFilter> writers;  // none for "none"
    std::string out;
};

// nullopt to go on; otherwise the exit status, the help or the error said.
std::optional<int> parseOptions(int argc, char** argv, Options& opt) {
    toolcli::CommandLine line(
        "structgen",
        "usage: structgen OUT.cpp [--hershey DIR] [--real-ink FILE.jsonl] [--real-writers SPEC]\n"
        "Trains the structure recogniser's models from the Hershey fonts of DIR (default: the\n"
        "system's), the data builder's drawn letter forms and the real letters and digits of\n"
        "FILE.jsonl (default: the project's real writers) by the writers SPEC picks (all, a list\n"
        "\"1,9\" or \"1mod4\"; the default \"none\" reads no real ink), and writes them to OUT.cpp as\n"
        "C++ tables.\n");
    line.option("--hershey", &opt.hersheyDir);
    line.option("--real-ink", &opt.realInk);
    line.option("--real-writers", &opt.realWriters);
    if (auto status = line.parse(argc, argv, std::cout, std::cerr)) return *status;
    if (line.arguments().size() != 1) return line.error(std::cerr, "one output file");
    if (opt.realWriters != "none") {
        std::string error;
        opt.writers = hwrdata::parseWriterFilter(opt.realWriters, &error);
        if (!opt.writers) return line.error(std::cerr, error);
    }
    opt.out = line.arguments()[0];
    return std::nullopt;
}

// The letter forms of the print and script fonts; false (and said) when a font cannot be read.
bool addFontForms(const std::string& hersheyDir, Generator& gen) {
    for (const auto& [printName, scriptName] :
         {std::pair{"rowmans", "scripts"}, std::pair{"futural", "cursive"}}) {
        std::string error;
        auto print = hwrdata::loadHersheyFont(hersheyDir, printName, &error);
        auto script = print ? hwrdata::loadHersheyFont(hersheyDir, scriptName, &error) : std::nullopt;
        if (!script) {
            std::fprintf(stderr, "structgen: %s\n", error.c_str());
            return false;
        }
        std::vector<std::string> warnings;
        for (auto& c : hwrdata::buildLatin(*print, *script, &warnings)) {
            // The plotter's own path order and a word's cut-off joins are for the letter templates of
            // the data file; the structure models keep to the forms people write.
            if (c.form == "as drawn" || c.form.find("a join") != std::string::npos) continue;
            if (c.code < 0x80) gen.sources[static_cast<uint16_t>(c.code)].push_back(c.strokes);
        }
        // The script letters also as the font plots them, lead-in and joining strokes included, with the
        // paths that meet joined as one pen movement.
        for (char code = 'A'; code <= 'z'; ++code) {
            const size_t at = static_cast<size_t>(code - 0x20);
            if ((code > 'Z' && code < 'a') || at >= script->size() || (*script)[at].paths.empty()) continue;
            gen.sources[static_cast<uint16_t>(code)].push_back(
                hwrdata::hersheyToSource(hwrdata::joinToCount((*script)[at].paths, 1, kMeetingGap)));
        }
    }
    return true;
}

// Every source form: the fonts', the data builder's drawn forms, the real writers' picked by the options
// and the drawn symbols; false (and said) when a font or the real ink cannot be read.
bool addSources(const Options& opt, Generator& gen) {
    if (!addFontForms(opt.hersheyDir, gen)) return false;
    for (auto& c : hwrdata::buildDrawnForms(nullptr))
        if (c.script != hwrdata::Script::Symbol)
            gen.sources[static_cast<uint16_t>(c.code)].push_back(c.strokes);
    if (opt.writers) {
        std::vector<hwrdata::RealSample> real;
        std::string error;
        if (!hwrdata::readRealSamples(opt.realInk, &real, &error)) {
            std::fprintf(stderr, "structgen: %s\n", error.c_str());
            return false;
        }
        for (auto& c : hwrdata::realInkForms(real, *opt.writers))
            gen.sources[static_cast<uint16_t>(c.code)].push_back(c.strokes);
    }
    for (auto& c : structgen::drawnSymbols())
        gen.sources[static_cast<uint16_t>(c.code)].push_back(c.strokes);
    return true;
}

// The stroke models of the three class sets (letters, digits, symbols) and the character models of the
// four classes' lists.
struct TrainedModels {
    ModelSet sets[3];
    ClassOut classes[4];
};

// The variants of one list entry: their models and the stroke model numbers of each.
struct EntryModels {
    std::vector<ClusterModel> models;
    std::vector<std::vector<int>> numbers;
};

// Variants of the other case's one-stroke entry of the code `other`, in the list of class `classIndex`.
int variantsInList(int classIndex, uint16_t other) {
    int k = 0;
    for (const ModelList& l2 : structgen::modelLists())
        if (l2.classIndex == classIndex && l2.strokes == 1)
            for (const ListEntry& e2 : l2.entries)
                if (e2.code == other) k = e2.variants;
    return k;
}

// Trains the entry's variants from its samples (a paired letter's with the other case's too) and places
// their stroke models in `set`; false (and said) when there are no samples.
bool trainEntry(Generator& gen, const ModelList& list, const ListEntry& e, bool paired, ModelSet& set,
                EntryModels& em) {
    const int n = list.strokes;
    int k = e.variants;
    std::vector<Sample> all;
    all = gen.samples(e.code, n, std::max(60, 24 * k));
    if (paired) {
        const uint16_t other = static_cast<uint16_t>(list.classIndex == 0 ? e.code + 32 : e.code - 32);
        const int kOther = variantsInList(1 - list.classIndex, other);
        auto more = gen.samples(other, n, std::max(60, 24 * kOther), 100);
        all.insert(all.end(), more.begin(), more.end());
        k = std::max(k, kOther);
    }
    if (all.empty()) {
        std::fprintf(stderr, "structgen: no samples of 0x%04X in %d strokes\n", e.code, n);
        return false;
    }
    const int pieces = e.code == 'B' && n == 1 ? 4 : 1;
    const auto groups = structgen::clusterSamples(all, k, n, pieces, gen.seed ^ e.code ^ (n << 16));
    for (int v = 0; v < k; ++v) {
        em.models.push_back(structgen::clusterModel(all, groups[v], n, pieces));
        std::vector<int> nums;
        for (int j = 0; j < n; ++j) {
            int wanted = -1;
            if (e.code == 'A' && n == 2) wanted = j == 0 ? v : 2;
            if (e.code == 'B' && n == 1 && v == 0) wanted = 5;
            if ((e.code == 'C' || e.code == 'c') && n == 1) wanted = 9 + v;
            if (e.code == 'e' && n == 1) wanted = 170 + v;
            StrokeSpec spec = em.models.back().strokes[j];
            if (wanted == 9) spec = fixedStrokeNine();
            nums.push_back(set.place(wanted, spec));
        }
        em.numbers.push_back(nums);
    }
    return true;
}

// The entry's character models, one a variant of the list.
void addCharModels(const ListEntry& e, int n, const EntryModels& em, std::vector<CharModel>& list) {
    for (int v = 0; v < e.variants && v < static_cast<int>(em.models.size()); ++v) {
        CharModel c;
        c.code = e.code;
        c.weight = 100;
        if (e.code == 'e' && n == 1) c.weight = v == 0 ? 120 : 115;
        if (e.code == 0xA6C1) c.weight = 0;
        c.strokes = em.numbers[v];
        c.stat = em.models[v].stat;
        c.attr = em.models[v].attr;
        c.rel = em.models[v].rel;
        list.push_back(c);
    }
}

// The models of every list entry; the number of entries without samples.
int trainLists(Generator& gen, TrainedModels& t) {
    // Stroke models that several lists share or whose numbers are fixed.
    t.sets[0].reserved = {0, 1, 2, 5, 9, 10, 11, 12, 170, 171, 172, 173};
    const std::string pairs = "COSUVWP";
    std::map<uint16_t, EntryModels> pairedModels;  // lower-case code -> models and numbers by variant
    int missing = 0;
    for (const ModelList& list : structgen::modelLists()) {
        ModelSet& set = t.sets[list.classIndex <= 1 ? 0 : list.classIndex - 1];
        const int n = list.strokes;
        for (const ListEntry& e : list.entries) {
            const bool paired = n == 1 && list.classIndex <= 1 &&
                                pairs.find(static_cast<char>(list.classIndex == 0 ? e.code : e.code - 32)) !=
                                    std::string::npos &&
                                e.code < 0x80;
            const uint16_t lowerCode = static_cast<uint16_t>(list.classIndex == 0 ? e.code + 32 : e.code);
            EntryModels em;
            if (paired && pairedModels.count(lowerCode)) {
                em = pairedModels[lowerCode];
            } else {
                if (!trainEntry(gen, list, e, paired, set, em)) {
                    ++missing;
                    continue;
                }
                if (paired) pairedModels[lowerCode] = em;
            }
            addCharModels(e, n, em, t.classes[list.classIndex].lists[n]);
        }
    }
    return missing;
}

// The letter models' weights, against other writers of every letter of the lists.
void tuneLetterWeights(Generator& gen, TrainedModels& t) {
    const structgen::ModelTables alpha(t.sets[0].strokes);
    for (int n = 1; n <= 4; ++n) {
        std::vector<CharModel*> models;
        std::vector<bool> fixed;
        std::set<uint16_t> codes;
        for (int c = 0; c < 2; ++c)
            for (CharModel& m : t.classes[c].lists[n]) {
                models.push_back(&m);
                fixed.push_back(m.code == 'e' && n == 1);
                codes.insert(m.code);
            }
        std::vector<structgen::LabelledSample> check;
        for (uint16_t code : codes)
            for (Sample& sm : gen.samples(code, n, 48, 0, kCheckWriters))
                check.push_back({code, sm.native ? 3 : 1, std::move(sm)});
        structgen::tuneWeights(models, fixed, alpha, check, n);
    }
}

// The models as the C++ source of the recogniser's tables.
std::string tablesSource(const TrainedModels& t) {
    std::ostringstream o;
    o << "// Generated by structgen from the Hershey fonts; do not edit.\n"
         "#include <cstdint>\n\n#include \"structrecog/struct_models.h\"\n\nnamespace hwr::structure "
         "{\n\nnamespace {\n\n";
    emitModels(o, "alpha", t.sets[0]);
    emitModels(o, "numa", t.sets[1]);
    emitModels(o, "symbol", t.sets[2]);
    static const char* kNames[4] = {"alpha_upper", "alpha_lower", "numa", "symbol"};
    std::string refs[4][7];
    for (int c = 0; c < 4; ++c)
        for (int n = 1; n <= 6; ++n)
            refs[c][n] = emitList(o, std::string(kNames[c]) + "_" + std::to_string(n) + "stk",
                                  t.classes[c].lists[n], n);
    o << "\n}  // namespace\n\nconst StructClass cursive_classes[kStructClasses] = {\n";
    static const char* kBits[4] = {"0x2", "0x4", "0x20", "0x40"};
    static const int kMax[4] = {4, 3, 3, 4};
    static const char* kSets[4] = {"alpha", "alpha", "numa", "symbol"};
    for (int c = 0; c < 4; ++c) {
        o << "    {" << kBits[c] << ", " << kMax[c] << ", &" << kSets[c]
          << "_models, {{nullptr, 0, nullptr, nullptr, nullptr}";
        for (int n = 1; n <= 6; ++n)
            o << ", " << refs[c][n];
        o << "}},\n";
    }
    o << "};\n\n}  // namespace hwr::structure\n";
    return o.str();
}

// Writes `text` to `out` through a temporary file, so that a failed run leaves no half-written source.
bool writeFile(const std::string& out, const std::string& text) {
    std::ofstream f(out + ".tmp");
    f << text;
    f.close();
    return f && std::rename((out + ".tmp").c_str(), out.c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options opt;
    if (auto status = parseOptions(argc, argv, opt)) return *status;
    Generator gen;
    if (!addSources(opt, gen)) return 1;
    TrainedModels models;
    if (trainLists(gen, models) > 0) return 1;
    tuneLetterWeights(gen, models);
    if (!writeFile(opt.out, tablesSource(models))) {
        std::fprintf(stderr, "structgen: cannot write %s\n", opt.out.c_str());
        return 1;
    }
    return 0;
}
