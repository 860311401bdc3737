// Data build in two passes over the synthetic writings: direction counts for the projection, then feature
// values under the trained projection for the templates. Both passes regenerate the same writings from
// the seed, so nothing but the per-form results is kept.
#include "hwrdata/packer.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <unordered_set>

#include "hwrdata/builtin_records.h"
#include "hwrdata/data_file_writer.h"
#include "hwrdata/drawn_forms.h"
#include "hwrdata/feature_path.h"
#include "hwrdata/joined_forms.h"
#include "hwrdata/korean_numbering.h"
#include "hwrdata/numbering.h"
#include "hwrdata/projection.h"
#include "hwrdata/real_ink.h"
#include "hwrdata/template_builder.h"
#include "toolparallel/parallel_for.h"

namespace hwrdata {

namespace {

// Marks no bigger than a pen tap are told apart by size alone, which the simple-stroke rules judge; as
// templates, blown up to the full frame, they would match any short stroke.
// Check writings a Chinese form for the built-in records' selection, under a seed of their own.
constexpr int kCheckWriters = 4;
constexpr uint64_t kCheckSeed = 0x6275696C74696Eull;

bool hasTemplates(const SourceChar& c) {
    const Box b = boundsOf(c.strokes);
    return std::max(b.width(), b.height()) >= kSourceBox / 10;
}

using DirectionCounts = std::vector<std::vector<std::array<uint8_t, kCountBytes>>>;

// Pass 1: direction counts of the first writers of every form but the joined ones, which the projection is
// not fitted on.
DirectionCounts directionCounts(const std::vector<SourceChar>& chars, const PackOptions& o, int threads) {
    const int ldaWriters = std::min(o.projectionWriters, o.writers);
    DirectionCounts counts(chars.size());
    std::vector<std::unique_ptr<FeaturePath>> paths;
    for (int t = 0; t < threads; ++t)
        paths.push_back(std::make_unique<FeaturePath>(hwr::standard_feature_tables()));
    toolparallel::parallelFor(chars.size(), threads, [&](size_t f, int w) {
        if (!hasTemplates(chars[f]) || isJoinedForm(chars[f])) return;
        for (const IntInk& ink : augment(chars[f], ldaWriters, o.seed, o.distortion, o.area)) {
            std::array<uint8_t, kCountBytes> c;
            if (paths[static_cast<size_t>(w)]->counts(ink, c)) counts[f].push_back(c);
        }
    });
    return counts;
}

// Whether a form of language 1 shares its projection class with its letter's other such forms.
bool sharesLetterClass(const SourceChar& c) {
    const bool letter = c.script == Script::LatinLower || c.script == Script::LatinUpper;
    return letter && (c.source == kDrawnSource || isRealInk(c));
}

}  // namespace

std::vector<int> projectionClasses(const std::vector<SourceChar>& chars, int language) {
    std::vector<int> label(chars.size());
    std::map<char32_t, int> classOf;
    int next = 0;
    for (size_t f = 0; f < chars.size(); ++f) {
        if (language != 4 && !sharesLetterClass(chars[f])) {
            label[f] = next++;
            continue;
        }
        auto it = classOf.find(chars[f].code);
        if (it == classOf.end()) it = classOf.emplace(chars[f].code, next++).first;
        label[f] = it->second;
    }
    return label;
}

namespace {

// The projection trained on the direction counts (which it empties).
EncodedProjection trainedProjection(const std::vector<SourceChar>& chars, const PackOptions& o,
                                    DirectionCounts& counts) {
    const std::vector<int> label = projectionClasses(chars, o.language);
    LdaTrainer lda(label.empty() ? 0 : *std::max_element(label.begin(), label.end()) + 1);
    for (size_t f = 0; f < chars.size(); ++f)
        for (const auto& c : counts[f])
            lda.add(c.data(), label[f]);
    counts.clear();
    counts.shrink_to_fit();
    return encodeProjection(lda.train());
}

// Templates a form: `k` for most, `kRare` for the Chinese forms outside the common tiers (`rare`).
struct TemplateBudget {
    int k = 1, kRare = 1;
    std::vector<bool> rare;
};

// Template budget: the Chinese (or Hangul) forms take what the others leave, the common characters
// first (Big5 and GB 2312 level 1, the Joyo kanji, JIS X 0208 level 1) and the rarer ones the rest.
TemplateBudget templateBudget(const std::vector<SourceChar>& chars, const CharMetadata& meta,
                              const PackOptions& o) {
    TemplateBudget tb;
    size_t hanziForms = 0, rareForms = 0, realForms = 0;
    tb.rare.assign(chars.size(), false);
    for (size_t f = 0; f < chars.size(); ++f) {
        const SourceChar& c = chars[f];
        hanziForms += c.script == Script::Hanzi || c.script == Script::Hangul;
        realForms += isRealInk(c);
        if (c.script != Script::Hanzi) continue;
        const CharInfo& info = meta.info(c.code);
        tb.rare[f] =
            big5Level(info.big5) != 1 && gbLevel(info.gb) != 1 && !info.joyo && jisLevel(info.jis) != 1;
        rareForms += tb.rare[f];
    }
    int k = std::max(1, o.templatesPerForm), kRare = k;
    const size_t others =
        (chars.size() - hanziForms - realForms) * static_cast<size_t>(k) +
        realForms * static_cast<size_t>(std::min(k, std::max(1, o.realInkTemplatesPerForm)));
    const size_t budget = static_cast<size_t>(kMaxTemplates);
    if (hanziForms && others + hanziForms * static_cast<size_t>(k) > budget) {
        const size_t common = hanziForms - rareForms;
        if (rareForms && others + common * static_cast<size_t>(k) + rareForms <= budget) {
            kRare = static_cast<int>((budget - others - common * static_cast<size_t>(k)) / rareForms);
        } else {
            k = std::max<int>(1, static_cast<int>((budget - others) / hanziForms));
            kRare = k;
        }
    }
    tb.k = k;
    tb.kRare = kRare;
    return tb;
}

// The templates a form is reduced to.
int templatesOf(const SourceChar& c, const PackOptions& o, const TemplateBudget& tb, size_t f) {
    if (c.script == Script::Hangul) return std::min(tb.k, std::max(1, o.hangulTemplatesPerForm));
    if (isRealInk(c)) return std::min(tb.k, std::max(1, o.realInkTemplatesPerForm));
    return tb.rare[f] ? tb.kRare : tb.k;
}

// Each form's templates, and for the Chinese forms the feature values of their template writers (`kept`)
// and of the check writings (`checks`).
struct FormTemplates {
    std::vector<std::vector<BuiltTemplate>> built;
    std::vector<std::vector<FeatureValues>> kept, checks;
};

// Pass 2: feature values under the trained projection, reduced to templates. The Chinese forms keep
// their values and a few check writings of the builder's own for the built-in records.
FormTemplates formTemplates(const std::vector<SourceChar>& chars, const PackOptions& o,
                            const hwr::FeatureTables& tables, const TemplateBudget& tb, int threads) {
    FormTemplates ft;
    ft.built.resize(chars.size());
    ft.kept.resize(chars.size());
    ft.checks.resize(chars.size());
    std::vector<std::unique_ptr<FeaturePath>> paths;
    for (int t = 0; t < threads; ++t)
        paths.push_back(std::make_unique<FeaturePath>(tables));
    toolparallel::parallelFor(chars.size(), threads, [&](size_t f, int w) {
        if (!hasTemplates(chars[f])) return;
        std::vector<FeatureValues> values;
        const Distortion d =
            isRealInk(chars[f]) ? scaledShape(o.distortion, o.realInkShapeScale) : o.distortion;
        for (const IntInk& ink : augment(chars[f], o.writers, o.seed, d, o.area)) {
            FeatureValues v;
            if (paths[static_cast<size_t>(w)]->values(ink, v)) values.push_back(v);
        }
        ft.built[f] = buildTemplates(values, templatesOf(chars[f], o, tb, f));
        if (!o.builtinRecords || chars[f].script != Script::Hanzi) return;
        if (chars[f].strokes.size() < static_cast<size_t>(kBuiltinStrokeLimit))
            for (const IntInk& ink :
                 augment(chars[f], kCheckWriters, o.seed ^ kCheckSeed, o.distortion, o.area)) {
                FeatureValues v;
                if (paths[static_cast<size_t>(w)]->values(ink, v)) ft.checks[f].push_back(v);
            }
        ft.kept[f] = std::move(values);
    });
    return ft;
}

// The numbering's requests, one a template, with the template and the form of each.
struct TemplateRequests {
    std::vector<TemplateRequest> requests;
    std::vector<const BuiltTemplate*> templateOf;
    std::vector<int> formOfRequest;
};

TemplateRequests templateRequests(const std::vector<SourceChar>& chars, const FormTemplates& ft,
                                  PackReport& r) {
    TemplateRequests tr;
    for (size_t f = 0; f < chars.size(); ++f) {
        if (ft.built[f].empty()) ++r.formsWithoutFeatures;
        for (const auto& t : ft.built[f]) {
            tr.formOfRequest.push_back(static_cast<int>(f));
            tr.requests.push_back({chars[f].code, chars[f].script, static_cast<int>(chars[f].strokes.size()),
                                   chars[f].writingCode});
            tr.templateOf.push_back(&t);
        }
    }
    return tr;
}

// The features by template number.
void addTemplates(const NumberingPlan& plan, const TemplateRequests& tr, DataFileContents& contents) {
    for (const auto& t : plan.characterSet.templates)
        contents.characterTemplates.push_back(tr.templateOf[t.request]->packed);
    for (const auto& t : plan.alnumSet.templates) {
        contents.alnumTemplates.push_back(tr.templateOf[t.request]->packed);
        contents.alnumMeanDistance.push_back(
            static_cast<int16_t>(tr.templateOf[t.request]->meanDistance + 0.5));
    }
}

// The template counts, the templated codes and the form table.
void reportTemplates(const std::vector<SourceChar>& chars, const NumberingPlan& plan,
                     const std::vector<int>& formOfRequest, PackReport& r) {
    r.characterTemplates = plan.characterSet.templates.size();
    r.alnumTemplates = plan.alnumSet.templates.size();
    for (const auto* set : {&plan.characterSet, &plan.alnumSet})
        for (size_t seq = 0; seq < set->templates.size(); ++seq) {
            const SourceChar& c = chars[static_cast<size_t>(formOfRequest[set->templates[seq].request])];
            if (set == &plan.characterSet) r.templatedCodes.insert(c.code);
            char code[16];
            std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c.code));
            r.formTable += std::string(set == &plan.characterSet ? "character" : "alnum") + "\t" +
                           std::to_string(seq) + "\t" + code + "\t" + c.form + "\t" + c.source + "\n";
        }
    r.warnings.insert(r.warnings.end(), plan.warnings.begin(), plan.warnings.end());
}

