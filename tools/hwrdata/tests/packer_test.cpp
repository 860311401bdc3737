// The whole build on a handful of characters, read back by the recogniser kernel.
#include "hwrdata/packer.h"

#include <gtest/gtest.h>
#include <hwrkernel/data_schema.h>
#include <hwrkernel/hwr_api.h>
#include <hwrkernel/phrase_lookup.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <utility>

#include "hwrdata/drawn_forms.h"
#include "hwrdata/hanzi_source.h"
#include "hwrdata/hershey.h"
#include "hwrdata/joined_forms.h"
#include "hwrdata/latin_glyphs.h"
#include "hwrdata/phrase_dict.h"
#include "hwrdata/real_ink.h"
#include "hwrdata/template_builder.h"
#include "kernel_session.h"

namespace hwrdata {
namespace {

std::vector<SourceChar> fewSources() {
    std::vector<SourceChar> out;
    std::string error;
    auto hanzi = HanziSource::open(defaultHanziDirectory(), &error);
    EXPECT_TRUE(hanzi) << error;
    if (!hanzi) return out;
    for (char32_t c : {U'\u4E00', U'\u4E8C', U'\u5341', U'\u53E3', U'\u65E5', U'\u6708', U'\u6728', U'\u6C34',
                       U'\u570B', U'\u56FD'})
        if (auto s = hanzi->load(c, &error)) out.push_back(std::move(*s));
    auto print = loadHersheyFont(defaultHersheyDirectory(), "futural", &error);
    auto script = loadHersheyFont(defaultHersheyDirectory(), "scripts", &error);
    EXPECT_TRUE(print && script) << error;
    if (!print || !script) return out;
    std::vector<std::string> errors;
    for (auto& c : buildLatin(*print, *script, &errors))
        if (c.form.empty() && std::strchr("abcdxyz0123'.", static_cast<int>(c.code)))
            out.push_back(std::move(c));
    return out;
}

CharMetadata fewMeta() {
    std::map<char32_t, CharInfo> m;
    m[U'\u4E00'] = {0xA440, 0xD2BB, {}, {}, 1, 1};
    m[U'\u4E8C'] = {0xA447, 0xB6FE, {}, {}, 2, 1};
    m[U'\u5341'] = {0xA451, 0xCAAE, {}, {}, 2, 1};
    m[U'\u53E3'] = {0xA466, 0xBFDA, {}, {}, 3, 1};
    m[U'\u65E5'] = {0xA4E9, 0xC8D5, {}, {}, 4, 1};
    m[U'\u6708'] = {0xA4EB, 0xD4C2, {}, {}, 4, 1};
    m[U'\u6728'] = {0xA4EC, 0xC4BE, {}, {}, 4, 1};
    m[U'\u6C34'] = {0xA4F4, 0xCBAE, {}, {}, 4, 1};
    m[U'\u570B'] = {0xB0EA, 0, {}, {U'\u56FD'}, 11, 1};
    m[U'\u56FD'] = {0, 0xB9FA, {U'\u570B'}, {}, 8, 1};
    return CharMetadata::fromRecords(m);
}

// Recognises new writers (another seed) of every character through the kernel; returns the share of
// them that come back first, 國 and 国 as either form.
double recognisedShare(HWRData& h, const std::vector<SourceChar>& chars) {
    int right = 0, total = 0;
    for (const auto& c : chars) {
        if (c.code == '.') continue;
        for (const IntInk& ink : augment(c, 2, 77, {}, {})) {
            std::vector<int16_t> out(8192, 0);
            EXPECT_EQ(QZHWRRecognize(&h, pointList(ink).data(), out.data()), 0);
            const uint16_t first = static_cast<uint16_t>(out[0]);
            const bool guo = c.code == U'\u570B' || c.code == U'\u56FD';
            // Letters whose capital is written alike count either way.
            const bool caseAlike = first < 0x80 && std::strchr("ckopsuvwxz", c.code) &&
                                   std::tolower(first) == static_cast<int>(c.code);
            right += first == c.code || caseAlike || (guo && (first == 0x570B || first == 0x56FD));
            ++total;
        }
    }
    return total ? static_cast<double>(right) / total : 0;
}

PackOptions quickOptions() {
    PackOptions options;
    options.writers = 8;
    options.projectionWriters = 8;
    options.templatesPerForm = 2;
    options.trainProjection = false;  // the standard projection keeps this test quick
    options.hmmOptions.writers = 4;
    options.hmmOptions.heldOut = 1;
    return options;
}

TEST(Packer, BuildsDataTheKernelRecognisesItsCharactersWith) {
    const std::vector<SourceChar> chars = fewSources();
    ASSERT_GE(chars.size(), 20u);
    PackOptions options = quickOptions();
    options.phraseDict1 = layOutPhraseDictionary({u"中国", u"國家", u"日月"});
    options.phraseDict2 = layOutPhraseDictionary({u"中国"});
    PackReport report;
    std::string error;
    auto bytes = packDataFile(chars, fewMeta(), options, &report, &error);
    ASSERT_TRUE(bytes) << error;
    EXPECT_EQ(report.formsWithoutFeatures, 1u);  // the full stop: a tap
    EXPECT_EQ(report.characterTemplates, (chars.size() - 1) * 2);
    EXPECT_EQ(report.alnumTemplates, (chars.size() - 11) * 2);
    // Header, checksum length = the file, and the numbering constants block.
    uint32_t checksumAt, checksumLength, constantsAt, constantCount;
    std::memcpy(&checksumAt,
                bytes->data() + hwr::layout::kDirectoryOffset + 4 * hwr::layout::slot::kChecksumLength, 4);
    std::memcpy(&checksumLength, bytes->data() + hwr::layout::kTableArea + checksumAt, 4);
    EXPECT_EQ(checksumLength, bytes->size());
    std::memcpy(&constantsAt,
                bytes->data() + hwr::layout::kDirectoryOffset + 4 * hwr::layout::slot::kNumberingConstants,
                4);
    std::memcpy(&constantCount, bytes->data() + hwr::layout::kTableArea + constantsAt, 4);
    EXPECT_EQ(constantCount, hwr::layout::kNumberingIdCount);
    // The file passes the directory schema's own checks (every slot both builds read, every counted table).
    for (const auto& p : hwr::layout::checkDataFile(bytes->data(), bytes->size()))
        ADD_FAILURE() << p.what;
    // HMM over every template of the character set, the letters, digits and symbols after the Chinese
    // ones included; none for the alphanumeric set.
    using hwr::layout::slotValue;
    EXPECT_EQ(slotValue(bytes->data(), bytes->size(), hwr::layout::slot::kCharHmmSeqLimit),
              report.characterTemplates);
    EXPECT_EQ(report.hmmSeqLimit, report.characterTemplates);
    EXPECT_EQ(slotValue(bytes->data(), bytes->size(), hwr::layout::slot::kAlnumHmmSeqLimit), 0u);
    EXPECT_EQ(slotValue(bytes->data(), bytes->size(), hwr::layout::slot::kConnectorBase),
              static_cast<uint32_t>(report.hmm.strokeComponents));

    // The form table names every template of both sets with its character and form.
    size_t characterLines = 0, alnumLines = 0;
    std::istringstream table(report.formTable);
    for (std::string line; std::getline(table, line);) {
        characterLines += line.rfind("character\t", 0) == 0;
        alnumLines += line.rfind("alnum\t", 0) == 0;
    }
    EXPECT_EQ(characterLines, report.characterTemplates);
    EXPECT_EQ(alnumLines, report.alnumTemplates);
    EXPECT_NE(report.formTable.find("character\t0\tU+"), std::string::npos);
    EXPECT_TRUE(report.templatedCodes.count(U'\u570B'));

    Session s(*bytes);
    ASSERT_TRUE(s.setUp());
    EXPECT_GE(recognisedShare(s.h, chars), 0.9);
    // The version check sums the file's 32-bit words over the checksum length the writer filled in: the
    // whole file, summed here too.
    uint32_t sum = 0;
    for (size_t i = 0; i + 4 <= bytes->size(); i += 4) {
        uint32_t word;
        std::memcpy(&word, bytes->data() + i, 4);
        sum += word;
    }
    uint32_t checksum = 0;
    char version[16] = {};
    ASSERT_EQ(QZHWRCheckVersion(&s.h, &checksum, version), 0);
    EXPECT_EQ(bytes->size() % 4, 0u);
    EXPECT_EQ(checksum, ~sum);
    // Each phrase dictionary answers for its own words.
    const struct {
        int dict;
        std::u16string word;
        int phrase;
    } phrases[] = {{1, u"中国", 1}, {1, u"國家", 1}, {1, u"日月", 1},
                   {2, u"中国", 1}, {2, u"國家", 0}, {1, u"月日", 0}};
    for (const auto& p : phrases) {
        std::vector<uint16_t> codes(p.word.begin(), p.word.end());
        codes.push_back(0);
        EXPECT_EQ(hwr::inspect::is_phrase(&s.h, p.dict, codes.data()), p.phrase) << p.dict;
    }
}

// Each font form is a class of the projection; one more class moves every feature of every template. The
// joined forms (read only inside words) are left out of its training, so each can be judged on its own.
TEST(Packer, JoinedFormsAreLeftOutOfTheProjection) {
    const std::vector<SourceChar> chars = fewSources();
    ASSERT_GE(chars.size(), 20u);
    std::vector<std::string> errors;
    const std::vector<SourceChar> joined = buildJoinedForms(&errors);
    ASSERT_TRUE(errors.empty()) << errors.front();
    ASSERT_FALSE(joined.empty());
    std::vector<SourceChar> with = chars;
    with.insert(with.begin() + 12, joined.begin(), joined.end());
    PackOptions options = quickOptions();
    options.trainProjection = true;
    options.projectionWriters = 4;
    const EncodedProjection a = projectionFor(chars, options, 2), b = projectionFor(with, options, 2);
    ASSERT_FALSE(a.weights.empty());
    EXPECT_EQ(a.bias, b.bias);
    EXPECT_EQ(a.weights, b.weights);
    EXPECT_EQ(a.codeTable0, b.codeTable0);
    EXPECT_EQ(a.codeTable1, b.codeTable1);
}

// The projection is fitted to tell apart letters as people write them, not one writer's hand from
// another's: a Latin letter's drawn and real writers' forms share a class; its font and KanjiVG forms (the
// word cuts' pieces among them), its other case, the digits and the Chinese forms keep one a form. In
// language 4 every form of a character shares its class.
TEST(Packer, ProjectionClassesJoinTheWrittenFormsOfALatinLetter) {
    auto form = [](char32_t code, Script script, const char* source, const char* name = "") {
        SourceChar c;
        c.code = code;
        c.script = script;
        c.source = source;
        c.form = name;
        return c;
    };
    const std::vector<SourceChar> chars = {
        form(U'a', Script::LatinLower, kDrawnSource, "drawn exit tail"),
        form(U'a', Script::LatinLower, kRealInkSource),
        form(U'a', Script::LatinLower, "hershey"),
        form(U'a', Script::LatinLower, "hershey", "cursive before a join"),
        form(U'A', Script::LatinUpper, kRealInkSource),
        form(U'A', Script::LatinUpper, kDrawnSource),
        form(U'a', Script::LatinLower, "kanjivg"),
        form(U'1', Script::Digit, kDrawnSource),
        form(U'1', Script::Digit, kRealInkSource),
        form(U'\u5341', Script::Hanzi, "hanzi-writer-data"),
        form(U'\u5341', Script::Hanzi, "kanjivg"),
        form(U'a', Script::LatinLower, kDrawnSource, "drawn rounded"),
    };
    struct Case {
        size_t a, b;
        bool shared;
    };
    const Case cases[] = {
        {0, 1, true},  {0, 11, true}, {4, 5, true},  {0, 2, false}, {2, 3, false},  {0, 3, false},
        {0, 4, false}, {0, 6, false}, {7, 8, false}, {1, 8, false}, {9, 10, false}, {2, 6, false},
    };
    const std::vector<int> one = projectionClasses(chars, 1);
    ASSERT_EQ(one.size(), chars.size());
    for (const Case& c : cases)
        EXPECT_EQ(one[c.a] == one[c.b], c.shared) << c.a << " " << c.b;
    // Numbered 0, 1, ... in first use: the two pooled letters take a class each, the seven other forms one
    // each.
    EXPECT_EQ(one[0], 0);
    EXPECT_EQ(*std::max_element(one.begin(), one.end()), 8);
    const std::vector<int> four = projectionClasses(chars, 4);
    const Case fourCases[] = {{0, 2, true}, {2, 6, true}, {7, 8, true}, {9, 10, true}, {0, 4, false}};
    for (const Case& c : fourCases)
        EXPECT_EQ(four[c.a] == four[c.b], c.shared) << c.a << " " << c.b;
    EXPECT_EQ(*std::max_element(four.begin(), four.end()), 3);
}

// The classes are what the projection is fitted on: the same forms, the drawn ones taken for font forms
// (a class each), give another projection.
TEST(Packer, TheProjectionIsFittedOnTheLetterClasses) {
    std::vector<SourceChar> chars = fewSources();
    std::vector<std::string> errors;
    for (auto& c : buildDrawnForms(&errors))
        if (c.code == U'a' || c.code == U'd') chars.push_back(std::move(c));
    ASSERT_TRUE(errors.empty()) << errors.front();
    PackOptions options = quickOptions();
    options.trainProjection = true;
    options.projectionWriters = 4;
    std::vector<SourceChar> apart = chars;
    for (SourceChar& c : apart)
        if (c.source == kDrawnSource) c.source = "hershey";
    ASSERT_NE(projectionClasses(chars, 1), projectionClasses(apart, 1));
    const EncodedProjection pooled = projectionFor(chars, options, 2),
                            each = projectionFor(apart, options, 2);
    EXPECT_NE(pooled.codeTable0, each.codeTable0);
}

TEST(Packer, FileWithoutHmmOrPhrasesStillRecognises) {
    const std::vector<SourceChar> chars = fewSources();
    ASSERT_GE(chars.size(), 20u);
    PackOptions options = quickOptions();
    options.hmm = false;
    std::string error;
    auto bytes = packDataFile(chars, fewMeta(), options, nullptr, &error);
    ASSERT_TRUE(bytes) << error;
    using namespace hwr::layout;
    EXPECT_EQ(slotValue(bytes->data(), bytes->size(), slot::kCharHmmSeqLimit), 0u);
    for (int s : {slot::kHmmModels, slot::kHmmModelIndex, slot::kPhraseDict1, slot::kPhraseDict2})
        EXPECT_EQ(directoryEntry(bytes->data(), bytes->size(), s), 0u) << s;
    Session session(*bytes);
    ASSERT_TRUE(session.setUp());
    EXPECT_GE(recognisedShare(session.h, chars), 0.9);
    const uint16_t word[] = {0x4E2D, 0x56FD, 0};
    EXPECT_EQ(hwr::inspect::is_phrase(&session.h, 1, word), 0);
}

TEST(TemplateBuilder, ReducesWritingsToMediansOfTheirClusters) {
    std::vector<FeatureValues> w;
    for (int i = 0; i < 6; ++i) {
        FeatureValues a{}, b{};
        a.fill(static_cast<uint8_t>(0x20 + (i % 2) * 0x10));  // 4-bit values 2 and 3
        b.fill(0xC0);                                         // 12
        w.push_back(a);
        w.push_back(b);
    }
    auto one = buildTemplates(w, 1);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].members, 12);
    auto two = buildTemplates(w, 2);
    ASSERT_EQ(two.size(), 2u);
    std::set<uint8_t> firstBytes{two[0].packed[0], two[1].packed[0]};
    EXPECT_TRUE(firstBytes.count(0xCC));
    EXPECT_TRUE(firstBytes.count(0x33) || firstBytes.count(0x22));
    EXPECT_EQ(two[0].members + two[1].members, 12);
    EXPECT_EQ(buildTemplates(w, 2)[0].packed, two[0].packed);  // repeatable
    EXPECT_TRUE(buildTemplates({}, 3).empty());
    EXPECT_EQ(buildTemplates({w[0]}, 3).size(), 1u);
}

