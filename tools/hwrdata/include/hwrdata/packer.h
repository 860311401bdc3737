// The whole data build: synthetic writing of every source form, the projection trained on it, a few
// templates a form, the numbering, and the file laid out.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "hwrdata/augment.h"
#include "hwrdata/char_metadata.h"
#include "hwrdata/compositions.h"
#include "hwrdata/hmm_trainer.h"
#include "hwrdata/projection.h"
#include "hwrdata/source_char.h"

namespace hwrdata {

struct PackOptions {
    // The data file's language: 1 (Chinese, Japanese and the alphanumerics) or 4 (Korean, numbered by
    // korean_numbering.h).
    int language = 1;
    int writers = 24;            // synthetic writers a form, for its templates
    int projectionWriters = 12;  // the first of them also train the projection
    int templatesPerForm = 3;    // fewer when the template numbers would run out
    // A Hangul form's templates: one, since a syllable has several forms and the off-line stage keeps only
    // so many records; more templates of one syllable would crowd out the others.
    int hangulTemplatesPerForm = 1;
    // A real writer's form (source "real ink"): two. A third, a cluster of its most distorted writings,
    // comes nearer other people's writing of other letters than their own letters' forms do: with three,
    // other writers' letters and words read worse.
    int realInkTemplatesPerForm = 2;
    // A real writer's form is written for its templates with the shape changes of `distortion` scaled by
    // this (the projection is fitted on writings under `distortion` itself): one person's letter has to
    // stand for many other people's, so its synthetic writers spread wider than a drawn form's.
    double realInkShapeScale = 1.5;
    // Train the projection on the writings; otherwise keep the feature library's standard projection.
    bool trainProjection = true;
    uint64_t seed = 1;
    int threads = 3;
    Distortion distortion;
    WritingArea area;
    // Put into the file as it stands: the English dictionary table.
    std::vector<uint8_t> dictEng;
    // Side-by-side compositions; the file keeps those whose parts and whole have templates.
    std::vector<Composition> compositions;
    // HMM models and pre-classification for every template; off, hmmSeqLimit is 0.
    bool hmm = true;
    HmmOptions hmmOptions;
    // Put into the file as they stand: phrase dictionaries 1 and 2 (none when empty).
    std::vector<uint8_t> phraseDict1, phraseDict2;
    // Built-in records (slot 199) for the Chinese characters the templates read worst and for the
    // characters outside Big5 and GB 2312; off, the slot's block holds no record.
    bool builtinRecords = true;
};

struct PackReport {
    size_t forms = 0;
    size_t formsWithoutFeatures = 0;  // dots that only the simple-stroke rules recognise
    size_t characterTemplates = 0;
    size_t alnumTemplates = 0;
    int templatesPerForm = 0;
    int rareTemplatesPerForm = 0;  // of the Chinese forms outside the common tiers
    // The codes of the character set's templates, and the form table written beside the data file: a line
    // "character|alnum TAB seq TAB U+XXXX TAB form TAB source" a template.
    std::set<char32_t> templatedCodes;
    std::string formTable;
    size_t compositions = 0;  // side-by-side composition records written
    HmmReport hmm;
    uint32_t hmmSeqLimit = 0;
    size_t builtinGroupOne = 0, builtinGroupTwo = 0;
    std::vector<std::string> warnings;
};

// The projection's class of each form (0, 1, ... in first use). In language 4 one a character, whose forms
// (a syllable's variant letters) need not be told apart, only the syllables. In language 1 one a Latin
// letter for its forms drawn as people write them and its real writers' forms, whose differences are one
// hand against another; the font and KanjiVG forms (the word cuts' pieces among them), the digits and every
// other character's forms keep a class each.
std::vector<int> projectionClasses(const std::vector<SourceChar>& chars, int language);

// The feature projection the templates are built under: trained on the direction counts of the first
// `projectionWriters` writers of every form but the joined ones (in the classes of `projectionClasses`),
// or the feature library's standard one when `trainProjection` is off.
EncodedProjection projectionFor(const std::vector<SourceChar>& chars, const PackOptions& options,
                                int threads);

// The data file's bytes; nullopt and `error` when the numbering or layout fails.
std::optional<std::vector<uint8_t>> packDataFile(const std::vector<SourceChar>& chars,
                                                 const CharMetadata& meta, const PackOptions& options,
                                                 PackReport* report, std::string* error);

}  // namespace hwrdata
