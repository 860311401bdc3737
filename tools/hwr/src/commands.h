// The subcommands of the hwr command-line front. Each takes its arguments (after the subcommand name)
// and streams, and returns the exit code.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace hwrtool {

using Args = std::vector<std::string>;

int runInfo(const Args& args, std::ostream& out, std::ostream& err);
int runDump(const Args& args, std::ostream& out, std::ostream& err);
int runCheckVersion(const Args& args, std::ostream& out, std::ostream& err);
int runRecognize(const Args& args, std::istream& in, std::ostream& out, std::ostream& err);
// hwr recognize --framework: through the recogniser library (framework_command.cpp).
int runRecognizeFramework(const Args& args, std::istream& in, std::ostream& out, std::ostream& err);
int runDict(const Args& args, std::ostream& out, std::ostream& err);
int runLine(const Args& args, std::istream& in, std::ostream& out, std::ostream& err);
int runPage(const Args& args, std::istream& in, std::ostream& out, std::ostream& err);
int runOnline(const Args& args, std::istream& in, std::ostream& out, std::ostream& err);
// Two characters from one ink line, and the ink by lines (split_commands.cpp).
int runSplit(const Args& args, std::istream& in, std::ostream& out, std::ostream& err);
int runReorder(const Args& args, std::istream& in, std::ostream& out, std::ostream& err);
// hwr word: English words and sentences through the English kernel's sentence entry (word_command.cpp).
int runWord(const Args& args, std::istream& in, std::ostream& out, std::ostream& err);
int runClean(const Args& args, std::istream& in, std::ostream& out, std::ostream& err);
// hwr analyze: the document analysis of pages of ink (analyze_command.cpp).
int runAnalyze(const Args& args, std::istream& in, std::ostream& out, std::ostream& err);

// hwr ai, learn, multi and shape: the user's records (user_commands.cpp).
int runAi(const Args& args, std::istream& in, std::ostream& out, std::ostream& err);
int runLearn(const Args& args, std::istream& in, std::ostream& out, std::ostream& err);
int runMulti(const Args& args, std::istream& in, std::ostream& out, std::ostream& err);
int runShape(const Args& args, std::istream& in, std::ostream& out, std::ostream& err);
// hwr phrase: phrase dictionary lookups (phrase_command.cpp).
int runPhrase(const Args& args, std::ostream& out, std::ostream& err);

// hwr beautify, beautify-r, boundary and grid: the page beautification entries (beautify_command.cpp).
int runBeautify(const std::string& cmd, const Args& args, std::istream& in, std::ostream& out,
                std::ostream& err);
// hwr struct: the structure recogniser (struct_command.cpp).
int runStruct(const Args& args, std::istream& in, std::ostream& out, std::ostream& err);

// hwr complete, correct and userdict: the English word lists (words_commands.cpp).
int runComplete(const Args& args, std::ostream& out, std::ostream& err);
int runCorrect(const Args& args, std::ostream& out, std::ostream& err);
int runUserdict(const Args& args, std::ostream& out, std::ostream& err);

int run(const Args& argv, std::istream& in, std::ostream& out, std::ostream& err);

// A subcommand's usage error in the form every tool gives: "hwr: WHAT; see hwr --help" on `err`; answers
// the exit status 2.
int usageError(std::ostream& err, const std::string& what);

}  // namespace hwrtool