// The ASCII forms of the sources.
std::vector<SourceChar> asciiSources() {
    std::vector<SourceChar> chars;
    for (auto& c : fewSources())
        if (c.code < 0x80) chars.push_back(std::move(c));
    return chars;
}

// Two writers' a and d, written as the font draws them, as real samples.
std::vector<RealSample> fontLettersAsRealSamples(const std::vector<SourceChar>& chars) {
    std::vector<RealSample> samples;
    for (const SourceChar& c : chars) {
        if (c.code != 'a' && c.code != 'd') continue;
        for (int writer : {1, 5}) {
            RealSample s{
                c.code, writer, std::string(1, static_cast<char>(c.code)) + std::to_string(writer), {}};
            for (const auto& stroke : c.strokes) {
                IntStroke out;
                for (const auto& p : stroke)
                    out.push_back({static_cast<int>(std::lround(p.x * 3)) + 40 * writer,
                                   static_cast<int>(std::lround(p.y * 3))});
                s.ink.push_back(std::move(out));
            }
            samples.push_back(std::move(s));
        }
    }
    return samples;
}

// A real writer's form keeps two templates where the drawn and font forms keep three (a third, a cluster of
// its most distorted writings, reads other people's writing of other letters as the real form's letter);
// the count follows the option.
TEST(Packer, RealWritersFormsKeepTwoTemplates) {
    std::vector<SourceChar> chars = asciiSources();
    ASSERT_GE(chars.size(), 10u);
    // Two writers' a and d through the real-ink reader's fitting.
    const std::vector<RealSample> samples = fontLettersAsRealSamples(chars);
    WriterFilter all;
    const std::vector<SourceChar> real = realInkForms(samples, all);
    ASSERT_EQ(real.size(), 4u);
    for (const SourceChar& c : real)
        EXPECT_TRUE(isRealInk(c));
    EXPECT_FALSE(isRealInk(chars[0]));
    chars.insert(chars.end(), real.begin(), real.end());

    for (const int perRealForm : {0, 3}) {  // 0: the default
        PackOptions options = quickOptions();
        options.templatesPerForm = 3;
        if (perRealForm) options.realInkTemplatesPerForm = perRealForm;
        const int expected = perRealForm ? perRealForm : 2;
        options.hmm = false;
        PackReport report;
        std::string error;
        auto bytes = packDataFile(chars, CharMetadata::fromRecords({}), options, &report, &error);
        ASSERT_TRUE(bytes) << error;
        // Templates by form in the alphanumeric set, from the form table.
        std::map<std::string, int> byRealForm;
        int realTemplates = 0, fontA = 0;
        std::istringstream table(report.formTable);
        for (std::string line; std::getline(table, line);) {
            if (line.rfind("alnum\t", 0) != 0) continue;
            std::vector<std::string> fields;
            for (size_t at = 0, tab = 0; tab != std::string::npos; at = tab + 1) {
                tab = line.find('\t', at);
                fields.push_back(line.substr(at, tab == std::string::npos ? tab : tab - at));
            }
            ASSERT_EQ(fields.size(), 5u) << line;
            if (fields[4] == kRealInkSource) {
                ++realTemplates;
                ++byRealForm[fields[3]];
            }
            fontA += fields[4] != kRealInkSource && fields[2] == "U+0061";
        }
        ASSERT_EQ(byRealForm.size(), 4u) << perRealForm;
        for (const auto& [form, count] : byRealForm)
            EXPECT_EQ(count, expected) << form;
        EXPECT_EQ(realTemplates, 4 * expected);
        EXPECT_EQ(fontA, 3);  // the font's a keeps the full count
        // Either way new writers of the real forms read as their letters.
        Session session(*bytes);
        ASSERT_TRUE(session.setUp(0x7));
        for (const SourceChar& c : real)
            for (const IntInk& ink : augment(c, 2, 77, {}, {}))
                EXPECT_EQ(session.first(ink), c.code) << c.form << " " << perRealForm;
    }
}

