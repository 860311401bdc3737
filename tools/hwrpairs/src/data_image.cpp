// Reading the file and writing the lists.
#include "data_image.h"

#include <hwrfeature/feature_work.h>
#include <hwrkernel/data_schema.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace hwrpairs {

namespace {

namespace slot = hwr::layout::slot;

// Words of one list: the pairs and the terminating 0.
constexpr uint32_t kListWords = kListPairs + 1;
static_assert(hwr::tmpl::kConfusableListA + 2 * kListWords == hwr::tmpl::kConfusableListB);

}  // namespace

std::optional<DataImage> DataImage::load(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> raw{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (!in && !in.eof()) {
        *error = "cannot read " + path;
        return std::nullopt;
    }
    DataImage d;
    d.size_ = raw.size();
    d.words_.assign((raw.size() + 3) / 4, 0);
    std::copy(raw.begin(), raw.end(), reinterpret_cast<char*>(d.words_.data()));
    const uint8_t* b = d.bytes();
    if (!hwr::layout::checkDataFile(b, d.size_).empty()) {
        *error = path + " is not a whole recognition data file";
        return std::nullopt;
    }
    auto tableAt = [&](int s) {
        return hwr::layout::kTableArea + hwr::layout::directoryEntry(b, d.size_, s);
    };
    d.table_ = tableAt(slot::kCharTemplateTable);
    // The template table ends where the next table of the file begins.
    size_t tableEnd = d.size_;
    const uint32_t own = hwr::layout::directoryEntry(b, d.size_, slot::kCharTemplateTable);
    for (int s = 0; s < static_cast<int>(hwr::layout::kSlotCount); ++s) {
        const uint32_t at = hwr::layout::directoryEntry(b, d.size_, s);
        if (at > own) tableEnd = std::min<size_t>(tableEnd, hwr::layout::kTableArea + at);
    }
    if (d.table_ + hwr::tmpl::kConfusableListB + 2 * kListWords > tableEnd) {
        *error = path + ": the character template table has no room for the confusable lists";
        return std::nullopt;
    }
    // The template count heads the table of recorded stroke counts; the codes are one word a template.
    const size_t counts = tableAt(slot::kRecordedStrokeCount);
    const uint32_t n = hwr::layout::readLe(b + counts, 4);
    const size_t codes = tableAt(slot::kSeqCode);
    if (codes + 2 * static_cast<size_t>(n) > d.size_) {
        *error = path + ": the template codes run past the file";
        return std::nullopt;
    }
    for (uint32_t i = 0; i < n; ++i)
        d.codes_.push_back(static_cast<uint16_t>(hwr::layout::readLe(b + codes + 2 * i, 2)));
    return d;
}

uint32_t DataImage::defaultType() const {
    return hwr::layout::slotValue(bytes(), size_, slot::kSupportedTypes);
}

uint16_t DataImage::code(int seq) const {
    return seq >= 0 && static_cast<size_t>(seq) < codes_.size() ? codes_[static_cast<size_t>(seq)] : 0;
}

int DataImage::indexInCode(int seq) const {
    const uint16_t c = code(seq);
    if (c == 0) return -1;
    return static_cast<int>(std::count(codes_.begin(), codes_.begin() + seq, c));
}

int DataImage::seqOf(uint16_t c, int index) const {
    for (size_t s = 0; s < codes_.size(); ++s)
        if (codes_[s] == c && index-- == 0) return static_cast<int>(s);
    return -1;
}

void DataImage::setLists(const std::vector<ListEntry>& entries) {
    uint8_t* t = bytes() + table_;
    auto put = [&](uint32_t at, uint16_t v) {
        t[at] = static_cast<uint8_t>(v);
        t[at + 1] = static_cast<uint8_t>(v >> 8);
    };
    for (uint32_t i = 0; i < kListWords; ++i) {
        const bool used = i < entries.size() && i < kListPairs;
        put(hwr::tmpl::kConfusableListA + 2 * i, used ? entries[i].a : 0);
        put(hwr::tmpl::kConfusableListB + 2 * i, used ? entries[i].b : 0);
    }
}

std::vector<ListEntry> DataImage::lists() const {
    const uint8_t* t = bytes() + table_;
    std::vector<ListEntry> out;
    for (uint32_t i = 0; i < kListPairs; ++i) {
        const auto a = static_cast<uint16_t>(hwr::layout::readLe(t + hwr::tmpl::kConfusableListA + 2 * i, 2));
        const auto b = static_cast<uint16_t>(hwr::layout::readLe(t + hwr::tmpl::kConfusableListB + 2 * i, 2));
        if (a == 0 || b == 0) break;
        out.push_back({a, b});
    }
    return out;
}

}  // namespace hwrpairs
