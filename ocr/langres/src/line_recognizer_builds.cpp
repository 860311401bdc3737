// The table of line recognizer build entry points and its counting stand-ins.
#include "langres/line_recognizer_builds.h"

#include <utility>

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

}  // namespace langres
