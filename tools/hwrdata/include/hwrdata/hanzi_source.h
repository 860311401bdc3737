// Reader of the CJK stroke medians of the hanzi-writer-data package: one JSON file per character whose
// "medians" member holds each stroke's centre line in a 1024-unit box with y growing upwards.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "hwrdata/source_char.h"

namespace hwrdata {

// Where the package is installed: $HWR_HANZI_DIR, else the folder given at build time.
std::string defaultHanziDirectory();

// Converts one file's medians to source strokes (y down). nullopt and `error` for a malformed file.
std::optional<Strokes> parseHanziMedians(const std::string& jsonText, std::string* error);

class HanziSource {
  public:
    // Lists the characters of the package folder; nullopt and `error` when it holds none.
    static std::optional<HanziSource> open(const std::string& dir, std::string* error);

    // Code points with a file, ascending.
    const std::vector<char32_t>& characters() const { return characters_; }
    bool has(char32_t cp) const;
    // The character's strokes; nullopt and `error` when its file is missing or malformed.
    std::optional<SourceChar> load(char32_t cp, std::string* error) const;

  private:
    std::string dir_;
    std::vector<char32_t> characters_;
};

}  // namespace hwrdata