// A real writer's form is written for its templates with wider changes of shape than the drawn and font forms
// are; the other forms' templates and the projection stay as they are.
TEST(Packer, RealWritersFormsAreWrittenWithWiderShapeChanges) {
    const std::vector<SourceChar> font = asciiSources();
    std::vector<SourceChar> withReal = font;
    for (auto& c : realInkForms(fontLettersAsRealSamples(font), WriterFilter{}))
        withReal.push_back(std::move(c));
    ASSERT_EQ(withReal.size(), font.size() + 4);
    auto pack = [](const std::vector<SourceChar>& chars, double scale) {
        PackOptions options = quickOptions();
        options.hmm = false;
        options.realInkShapeScale = scale;
        PackReport report;
        std::string error;
        auto bytes = packDataFile(chars, CharMetadata::fromRecords({}), options, &report, &error);
        EXPECT_TRUE(bytes) << error;
        return bytes.value_or(std::vector<uint8_t>{});
    };
    const std::vector<uint8_t> wider = pack(withReal, 1.5);
    ASSERT_FALSE(wider.empty());
    EXPECT_NE(wider, pack(withReal, 1.0));
    EXPECT_EQ(pack(font, 1.5), pack(font, 1.0));
    EXPECT_EQ(PackOptions{}.realInkShapeScale, 1.5);
}

