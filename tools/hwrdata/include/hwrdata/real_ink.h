// Real handwriting as a template source: characters people wrote on tablets, one JSON object a line with
// "code" (one character), "writer" (a number) and "strokes" ([[[x, y], ...], ...], y down), as the UJI Pen
// Characters samples in data/handwriting are kept. A writer filter picks the writers a use may take, so
// that templates and measurements never share a writer.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "hwrdata/ink.h"
#include "hwrdata/source_char.h"

namespace hwrdata {

struct RealSample {
    char32_t code = 0;
    int writer = 0;
    std::string id;
    IntInk ink;
};

// Which writers are taken: all, a list ("3,11,15") or those of one remainder ("1mod4").
struct WriterFilter {
    std::vector<int> list;      // empty: no list
    int modulus = 0, rest = 0;  // modulus 0: no remainder test
    bool accepts(int writer) const;
    std::string describe() const;
};
std::optional<WriterFilter> parseWriterFilter(const std::string& text, std::string* error);

// Reads the samples of a JSON lines file; false and `error` (with the line number) when a line is not an
// object with a one-character "code", a whole-number "writer" and a non-empty "strokes" array of [x, y]
// points from 0 to 32767. Blank lines are skipped; "id" is kept when given, else the line number.
bool readRealSamples(const std::string& path, std::vector<RealSample>* out, std::string* error);

// The template forms of the samples of the filter's writers whose code is an ASCII letter, digit or
// symbol: each sample one form (source "real ink", form "<id>"), its box fitted into the source box
// with its aspect kept. The samples `leftOutRealForm` names are left out unless `keepLeftOut` is set.
std::vector<SourceChar> realInkForms(const std::vector<RealSample>& samples, const WriterFilter& writers,
                                     bool keepLeftOut = false);

// Whether a sample is one of the real forms the templates leave out: read with the templates of every other
// writer (each writer of the builder's own in turn), it is the first match only of other writers' digits,
// never of its own letter, so in the default type it takes digits from the digit forms.
bool leftOutRealForm(const RealSample& sample);

// The source name of those forms, and whether a form is one of them.
inline constexpr const char* kRealInkSource = "real ink";
bool isRealInk(const SourceChar& c);

}  // namespace hwrdata
