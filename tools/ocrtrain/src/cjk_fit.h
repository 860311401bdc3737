// Fitting one CJK classifier file to its training cells: a regularised linear discriminant projection of
// the 640-value feature map to 64 values in 16-bit weights (the 32-bit sums kept in bounds), the means of the
// shifted sums, a 256-level dequantisation table, k-medians templates a class within the file's template
// count, 256 cluster centres, and cluster memberships from the engine's own nearest-cluster search over the
// cells, cut to the member list's capacity.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ocrcharrec/cjk_data.h"
#include "ocrtrain/cjk_classes.h"
#include "ocrtrain/cjk_samples.h"

namespace ocrtrain {

struct CjkFitOptions {
    double shrinkage = 0.01;  // of the within-class scatter towards its mean variance (0.1 cost kocr 2%)
    // Of a training cell's distance to its own class. The engine's fixed steps are sized for distances of
    // this order: 250 on a JIS level-2 kanji, 250 off a character split by a gap, 30k^2 off a k-character
    // phrase, 500 a segment on a masked type. At 550 they outweighed the distances (the file's own search
    // read 71% of jocr's training cells right against 88% over every template); at 1200 it reads 84%,
    // while the reject at 2000 still passes 97.5% of right readings (1500: 86% and 85%). kocr keeps 550.
    double medianTarget = 1200;
    int maxTemplates = 8;         // a class
    double firstBlockWeight = 1;  // of the first CJK block in the scatter between classes
    bool unionOfFour = true;      // memberships from the four nearest clusters (kocr: the nearest alone)
    bool weighWithin = false;     // the first block's weight also in the scatter within classes
    bool nearFirstBlock = false;  // the first block's classes also in the near clusters of their cells, first
    int refinePasses = 0;         // of learning vector quantisation over the first block's templates
    int threads = 3;
    std::uint64_t seed = 7;
    const CjkSamples* heldOut = nullptr;  // cells of a font never trained, measured as the training cells are
};

struct CjkFitReport {
    int cells = 0, classesWithTemplates = 0, templatesUsed = 0;
    std::uint32_t membersUsed = 0, memberCapacity = 0;
    double top1 = 0, top10 = 0;  // training cells through the file's own search
    double bruteTop1 = 0;        // against every template
    double heldOutTop1 = 0, heldOutBelow2000 = 0,
           heldOutBruteTop1 = 0;      // over the held-out cells of the first block
    std::uint32_t medianCorrect = 0;  // distance of the right class, when found
    double below2000 = 0;
    double scale = 0;
};

bool FitCjkModel(ocr::CjkDataFile file, const std::vector<CjkClass>& classes, const CjkSamples& samples,
                 const CjkFitOptions& options, ocr::CjkClassifierModel* model, CjkFitReport* report,
                 std::string* error);

// The checks of a written file beyond its layout: the 32-bit bound of every projection row, every template
// code a class of its block, classes without a character owning no template, member capacity. Each fault
// is one line; none when the file holds.
std::vector<std::string> CheckCjkFile(ocr::CjkDataFile file, const std::vector<CjkClass>& classes,
                                      const std::vector<std::uint8_t>& bytes);

}  // namespace ocrtrain
