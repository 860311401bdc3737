// Lays out the recognition data file: header, the 256-slot directory, the values and tables of both
// template sets, the code and class tables, the numbering tables and the user-file magics.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "hwrdata/compositions.h"
#include "hwrdata/hmm_trainer.h"
#include "hwrdata/numbering.h"
#include "hwrdata/projection.h"

namespace hwrdata {

inline constexpr int kPackedValues = kFeatureValues / 2;
using PackedTemplate = std::array<uint8_t, kPackedValues>;

// Magics of the user files this data goes with: the AI file, and the learn files of versions 90, 100 and
// 101, whose first four bytes differ so that no learn file reads as another version.
inline constexpr char kAiMagic[] = "QZAI90";
inline constexpr char kLearn90Magic[] = "QL90";
inline constexpr char kLearnA0Magic[] = "QLA0";
inline constexpr char kLearnA1Magic[] = "QLA1EN";

struct DataFileContents {
    uint16_t langId = 1;  // slot 162
    NumberingPlan plan;
    EncodedProjection projection;
    std::vector<PackedTemplate> characterTemplates;  // by template number of the character set
    std::vector<PackedTemplate> alnumTemplates;      // by template number of the alphanumeric set
    // Per alphanumeric template: the mean distance of its writings (the matcher rescales costs around it).
    std::vector<int16_t> alnumMeanDistance;
    // The English dictionary table ("DictEng"); left out of the file when empty.
    std::vector<uint8_t> dictEng;
    // Side-by-side compositions of the line passes, in lookup order (slot 200).
    std::vector<Composition> compositions;
    // HMM and pre-classification tables; without them hmmSeqLimit is 0 and nothing is rescored by HMM.
    std::optional<HmmTables> hmm;
    // Phrase dictionaries 1 and 2 (slots 148, 149); left out of the file when empty.
    std::vector<uint8_t> phraseDict1, phraseDict2;
    // The built-in records' block (slot 199) after its byte count; empty for none.
    std::vector<uint8_t> builtinRecords;
};

// The file's bytes; empty and `error` when the contents do not fit together (template counts that differ
// from the plan's).
std::vector<uint8_t> layOutDataFile(const DataFileContents& contents, std::string* error);

}  // namespace hwrdata
