// The line recognizer builds A-J as the language resources start and stop them, behind a table of entry
// points. Until the builds themselves are linked the table holds stand-ins that only count starts and stops;
// their wide-word look-ups answer -2 (no list) and the Arabic base-form rules find nothing.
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

struct LineRecognizerBuild {
    int (*acquire)(int argument);  // AcquireLineRecognizer; builds without an argument ignore it
    int (*release)();              // ReleaseLineRecognizer
};

struct LineRecognizerEntries {
    LineRecognizerBuild builds[kBuildCount];
    int (*lookupLexiconWordWideArabic)(const U16* word);  // build B
    int (*lookupLexiconWordWideThai)(const U16* word);    // build H
    int (*lookupLexiconWordWideViet)(const U16* word);    // build J
    // The word is only read.
    int (*findArabicPrototypeWord)(int languageId, const U16* word, U16* output);
};

// The table in use; callers may replace entries (the builds when they land, tests with fakes).
LineRecognizerEntries& lineRecognizerEntries();
// The table of stand-ins.
LineRecognizerEntries standInLineRecognizerEntries();

// Counters of the stand-ins: starts and stops of one build since the last reset.
int standInAcquireCount(LineRecognizerBuildId build);
int standInReleaseCount(LineRecognizerBuildId build);
int standInLastArgument(LineRecognizerBuildId build);
void resetStandInCounters();

}  // namespace langres
