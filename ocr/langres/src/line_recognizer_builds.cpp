// The table of line recognizer build entry points and its counting stand-ins.
#include "langres/line_recognizer_builds.h"

#include <string>
#include <utility>
#include <vector>

#include "ocrcore/engine_slots.h"

namespace langres {

namespace {

struct Counters {
    int acquired[kBuildCount] = {};
    int released[kBuildCount] = {};
    int argument[kBuildCount] = {};
};

Counters& counters() {
    static Counters c;
    return c;
}

template <int B>
int acquireStandIn(int argument) {
    ++counters().acquired[B];
    counters().argument[B] = argument;
    return 1;
}

template <int B>
int releaseStandIn() {
    ++counters().released[B];
    return 1;
}

int noWideList(const U16*) {
    return -2;
}
int noArabicRule(int, const U16*, U16*) {
    return 0;
}

template <int... B>
LineRecognizerEntries makeStandIns(std::integer_sequence<int, B...>) {
    return LineRecognizerEntries{{LineRecognizerBuild{&acquireStandIn<B>, &releaseStandIn<B>}...},
                                 &noWideList,
                                 &noWideList,
                                 &noWideList,
                                 &noArabicRule};
}

}  // namespace

LineRecognizerEntries standInLineRecognizerEntries() {
    return makeStandIns(std::make_integer_sequence<int, kBuildCount>{});
}

LineRecognizerEntries& lineRecognizerEntries() {
    static LineRecognizerEntries entries = standInLineRecognizerEntries();
    return entries;
}

int standInAcquireCount(LineRecognizerBuildId build) {
    return counters().acquired[build];
}
int standInReleaseCount(LineRecognizerBuildId build) {
    return counters().released[build];
}
int standInLastArgument(LineRecognizerBuildId build) {
    return counters().argument[build];
}
void resetStandInCounters() {
    counters() = Counters{};
}

namespace {

void checkEntries(std::vector<std::string>* standIns) {
    const LineRecognizerEntries& e = lineRecognizerEntries();
    const LineRecognizerEntries s = standInLineRecognizerEntries();
    for (int b = 0; b < kBuildCount; ++b) {
        if (e.builds[b].acquire == s.builds[b].acquire || e.builds[b].release == s.builds[b].release)
            standIns->push_back(std::string("LineRecognizerEntries.builds[") + static_cast<char>('A' + b) +
                                "]");
    }
    if (e.lookupLexiconWordWideArabic == s.lookupLexiconWordWideArabic)
        standIns->push_back("LineRecognizerEntries.lookupLexiconWordWideArabic");
    if (e.lookupLexiconWordWideThai == s.lookupLexiconWordWideThai)
        standIns->push_back("LineRecognizerEntries.lookupLexiconWordWideThai");
    if (e.lookupLexiconWordWideViet == s.lookupLexiconWordWideViet)
        standIns->push_back("LineRecognizerEntries.lookupLexiconWordWideViet");
    if (e.findArabicPrototypeWord == s.findArabicPrototypeWord)
        standIns->push_back("LineRecognizerEntries.findArabicPrototypeWord");
}

[[maybe_unused]] const bool kEntriesChecked = ocr::OcrRegisterSlotCheck(checkEntries);

}  // namespace

}  // namespace langres
