// The Western European word check from the command line: the build started for the sub-language, which
// maps its word list (and root-word list) from the data directory, then every word through the list, the
// inflection rules and the compound splitter. Words are UTF-8, converted to code page 1252.
//
//   ocr lookup --lang 6..15 [--trace] WORD...  prints `WORD lookup inflection compound listed` (0 found,
//                                              listed 1), with --trace a `try FORM RESULT` line a form the
//                                              word check looks up in the word list and a `root FORM RESULT`
//                                              line a form it looks up in the root-word list, in order
// A word list or root-word list that is missing, empty or damaged is named and no word is looked up (exit 1).
#include <iostream>

#include "alphaline/word_list_file.h"
#include "alphaline_we/we_build.h"
#include "second_words_commands.h"
#include "word_list_fault.h"

namespace ocrtool {

namespace {

class PrintingTrace : public alphaline::we::WordLookupTrace {
  public:
    explicit PrintingTrace(int id) : id_(id) {}
    void lookedUp(const char* form, int result, bool root) override {
        std::cout << (root ? "root " : "try ") << utf8Of(form, id_) << " " << result << "\n";
    }

  private:
    int id_;
};

// The list that kept the sub-language's lists from being mapped: the word list unless it maps alone, else
// its root-word list (which takes the word list down with it).
std::string faultyList(std::uint16_t s) {
    langres::MappedSlot probe;
    if (!alphaline::MapWordListFile(&probe, alphaline::we::WordListFileName(s), "NEU10"))
        return alphaline::we::WordListFileName(s);
    probe.unmap();
    const char* roots = alphaline::we::RootListFileName(s);
    return roots ? roots : alphaline::we::WordListFileName(s);
}

}  // namespace

int WesternLookup(const Args& args, std::size_t i, int id) {
    using namespace alphaline::we;
    const bool trace = i < args.size() && args[i] == "--trace";
    if (trace) ++i;
    if (i >= args.size()) return usageError(takes("lookup --lang 6..15 [--trace] WORD..."));
    const std::uint16_t s = static_cast<std::uint16_t>(id - 4);
    AcquireLineRecognizer(static_cast<std::int16_t>(s));
    WesternWordLists& lists = WordLists();
    if (s >= 2 && s <= 11 && !lists.words.mapped()) {
        const std::string name = faultyList(s);
        ReleaseLineRecognizer();
        return RefuseWordList(name);
    }
    PrintingTrace printer(id);
    int failed = 0;
    for (; i < args.size(); ++i) {
        std::string w;
        if (!toPage(args[i], id, &w)) {
            std::cerr << "ocr: " << args[i] << ": not writable in code page 1252\n";
            failed = 1;
            continue;
        }
        std::cout << args[i] << " " << LookupLexiconWord(lists, w.c_str()) << " "
                  << ApplyInflectionRules(lists, s, w.c_str()) << " "
                  << SplitCompoundWord(lists, s, w.c_str()) << " " << CheckWesternWord(lists, s, w.c_str())
                  << "\n";
        if (!trace) continue;
        lists.trace = &printer;
        CheckWesternWord(lists, s, w.c_str());
        lists.trace = nullptr;
    }
    ReleaseLineRecognizer();
    return failed;
}

}  // namespace ocrtool
