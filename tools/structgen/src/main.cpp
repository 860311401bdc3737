// structgen: trains the structure recogniser's built-in models from Hershey glyphs written by synthetic
// writers and writes them as a C++ source of tables. Each list entry's samples are described by the
// recogniser's own feature code, clustered into exactly the entry's number of variants, and every cluster
// becomes a model character: attribute and relation masks are the union of the bits its samples show, its
// stroke models are the direction segments of its most central sample with the labels and lengths of the
// samples that agree with it.
//
//   structgen OUT.cpp [--hershey DIR]
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "drawn_symbols.h"
#include "hwrdata/augment.h"
#include "hwrdata/hershey.h"
#include "hwrdata/latin_glyphs.h"
#include "hwrdata/plotter_paths.h"
#include "model_lists.h"
#include "stroke_count.h"
#include "structrecog/struct_features.h"
#include "structrecog/struct_recog.h"

namespace {

namespace sr = hwr::structure;
using structgen::ListEntry;
using structgen::ModelList;

constexpr double kTwoPi = 6.28318530717958647692;
// Hershey units between two plotter paths that a writer draws without lifting the pen.
constexpr double kMeetingGap = 2.5;

struct Segment {
    int label;
    int length;
};

struct Sample {
    int n = 0;
    sr::NormStroke rec[sr::kCursiveStrokes];
    uint8_t attr[1 + 6 * sr::kCursiveStrokes];
    uint8_t rel[sr::kCursiveStrokes * (sr::kCursiveStrokes - 1)];
    std::vector<Segment> segs[sr::kCursiveStrokes];
    std::vector<double> vec;
};

// Segments with the one-sample pieces folded into their neighbours.
std::vector<Segment> cleaned(const std::vector<Segment>& in) {
    std::vector<Segment> out;
    for (const Segment& s : in) {
        if (!out.empty() && (s.label == out.back().label || s.length <= 1)) {
            out.back().length += s.length;
            continue;
        }
        if (out.empty() && s.length <= 1 && &s != &in.back()) {
            // A leading one-sample piece joins the next segment.
            out.push_back({-1, s.length});
            continue;
        }
        if (!out.empty() && out.back().label == -1) {
            out.back() = {s.label, out.back().length + s.length};
            continue;
        }
        out.push_back(s);
    }
    if (!out.empty() && out.back().label == -1) out.back().label = 6;
    if (out.size() > 12) out.resize(12);
    return out;
}

bool describe(const hwrdata::IntInk& ink, int n, Sample* s) {
    std::vector<point_type> pts;
    for (const auto& stroke : ink) {
        for (const auto& p : stroke)
            pts.push_back({static_cast<int16_t>(p.x), static_cast<int16_t>(p.y)});
        pts.push_back({-1, -1});
    }
    pts.push_back({-2, -2});
    sr::install_recognition_struct();
    sr::compute_stroke_struct(pts.data());
    if (sr::no_stroke != n) return false;
    sr::compute_features_struct();
    s->n = n;
    std::copy(sr::normalize_stroke, sr::normalize_stroke + n, s->rec);
    std::copy(sr::input_attribute, sr::input_attribute + sr::no_attribute[n], s->attr);
    std::copy(sr::input_relation, sr::input_relation + sr::no_relation[n], s->rel);
    s->vec.clear();
    for (int j = 0; j < n; ++j) {
        for (int i = sr::dark_index[j]; i < sr::dark_index[j + 1]; ++i)
            s->segs[j].push_back({sr::segment_label[i], sr::segment_length[i]});
        const sr::NormStroke& r = s->rec[j];
        s->vec.insert(s->vec.end(),
                      {r.firstX / 80.0, r.firstY / 120.0, r.lastX / 80.0, r.lastY / 120.0,
                       0.5 * std::cos(r.dir * kTwoPi / 64), 0.5 * std::sin(r.dir * kTwoPi / 64)});
        double hist[8] = {};
        double total = 0;
        for (const Segment& g : s->segs[j])
            hist[g.label] += g.length, total += g.length;
        for (double h : hist)
            s->vec.push_back(total > 0 ? h / total : 0);
    }
    return true;
}

double dist2(const std::vector<double>& a, const std::vector<double>& b) {
    double d = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        d += (a[i] - b[i]) * (a[i] - b[i]);
    return d;
}

// k-means into exactly k groups (every group at least one sample when there are k samples or more).
std::vector<std::vector<int>> cluster(const std::vector<Sample>& s, int k, uint64_t seed) {
    std::vector<std::vector<int>> groups(k);
    if (s.empty()) return groups;
    hwrdata::Random random(seed);
    std::vector<std::vector<double>> centre;
    centre.push_back(s[random.next() % s.size()].vec);
    while (static_cast<int>(centre.size()) < k) {
        size_t far = 0;
        double best = -1;
        for (size_t i = 0; i < s.size(); ++i) {
            double d = 1e300;
            for (const auto& c : centre)
                d = std::min(d, dist2(s[i].vec, c));
            if (d > best) best = d, far = i;
        }
        centre.push_back(s[far].vec);
    }
    std::vector<int> of(s.size(), 0);
    for (int iter = 0; iter < 20; ++iter) {
        for (size_t i = 0; i < s.size(); ++i) {
            double best = 1e300;
            for (int c = 0; c < k; ++c) {
                const double d = dist2(s[i].vec, centre[c]);
                if (d < best) best = d, of[i] = c;
            }
        }
        for (int c = 0; c < k; ++c) {
            std::vector<double> sum(centre[c].size(), 0);
            int count = 0;
            for (size_t i = 0; i < s.size(); ++i)
                if (of[i] == c) {
                    for (size_t d = 0; d < sum.size() && d < s[i].vec.size(); ++d)
                        sum[d] += s[i].vec[d];
                    ++count;
                }
            if (count > 0)
                for (double& v : sum)
                    v /= count;
            else
                sum = s[random.next() % s.size()].vec;
            centre[c] = sum;
        }
    }
    for (size_t i = 0; i < s.size(); ++i)
        groups[of[i]].push_back(static_cast<int>(i));
    // An empty group takes a sample of the largest one.
    for (auto& g : groups)
        if (g.empty()) {
            auto& big = *std::max_element(groups.begin(), groups.end(),
                                          [](const auto& a, const auto& b) { return a.size() < b.size(); });
            if (big.size() > 1) {
                g.push_back(big.back());
                big.pop_back();
            } else {
                g = big;
            }
        }
    // Largest groups first, so that the first variants are the common forms.
    std::stable_sort(groups.begin(), groups.end(),
                     [](const auto& a, const auto& b) { return a.size() > b.size(); });
    return groups;
}

struct StrokeSpec {
    std::vector<std::vector<uint8_t>> segModels;
    uint8_t skipMask = 0;
    std::array<uint8_t, 4> stk{};
};

struct CharModel {
    uint16_t code;
    int16_t weight;
    std::vector<int> strokes;
    std::vector<uint8_t> stat, attr, rel;
};

struct ClusterModel {
    std::vector<StrokeSpec> strokes;
    std::vector<uint8_t> stat, attr, rel;
};

uint8_t bit(int label) {
    return static_cast<uint8_t>(1u << (label & 7));
}

std::vector<uint8_t> segModel(const std::vector<uint8_t>& masks, const std::vector<uint8_t>& lens) {
    const int k = static_cast<int>(masks.size());
    const int minSlots = std::max(0, k - 1 - k / 3);
    std::vector<uint8_t> m = {static_cast<uint8_t>(k),
                              static_cast<uint8_t>(minSlots),
                              50,
                              0,
                              static_cast<uint8_t>(masks[0] | (k > 1 ? masks[1] : 0)),
                              0};
    m.insert(m.end(), masks.begin(), masks.end());
    m.insert(m.end(), lens.begin(), lens.end());
    return m;
}

StrokeSpec strokeSpec(const std::vector<Sample>& all, const std::vector<int>& members, int medoid, int j,
                      int pieces) {
    StrokeSpec spec;
    const std::vector<Segment> base = cleaned(all[medoid].segs[j]);
    const size_t k = base.size();
    std::vector<uint8_t> masks(k), lens(k);
    std::vector<double> sum(k, 0);
    int agree = 0;
    for (int m : members) {
        const std::vector<Segment> c = cleaned(all[m].segs[j]);
        if (c.size() != k) continue;
        ++agree;
        for (size_t i = 0; i < k; ++i) {
            masks[i] |= bit(c[i].label);
            sum[i] += c[i].length;
        }
    }
    for (size_t i = 0; i < k; ++i) {
        masks[i] |= bit(base[i].label);
        lens[i] = static_cast<uint8_t>(std::min(255.0, agree > 0 ? sum[i] / agree + 0.5 : base[i].length));
    }
    // A slot that saw one label also takes its neighbouring directions unless a neighbouring slot holds them.
    for (size_t i = 0; i < k; ++i) {
        if ((masks[i] & (masks[i] - 1)) != 0) continue;
        const int l = base[i].label;
        for (int d : {l + 7, l + 1}) {
            const uint8_t b = bit(d % 8);
            const bool used = (i > 0 && (masks[i - 1] & b)) || (i + 1 < k && (masks[i + 1] & b));
            if (!used) masks[i] |= b;
        }
    }
    if (k > 0) {
        const size_t p = std::min<size_t>(std::max(pieces, 1), k);
        for (size_t c = 0; c < p; ++c) {
            const size_t a = c * k / p, b = (c + 1) * k / p;
            spec.segModels.push_back(
                segModel({masks.begin() + a, masks.begin() + b}, {lens.begin() + a, lens.begin() + b}));
        }
    }
    double mv[4] = {};
    for (int m : members) {
        const sr::NormStroke& r = all[m].rec[j];
        mv[0] += r.moveLeft, mv[1] += r.moveRight, mv[2] += r.moveUp, mv[3] += r.moveDown;
    }
    for (int i = 0; i < 4; ++i)
        spec.stk[i] =
            static_cast<uint8_t>(std::min(255.0, mv[i] / std::max<size_t>(members.size(), 1) + 0.5));
    return spec;
}

ClusterModel clusterModel(const std::vector<Sample>& all, const std::vector<int>& members, int n,
                          int pieces) {
    ClusterModel cm;
    std::vector<double> centre(all[members[0]].vec.size(), 0);
    for (int m : members)
        for (size_t d = 0; d < centre.size(); ++d)
            centre[d] += all[m].vec[d] / members.size();
    int medoid = members[0];
    double best = 1e300;
    for (int m : members)
        if (dist2(all[m].vec, centre) < best) best = dist2(all[m].vec, centre), medoid = m;
    cm.attr.assign(sr::no_attribute[n], 0);
    cm.rel.assign(sr::no_relation[n], 0);
    for (int m : members) {
        for (int i = 0; i < sr::no_attribute[n]; ++i)
            cm.attr[i] |= all[m].attr[i];
        for (int i = 0; i < sr::no_relation[n]; ++i)
            cm.rel[i] |= all[m].rel[i];
    }
    cm.stat.push_back(1);
    for (int j = 0; j < n; ++j) {
        double cx = 0, cy = 0, len = 0;
        for (int m : members) {
            cx += std::cos(all[m].rec[j].entryDir * kTwoPi / 64);
            cy += std::sin(all[m].rec[j].entryDir * kTwoPi / 64);
            len += all[m].rec[j].entryLen;
        }
        int d = static_cast<int>(std::lround(std::atan2(cy, cx) / kTwoPi * 64));
        cm.stat.push_back(static_cast<uint8_t>((d % 64 + 64) % 64));
        cm.stat.push_back(static_cast<uint8_t>(std::min(255.0, len / members.size() + 0.5)));
        cm.strokes.push_back(strokeSpec(all, members, medoid, j, pieces));
    }
    return cm;
}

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

