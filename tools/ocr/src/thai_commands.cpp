// The Thai build from the command line: started as the language loader starts it, a line recognised with
// the line driver's sub-language 2, and the word-list lookup on UTF-8 words.
#include "thai_commands.h"

#include "alphaline_thai/thai_build.h"
#include "wide_commands.h"

namespace ocrtool {

namespace {

const WideBuild kThai{&alphaline::thai::AcquireLineRecognizer,
                      &alphaline::thai::ReleaseLineRecognizer,
                      &alphaline::thai::RecognizeTextLine,
                      &alphaline::thai::LookupLexiconWordWide,
                      kThaiLanguage,
                      [] { return alphaline::thai::State().words.slot.mapped(); },
                      "dict_th.dat"};

}  // namespace

int ThaiTextline(const std::string& path, int charset) {
    return WideTextline(path, charset, kThai);
}

int ThaiLookup(const std::vector<std::string>& args, std::size_t first) {
    return WideLookup(args, first, kThai);
}

}  // namespace ocrtool