// The HMM direction codebook and the pre-classification trajectory codebooks as a file holds them.
std::vector<uint8_t> hmmCodebooks(const std::vector<uint8_t>& file) {
    constexpr size_t kDirectionBytes = 32 * 2 * 2, kTrajectoryBytes = 8 * 32 * 8 * 2;
    using namespace hwr::layout;
    std::vector<uint8_t> out;
    for (auto [s, n] : {std::pair{slot::kDirectionCodebook, kDirectionBytes},
                        std::pair{slot::kTrajCodebooks, kTrajectoryBytes}}) {
        const size_t at = kTableArea + directoryEntry(file.data(), file.size(), s);
        EXPECT_LE(at + n, file.size()) << s;
        if (at + n > file.size()) return {};
        out.insert(out.end(), file.begin() + static_cast<std::ptrdiff_t>(at),
                   file.begin() + static_cast<std::ptrdiff_t>(at + n));
    }
    return out;
}

TEST(Packer, TheBuildSeedDrawsTheHmmTables) {
    const std::vector<SourceChar> chars = asciiSources();
    ASSERT_GE(chars.size(), 10u);
    auto draw = [&](uint64_t seed) {
        PackOptions options = quickOptions();
        options.seed = seed;
        std::string error;
        auto bytes = packDataFile(chars, CharMetadata::fromRecords({}), options, nullptr, &error);
        EXPECT_TRUE(bytes) << error;
        return hmmCodebooks(bytes.value_or(std::vector<uint8_t>{}));
    };
    const std::vector<uint8_t> one = draw(1), two = draw(2);
    ASSERT_FALSE(one.empty());
    ASSERT_FALSE(two.empty());
    EXPECT_TRUE(one != two) << "build seeds 1 and 2 drew the same codebooks";
    EXPECT_TRUE(draw(2) == two) << "build seed 2 drew other codebooks the second time";
    // Build seed 1, the builder's default, keeps the options' own HMM seed; others draw their own.
    const uint64_t base = HmmOptions{}.seed;
    EXPECT_EQ(hmmSeedOf(base, 1), base);
    EXPECT_NE(hmmSeedOf(base, 2), base);
    EXPECT_NE(hmmSeedOf(base, 2), hmmSeedOf(base, 3));
}

}  // namespace
}  // namespace hwrdata
