// The subcommands of the hwr command-line front. Each takes its arguments (after the subcommand name)
// and streams, and returns the exit code.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace hwrtool {

using Args = std::vector<std::string>;

int run_info(const Args& args, std::ostream& out, std::ostream& err);
int run_dump(const Args& args, std::ostream& out, std::ostream& err);
int run_check_version(const Args& args, std::ostream& out, std::ostream& err);
int run_recognize(const Args& args, std::istream& in, std::ostream& out, std::ostream& err);
// hwr recognize --framework: through the recogniser library (framework_command.cpp).
int run_recognize_framework(const Args& args, std::istream& in, std::ostream& out, std::ostream& err);
int run_dict(const Args& args, std::ostream& out, std::ostream& err);
int run_line(const Args& args, std::istream& in, std::ostream& out, std::ostream& err);
int run_page(const Args& args, std::istream& in, std::ostream& out, std::ostream& err);
int run_online(const Args& args, std::istream& in, std::ostream& out, std::ostream& err);
// Two characters from one ink line, and the ink by lines (split_commands.cpp).
int run_split(const Args& args, std::istream& in, std::ostream& out, std::ostream& err);
int run_reorder(const Args& args, std::istream& in, std::ostream& out, std::ostream& err);
// hwr word: English words and sentences through the English kernel's sentence entry (word_command.cpp).
int run_word(const Args& args, std::istream& in, std::ostream& out, std::ostream& err);
int run_clean(const Args& args, std::istream& in, std::ostream& out, std::ostream& err);
// hwr analyze: the document analysis of pages of ink (analyze_command.cpp).
int run_analyze(const Args& args, std::istream& in, std::ostream& out, std::ostream& err);

// hwr ai, learn, multi and shape: the user's records (user_commands.cpp).
int run_ai(const Args& args, std::istream& in, std::ostream& out, std::ostream& err);
int run_learn(const Args& args, std::istream& in, std::ostream& out, std::ostream& err);
int run_multi(const Args& args, std::istream& in, std::ostream& out, std::ostream& err);
int run_shape(const Args& args, std::istream& in, std::ostream& out, std::ostream& err);
// hwr phrase: phrase dictionary lookups (phrase_command.cpp).
int run_phrase(const Args& args, std::ostream& out, std::ostream& err);

// hwr beautify, beautify-r, boundary and grid: the page beautification entries (beautify_command.cpp).
int run_beautify(const std::string& cmd, const Args& args, std::istream& in, std::ostream& out,
                 std::ostream& err);
// hwr struct: the structure recogniser (struct_command.cpp).
int run_struct(const Args& args, std::istream& in, std::ostream& out, std::ostream& err);

// hwr complete, correct and userdict: the English word lists (words_commands.cpp).
int run_complete(const Args& args, std::ostream& out, std::ostream& err);
int run_correct(const Args& args, std::ostream& out, std::ostream& err);
int run_userdict(const Args& args, std::ostream& out, std::ostream& err);

int run(const Args& argv, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace hwrtool
