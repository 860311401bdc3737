// The vote between passes and decoders.
#include "vote.h"

#include <cstring>

namespace ocr::barcode {

namespace {

bool SameText(const CandidateSlot& a, const CandidateSlot& b) {
    return std::strcmp(a.text, b.text) == 0;
}

// EAN-13, EAN-8 and UPC-E: the largest score, later passes winning ties; the texts are not compared.
bool VotesByScore(int d) {
    return d >= 1 && d <= 3;
}

}  // namespace

int ChoosePass(const CandidateTable& table, int d) {
    const CandidateSlot& p1 = table.pass[0][d];
    const CandidateSlot& p2 = table.pass[1][d];
    const CandidateSlot& p3 = table.pass[2][d];
    if (VotesByScore(d)) {
        const auto s1 = static_cast<std::int32_t>(p1.score);
        const auto s2 = static_cast<std::int32_t>(p2.score);
        const auto s3 = static_cast<std::int32_t>(p3.score);
        if (s3 >= s1 && s3 >= s2) return 2;
        if (s2 >= s1 && s2 >= s3) return 1;
        return 0;
    }
    // The others take a later pass only when an earlier one read the same text.
    if (p3.score && ((p2.score && SameText(p3, p2)) || (p1.score && SameText(p3, p1)))) return 2;
    if (p1.score && p2.score && SameText(p1, p2)) return 1;
    return 0;
}

std::int32_t VoteOnCandidates(const CandidateTable& table, char* result) {
    std::int32_t best = 0;
    for (int d = 0; d < kBarcodeRunDecoderCount; ++d) {
        const CandidateSlot& chosen = table.pass[ChoosePass(table, d)][d];
        if (chosen.score && static_cast<std::int32_t>(chosen.score) > best) {
            std::memcpy(result, chosen.text, kBarcodeResultSize);
            best = static_cast<std::int32_t>(chosen.score);
        }
    }
    if (table.postnet.score && static_cast<std::int32_t>(table.postnet.score) > best) {
        std::memcpy(result, table.postnet.text, kBarcodeResultSize);
        best = static_cast<std::int32_t>(table.postnet.score);
    }
    return best;
}

}  // namespace ocr::barcode
