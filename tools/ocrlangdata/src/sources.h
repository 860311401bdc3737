// Readers of the open sources the language data is made from: hunspell dictionaries (stems with their
// flags, and the forms that unmunch expands), the Rime phrase table, libchewing's phrases, the MeCab
// dictionary's base forms, and plain lists (one entry a line) for the fixtures and the committed Korean
// grammar list.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace ocrlangdata {

struct Stem {
    std::u32string word;
    std::string flags;
};

// The stems of a .dic file, decoded from the encoding its .aff file names.
std::vector<Stem> readHunspellStems(const std::string& dic, const std::string& aff);
// Hands every form that `unmunch` makes of the dictionary to `visit` (none when the program fails).
void unmunchForms(const std::string& dic, const std::string& aff,
                  const std::function<void(const std::u32string&)>& visit);
// As unmunchForms, with the dictionary entry each form was made from: unmunch writes an entry's own word
// before its forms, so a line that spells one of the next few entries starts that entry's forms.
void unmunchFormsOfStems(
    const std::string& dic, const std::string& aff,
    const std::function<void(const std::u32string& stem, const std::u32string& form)>& visit);
// The text of a .aff file without its prefix rules (the PFX lines), so that unmunch makes suffixed forms
// only.
std::string affixesWithoutPrefixes(const std::string& aff);
// The words of the libdatrie trie DIR/NAME.tri, as `trietool` lists them (none when it fails).
std::vector<std::u32string> trieWords(const std::string& dir, const std::string& name);
// Conjoining jamo composed into Hangul syllables.
std::u32string composeHangul(const std::u32string& s);
// The phrases (first field) of a Rime dictionary.
std::vector<std::u32string> rimePhrases(const std::string& path);
// The phrases of libchewing's dictionary.dat: UTF-8 strings one after the other, each ended by a 0 byte.
std::vector<std::u32string> chewingPhrases(const std::string& path);
// Base forms (the eleventh field) of every entry of the MeCab dictionary's CSV files under `dir`, but for
// the proper nouns spelt in kana alone: such names (きよ, きよせ) are rare in text and spell common kana
// misread (できませ read できよせ).
std::vector<std::u32string> mecabBaseForms(const std::string& dir);
// Runs opencc with `config` over the lines.
std::vector<std::u32string> openccConvert(const std::vector<std::u32string>& lines,
                                          const std::string& config);
// The words of a plain UTF-8 text (dasher-data's training texts): each run of letters one word, in the
// text's order; none when the file cannot be read.
std::vector<std::u32string> textWords(const std::string& path);
// One entry a line; a tab ends the entry (the rest is returned in `extra` when given); '#' starts a comment.
std::vector<std::u32string> readPlainList(const std::string& path, std::vector<std::string>* extra = nullptr);

// Output of a program run without a shell; false when it cannot be started.
bool runProgram(const std::vector<std::string>& argv, std::string& output);
std::string readWholeFile(const std::string& path);
// A .dic or .aff file's text in UTF-8, decoded from the encoding its .aff file names.
std::string readHunspellText(const std::string& path, const std::string& aff);

}  // namespace ocrlangdata
