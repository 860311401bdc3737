// Reading the words of a 16-bit list from stdin.
#include "wide_wordlist_command.h"

#include <iostream>

#include "list_writers.h"
#include "ocrlangdata/iconv_codec.h"

namespace ocrlangdata {

int wideWordlistCommand(const WideWordlistForm& form, const std::string& out) {
    std::vector<std::u16string> words;
    std::string line;
    int number = 0, rejected = 0;
    while (std::getline(std::cin, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::u16string word = form.listWord(utf8ToUtf32(line));
        if (word.empty()) {
            std::cerr << "ocrlangdata: line " << number << ": cannot write \"" << line << "\" (" << form.rule
                      << ")\n";
            ++rejected;
            continue;
        }
        words.push_back(std::move(word));
    }
    if (!writeFile(out + "/" + form.file, form.list(words))) {
        std::cerr << "ocrlangdata: cannot write " << out << "/" << form.file << "\n";
        return 1;
    }
    return rejected ? 1 : 0;
}

}  // namespace ocrlangdata
