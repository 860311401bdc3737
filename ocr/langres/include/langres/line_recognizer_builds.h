// The line recognizer builds A-J as the language resources start and stop them, behind one plain interface:
// the builds live above the language resources (they read its word lists).
#pragma once

#include <cstdint>

#include "langres/u16_string.h"

namespace langres {

enum LineRecognizerBuildId {
    kBuildA,
    kBuildB,
    kBuildC,
    kBuildD,
    kBuildE,
    kBuildF,
    kBuildG,
    kBuildH,
    kBuildI,
    kBuildJ,
    kBuildCount
};

// The builds as the loader starts and stops them, and the word look-ups of three of them. The real set is
// the alphabetic builds' own (alphaline_builds/install.h), handed in by the engine's installer; a test hands
// in its own.
class LineRecognizerBuilds {
  public:
    virtual ~LineRecognizerBuilds() = default;
    // AcquireLineRecognizer of the build; builds without an argument ignore it.
    virtual int acquire(LineRecognizerBuildId build, int argument) const = 0;
    // ReleaseLineRecognizer of the build.
    virtual int release(LineRecognizerBuildId build) const = 0;
    // The wide word lists of builds B, H and J: 0 listed, -2 no list. The word is only read.
    virtual int lookupLexiconWordWideArabic(const U16* word) const = 0;
    virtual int lookupLexiconWordWideThai(const U16* word) const = 0;
    virtual int lookupLexiconWordWideViet(const U16* word) const = 0;
    // The Arabic base-form rules. The word is only read.
    virtual int findArabicPrototypeWord(int languageId, const U16* word, U16* output) const = 0;
};

// The builds in use. Until a set is handed in: starts and stops that do nothing and answer 1, wide look-ups
// that answer -2 (no list) and Arabic base-form rules that find nothing.
const LineRecognizerBuilds& lineRecognizerBuilds();
// Hands in the set to use from now on (kept, not owned); null puts the one that does nothing back.
void useLineRecognizerBuilds(const LineRecognizerBuilds* builds);

}  // namespace langres