void addHmmModels(const std::vector<SourceChar>& chars, const NumberingPlan& plan,
                  const std::vector<int>& formOfRequest, const PackOptions& o, int threads,
                  DataFileContents& contents, PackReport& r) {
    std::vector<int> formOfSeq;
    for (const auto& t : plan.characterSet.templates)
        formOfSeq.push_back(formOfRequest[t.request]);
    // Every template is rescored: the Chinese tiers, the letters, digits, kana, symbols and gestures
    // after them and the extension characters last. (A limit at the first non-Chinese template left
    // those past it their off-line totals with a fixed penalty, which a character with a model beat.)
    const uint32_t limit = static_cast<uint32_t>(formOfSeq.size());
    HmmOptions ho = o.hmmOptions;
    ho.seed = hmmSeedOf(o.hmmOptions.seed, o.seed);
    ho.threads = threads;
    ho.distortion = o.distortion;
    ho.area = o.area;
    contents.hmm = trainHmmTables(chars, formOfSeq, limit, ho, &r.hmm);
    r.hmmSeqLimit = limit;
}

// The built-in records of the Chinese forms, from their templates, check writings and template writers'
// values (which it moves out of `ft`).
void addBuiltinRecords(const std::vector<SourceChar>& chars, const CharMetadata& meta,
                       const NumberingPlan& plan, const std::vector<int>& formOfRequest, int threads,
                       FormTemplates& ft, DataFileContents& contents, PackReport& r) {
    std::vector<RecordForm> forms(chars.size());
    for (size_t seq = 0; seq < plan.characterSet.templates.size(); ++seq) {
        const PlannedTemplate& t = plan.characterSet.templates[seq];
        const size_t f = static_cast<size_t>(formOfRequest[t.request]);
        if (chars[f].script != Script::Hanzi) continue;
        forms[f].seqs.push_back(static_cast<uint16_t>(seq));
        forms[f].templates.push_back(contents.characterTemplates[seq]);
    }
    std::vector<RecordForm> chinese;
    for (size_t f = 0; f < chars.size(); ++f) {
        if (forms[f].seqs.empty()) continue;
        RecordForm& rf = forms[f];
        rf.code = chars[f].code;
        rf.strokes = static_cast<int>(chars[f].strokes.size());
        rf.writings = std::move(ft.checks[f]);
        rf.trainWritings = std::move(ft.kept[f]);
        const CharInfo& info = meta.info(chars[f].code);
        rf.extension = info.big5 == 0 && info.gb == 0;
        rf.common = gbLevel(info.gb) == 1 || big5Level(info.big5) == 1;
        chinese.push_back(std::move(rf));
    }
    const BuiltinRecords records = selectBuiltinRecords(chinese, threads);
    contents.builtinRecords = layOutBuiltinRecords(records);
    r.builtinGroupOne = records.groupOne.size();
    r.builtinGroupTwo = records.groupTwo.size();
}

