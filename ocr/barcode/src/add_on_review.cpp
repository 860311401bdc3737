// The review of EAN/UPC reads without an add-on.
#include "add_on_review.h"

#include <cstring>

namespace ocr::barcode {

std::uint32_t PlainScore(int decoder) {
    constexpr std::uint32_t kPlain[kBarcodeRunDecoderCount] = {0, 59, 43, 33, 0, 0, 0, 0, 0, 0};
    return decoder >= 0 && decoder < kBarcodeRunDecoderCount ? kPlain[decoder] : 0;
}

int PlainModules(int decoder) {
    constexpr int kModules[kBarcodeRunDecoderCount] = {0, 95, 67, 51, 0, 0, 0, 0, 0, 0};
    return decoder >= 0 && decoder < kBarcodeRunDecoderCount ? kModules[decoder] : 0;
}

void UnreadAddOns::Add(int decoder, const UnreadAddOn& note) {
    if (!note.plainScore || Has(decoder, note.text) || count_ == kMost) return;
    entries_[count_++] = {decoder, note};
}

bool UnreadAddOns::Has(int decoder, const char* text) const {
    for (int i = 0; i < count_; ++i)
        if (entries_[i].decoder == decoder && std::strcmp(entries_[i].note.text, text) == 0) return true;
    return false;
}

void TakeRowRead(const CandidateSlot& read, const char* plain, AddOnFindings* findings) {
    const size_t length = std::strlen(plain);
    if (!read.score || std::strncmp(read.text, plain, length) != 0 || read.text[length] == 0) return;
    if (!findings->withAddOn.score)
        findings->withAddOn = read;
    else if (std::strcmp(findings->withAddOn.text, read.text) != 0)
        findings->disagree = true;
}

bool SettleAddOn(CandidateTable& table, int d, const char* plainText, const AddOnFindings& findings) {
    if (!findings.withAddOn.score && !findings.unread && !findings.disagree) return false;
    const bool refuse = findings.disagree || !findings.withAddOn.score;
    char plain[kBarcodeResultSize];
    std::memcpy(plain, plainText, kBarcodeResultSize);
    for (auto& pass : table.pass) {
        CandidateSlot& slot = pass[d];
        if (!slot.score || slot.score != PlainScore(d)) continue;
        if (refuse)
            slot = CandidateSlot{};
        else if (std::strcmp(slot.text, plain) == 0)
            slot = findings.withAddOn;
    }
    return true;
}

bool RefuseDisagreeingPasses(CandidateTable& table, int d) {
    auto begins = [](const char* a, const char* b) { return std::strncmp(a, b, std::strlen(a)) == 0; };
    for (int i = 0; i < 3; ++i)
        for (int j = i + 1; j < 3; ++j) {
            const CandidateSlot& a = table.pass[i][d];
            const CandidateSlot& b = table.pass[j][d];
            if (!a.score || !b.score || begins(a.text, b.text) || begins(b.text, a.text)) continue;
            for (auto& pass : table.pass)
                pass[d] = CandidateSlot{};
            return true;
        }
    return false;
}

}  // namespace ocr::barcode