    std::vector<Sample> samples(uint16_t code, int n, int wanted) {
        std::vector<Sample> out;
        auto it = sources.find(code);
        if (it == sources.end()) return out;
        std::vector<hwrdata::Strokes> forms;
        for (const auto& s : it->second) {
            auto f = structgen::withStrokeCount(s, n);
            if (static_cast<int>(f.size()) == n && std::find(forms.begin(), forms.end(), f) == forms.end())
                forms.push_back(f);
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
                seed ^ (static_cast<uint64_t>(code) << 20) ^ (static_cast<uint64_t>(n) << 12) ^ f;
            for (const auto& ink : hwrdata::augment(c, per, s, d, area)) {
                Sample sm;
                if (describe(ink, n, &sm)) out.push_back(std::move(sm));
            }
        }
        return out;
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

void emitModels(std::ostream& o, const std::string& prefix, const ModelSet& set) {
    std::vector<int> seg, segOffset, stroke, strokeIndex, stk;
    for (const StrokeSpec& s : set.strokes) {
        strokeIndex.push_back(static_cast<int>(stroke.size()));
        stroke.push_back(static_cast<int>(s.segModels.size() << 8 | s.skipMask));
        for (const auto& m : s.segModels) {
            stroke.push_back(static_cast<int>(segOffset.size()));
            segOffset.push_back(static_cast<int>(seg.size()));
            seg.insert(seg.end(), m.begin(), m.end());
        }
        stk.insert(stk.end(), s.stk.begin(), s.stk.end());
    }
    emitBytes(o, "uint8_t", prefix + "_seg", seg);
    emitBytes(o, "uint16_t", prefix + "_seg_offset", segOffset);
    emitBytes(o, "uint16_t", prefix + "_stroke", stroke);
    emitBytes(o, "uint16_t", prefix + "_stroke_index", strokeIndex);
    emitBytes(o, "uint8_t", prefix + "_stk", stk);
    o << "const StructModels " << prefix << "_models = {" << prefix << "_seg, " << seg.size() << ", "
      << prefix << "_seg_offset, " << segOffset.size() << ", " << prefix << "_stroke, " << stroke.size()
      << ", " << prefix << "_stroke_index, " << strokeIndex.size() << ", " << prefix << "_stk};\n\n";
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

}  // namespace

int main(int argc, char** argv) {
    std::string out, hersheyDir = hwrdata::defaultHersheyDirectory();
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--hershey" && i + 1 < argc)
            hersheyDir = argv[++i];
        else
            out = a;
    }
    if (out.empty()) {
        std::fprintf(stderr, "usage: structgen OUT.cpp [--hershey DIR]\n");
        return 2;
    }
    Generator gen;
    for (const auto& [printName, scriptName] :
         {std::pair{"rowmans", "scripts"}, std::pair{"futural", "cursive"}}) {
        std::string error;
        auto print = hwrdata::loadHersheyFont(hersheyDir, printName, &error);
        auto script = print ? hwrdata::loadHersheyFont(hersheyDir, scriptName, &error) : std::nullopt;
        if (!script) {
            std::fprintf(stderr, "structgen: %s\n", error.c_str());
            return 1;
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
    for (auto& c : structgen::drawnSymbols())
        gen.sources[static_cast<uint16_t>(c.code)].push_back(c.strokes);

    // Stroke models that several lists share or whose numbers are fixed.
    ModelSet sets[3];
    sets[0].reserved = {0, 1, 2, 5, 9, 10, 11, 12, 170, 171, 172, 173};
    const std::string pairs = "COSUVWP";
    std::map<uint16_t, std::vector<std::vector<int>>> pairedNumbers;  // lower-case code -> numbers by variant
    std::map<uint16_t, std::vector<ClusterModel>> pairedModels;
    ClassOut classes[4];
    int missing = 0;
    for (const ModelList& list : structgen::modelLists()) {
        ModelSet& set = sets[list.classIndex <= 1 ? 0 : list.classIndex - 1];
        const int n = list.strokes;
        for (const ListEntry& e : list.entries) {
            const bool paired = n == 1 && list.classIndex <= 1 &&
                                pairs.find(static_cast<char>(list.classIndex == 0 ? e.code : e.code - 32)) !=
                                    std::string::npos &&
                                e.code < 0x80;
            const uint16_t lowerCode = static_cast<uint16_t>(list.classIndex == 0 ? e.code + 32 : e.code);
            std::vector<ClusterModel> models;
            std::vector<std::vector<int>> numbers;
            if (paired && pairedModels.count(lowerCode)) {
                models = pairedModels[lowerCode];
                numbers = pairedNumbers[lowerCode];
            } else {
                int k = e.variants;
                std::vector<Sample> all;
                all = gen.samples(e.code, n, std::max(60, 24 * k));
                if (paired) {
                    int kOther = 0;
                    for (const ModelList& l2 : structgen::modelLists())
                        if (l2.classIndex == 1 - list.classIndex && l2.strokes == 1)
                            for (const ListEntry& e2 : l2.entries)
                                if (e2.code == (list.classIndex == 0 ? e.code + 32 : e.code - 32))
                                    kOther = e2.variants;
                    auto more =
                        gen.samples(static_cast<uint16_t>(list.classIndex == 0 ? e.code + 32 : e.code - 32),
                                    n, std::max(60, 24 * kOther));
                    all.insert(all.end(), more.begin(), more.end());
                    k = std::max(k, kOther);
                }
                if (all.empty()) {
                    std::fprintf(stderr, "structgen: no samples of 0x%04X in %d strokes\n", e.code, n);
                    ++missing;
                    continue;
                }
                const auto groups = cluster(all, k, gen.seed ^ e.code ^ (n << 16));
                const int pieces = e.code == 'B' && n == 1 ? 4 : 1;
                for (int v = 0; v < k; ++v) {
                    models.push_back(clusterModel(all, groups[v], n, pieces));
                    std::vector<int> nums;
                    for (int j = 0; j < n; ++j) {
                        int wanted = -1;
                        if (e.code == 'A' && n == 2) wanted = j == 0 ? v : 2;
                        if (e.code == 'B' && n == 1 && v == 0) wanted = 5;
                        if ((e.code == 'C' || e.code == 'c') && n == 1) wanted = 9 + v;
                        if (e.code == 'e' && n == 1) wanted = 170 + v;
                        StrokeSpec spec = models.back().strokes[j];
                        if (wanted == 9) spec = fixedStrokeNine();
                        nums.push_back(set.place(wanted, spec));
                    }
                    numbers.push_back(nums);
                }
                if (paired) {
                    pairedModels[lowerCode] = models;
                    pairedNumbers[lowerCode] = numbers;
                }
            }
            for (int v = 0; v < e.variants && v < static_cast<int>(models.size()); ++v) {
                CharModel c;
                c.code = e.code;
                c.weight = 100;
                if (e.code == 'e' && n == 1) c.weight = v == 0 ? 120 : 115;
                if (e.code == 0xA6C1) c.weight = 0;
                c.strokes = numbers[v];
                c.stat = models[v].stat;
                c.attr = models[v].attr;
                c.rel = models[v].rel;
                classes[list.classIndex].lists[n].push_back(c);
            }
        }
    }
    if (missing > 0) return 1;

    std::ostringstream o;
    o << "// Generated by structgen from the Hershey fonts; do not edit.\n"
         "#include <cstdint>\n\n#include \"structrecog/struct_models.h\"\n\nnamespace hwr::structure "
         "{\n\nnamespace {\n\n";
    emitModels(o, "alpha", sets[0]);
    emitModels(o, "numa", sets[1]);
    emitModels(o, "symbol", sets[2]);
    static const char* kNames[4] = {"alpha_upper", "alpha_lower", "numa", "symbol"};
    std::string refs[4][7];
    for (int c = 0; c < 4; ++c)
        for (int n = 1; n <= 6; ++n)
            refs[c][n] =
                emitList(o, std::string(kNames[c]) + "_" + std::to_string(n) + "stk", classes[c].lists[n], n);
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
    std::ofstream f(out + ".tmp");
    f << o.str();
    f.close();
    if (!f || std::rename((out + ".tmp").c_str(), out.c_str()) != 0) {
        std::fprintf(stderr, "structgen: cannot write %s\n", out.c_str());
        return 1;
    }
    return 0;
}