// The rest of the contents (the plan, projection, dictionaries and the compositions whose parts and
// whole have templates), laid out.
std::vector<uint8_t> layOutContents(DataFileContents& contents, NumberingPlan&& plan,
                                    const EncodedProjection& projection, const PackOptions& o, PackReport& r,
                                    std::string* error) {
    contents.langId = static_cast<uint16_t>(o.language);
    contents.plan = std::move(plan);
    contents.projection = projection;
    contents.dictEng = o.dictEng;
    contents.phraseDict1 = o.phraseDict1;
    contents.phraseDict2 = o.phraseDict2;
    std::unordered_set<uint16_t> templated;
    for (const auto& t : contents.plan.characterSet.templates)
        templated.insert(t.code);
    contents.compositions =
        compositionTable(o.compositions, [&](uint16_t code) { return templated.count(code) != 0; });
    r.compositions = contents.compositions.size();
    return layOutDataFile(contents, error);
}

}  // namespace

EncodedProjection projectionFor(const std::vector<SourceChar>& chars, const PackOptions& o, int threads) {
    if (!o.trainProjection) return projectionOf(hwr::standard_feature_tables());
    DirectionCounts counts = directionCounts(chars, o, threads);
    return trainedProjection(chars, o, counts);
}

std::optional<std::vector<uint8_t>> packDataFile(const std::vector<SourceChar>& chars,
                                                 const CharMetadata& meta, const PackOptions& o,
                                                 PackReport* report, std::string* error) {
    PackReport local;
    PackReport& r = report ? *report : local;
    r.forms = chars.size();
    const int threads = std::max(1, o.threads);

    const EncodedProjection projection = projectionFor(chars, o, threads);
    const hwr::FeatureTables tables = tablesWithProjection(projection);
    const TemplateBudget budget = templateBudget(chars, meta, o);
    r.templatesPerForm = budget.k;
    r.rareTemplatesPerForm = budget.kRare;
    FormTemplates ft = formTemplates(chars, o, tables, budget, threads);

    // Numbering over every template, then the features by template number.
    const TemplateRequests tr = templateRequests(chars, ft, r);
    auto plan =
        o.language == 4 ? planKoreanNumbering(tr.requests, error) : planNumbering(tr.requests, meta, error);
    if (!plan) return std::nullopt;
    DataFileContents contents;
    addTemplates(*plan, tr, contents);
    reportTemplates(chars, *plan, tr.formOfRequest, r);
    if (o.hmm) addHmmModels(chars, *plan, tr.formOfRequest, o, threads, contents, r);
    if (o.builtinRecords) addBuiltinRecords(chars, meta, *plan, tr.formOfRequest, threads, ft, contents, r);
    std::vector<uint8_t> bytes = layOutContents(contents, std::move(*plan), projection, o, r, error);
    if (bytes.empty()) return std::nullopt;
    return bytes;
}

}  // namespace hwrdata
