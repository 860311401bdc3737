// A Japanese line for lattice and pass tests: the Chinese tests' page and scripted reader, with the
// Japanese build's context, and readings against a code list scripted apart.
#pragma once

#include <map>
#include <utility>
#include <vector>

#include "lattice_fixture.h"
#include "ocrcjkline/ja_line.h"

namespace ocr::jatest {

using cjktest::Box;
using cjktest::Cand;
using cjktest::LinePage;
using cjktest::Script;

// What a reading against a code list gives, by (left, right) of the cell; and what the last reading saw.
struct InSetScript {
    std::map<std::pair<int, int>, std::vector<Cand>> readings;
    CharBitmapDesc lastDesc{};
    static InSetScript& Get() {
        static InSetScript s;
        return s;
    }
};

inline int JaReader(const CellReadRequest& r, CharCandidates* out) {
    InSetScript& s = InSetScript::Get();
    s.lastDesc = r.desc;
    if (r.codes == nullptr) return Script::Reader(r, out);
    auto it = s.readings.find({r.cellBox.left, r.cellBox.right});
    if (it == s.readings.end()) return 0;
    *out = CharCandidates{};
    for (const Cand& c : it->second) {
        out->codes[out->count] = c.code;
        out->distances[out->count] = c.distance;
        ++out->count;
    }
    return 1;
}

class ScriptedJaReader {
  public:
    ScriptedJaReader() {
        Script::Get().Clear();
        InSetScript::Get() = InSetScript{};
        SetJocrCellReader(&JaReader);
    }
    ~ScriptedJaReader() {
        SetJocrCellReader(nullptr);
        Script::Get().Clear();
    }
};

// A cell reading one code at one distance.
inline void Read(PackedRect box, EngineCharCode code, std::uint16_t distance = 800) {
    Script::Get().Set(box.left, box.right, {{code, distance}});
}

// The context of a Japanese line as JocrRecogLine sets it up.
class JaLattice : public cjktest::BasicLattice<JocrLineContext> {
  public:
    explicit JaLattice(LinePage& page, int readingDirection = 0, int orientation = 0)
        : BasicLattice(page, JaSegCollectPrimitives, &kJocrLatticeBuild, readingDirection, orientation) {
        c_.charsetFlags = 0xD0;
        c_.verticalReading = (readingDirection == 1 || readingDirection == 3) && orientation == 0;
    }
    // Every segment a cell of its own.
    void UseSingles(float charSize) {
        std::vector<std::pair<int, int>> entries;
        for (int k = 0; k < c_.segCount; ++k)
            entries.emplace_back(k, 1);
        UsePath(entries, charSize);
    }
};

}  // namespace ocr::jatest
