// The learn strings' ink list and its file.
#include "qzrecognizer/learn_ink_list.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "qzrecognizer/point_list.h"
#include "qzrecognizer/user_files.h"

namespace recognizer {

namespace {

bool isGroupEnd(const point_type& p) {
    return p.x == -1 && p.y == 0;
}

}  // namespace

std::string LearnInkList::inkFilePath(const std::string& learnPath) {
    return std::filesystem::path(learnPath).replace_extension("ink").string();
}

void LearnInkList::loadLearnStringShowStroke(const std::string& inkPath) {
    entries_.clear();
    std::ifstream in(inkPath, std::ios::binary);
    if (!in) return;
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                           std::istreambuf_iterator<char>());
    if (in.bad()) return;
    for (std::size_t i = 0; i + 4 <= bytes.size(); i += 4)
        entries_.push_back(point_type{static_cast<std::int16_t>(bytes[i] | (bytes[i + 1] << 8)),
                                      static_cast<std::int16_t>(bytes[i + 2] | (bytes[i + 3] << 8))});
}

bool LearnInkList::saveLearnStringShowStroke(const std::string& inkPath) const {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(entries_.size() * 4);
    for (const point_type& p : entries_) {
        const auto x = static_cast<std::uint16_t>(p.x), y = static_cast<std::uint16_t>(p.y);
        bytes.insert(bytes.end(), {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(x >> 8),
                                   static_cast<std::uint8_t>(y), static_cast<std::uint8_t>(y >> 8)});
    }
    if (bytes.empty()) {
        std::error_code ec;
        std::filesystem::remove(inkPath, ec);
    }
    return writeFileReplacing(inkPath, bytes.data(), bytes.size());
}

std::optional<std::size_t> LearnInkList::getShowStrokesWithIndex(std::int64_t row) const {
    if (row < 0 || entries_.empty()) return std::nullopt;
    if (row == 0) return 0;
    std::int64_t ends = 0;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (!isGroupEnd(entries_[i]) || ++ends < row) continue;
        if (i + 1 >= entries_.size()) return std::nullopt;
        return i + 1;
    }
    return std::nullopt;
}

std::int64_t LearnInkList::getCountWithpPointType(std::size_t start) const {
    std::int64_t n = 0;
    for (std::size_t i = start; i < entries_.size(); ++i) {
        ++n;
        if (isGroupEnd(entries_[i])) break;
    }
    return n;
}

void LearnInkList::appendLearnStringStrokes(const StrokeList& strokes) {
    const std::vector<point_type> list = sentenceFormatList(strokes);
    entries_.insert(entries_.end(), list.begin(), list.end());
}

void LearnInkList::removeLearnStringStrokeWithIndex(std::int64_t row) {
    std::vector<point_type> kept;
    std::int64_t group = 0;
    for (const point_type& p : entries_) {
        if (group != row) kept.push_back(p);
        if (isGroupEnd(p)) ++group;
    }
    entries_ = std::move(kept);
}

}  // namespace recognizer
