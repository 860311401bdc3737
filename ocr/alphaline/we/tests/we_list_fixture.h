// Western European word lists written by the data tool into a temporary data directory, mapped as the
// build maps them, and a trace that records every form looked up.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "alphaline_we/we_words.h"
#include "data_tool_list.h"
#include "langres/data_directory.h"

namespace alphaline::we {

// Writes UTF-8 `words` as the list `name` (a word list or a root-word list) with `ocrlangdata wordlist`.
inline bool writeList(const std::filesystem::path& dir, const std::string& name,
                      const std::vector<std::string>& words) {
    return alphaline::testing::WriteListWithDataTool(dir, name, words);
}

// The forms looked up, in order; root-word lookups carry "root:" in front.
class RecordingTrace : public WordLookupTrace {
  public:
    void lookedUp(const char* form, int result, bool root) override {
        forms.push_back(std::string(root ? "root:" : "") + form);
        results.push_back(result);
    }
    std::vector<std::string> forms;
    std::vector<int> results;
};

// UTF-8 text of the lower half of Latin-1 as code-page-1252 bytes (the test tables' letters are all there).
inline std::string cp1252(const std::string& utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        if (b < 0x80 || i + 1 >= utf8.size()) {
            out += static_cast<char>(b);
            continue;
        }
        out += static_cast<char>(((b & 0x1F) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3F));
    }
    return out;
}
inline std::vector<std::string> cp1252(const std::vector<std::string>& utf8) {
    std::vector<std::string> out;
    for (const auto& s : utf8)
        out.push_back(cp1252(s));
    return out;
}

class WesternLists : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("alphaline_we_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
        langres::OcrSetDataDirectory(dir_.c_str());
    }
    void TearDown() override {
        UnmapWesternLexicon(&lists_);
        std::filesystem::remove_all(dir_);
    }
    // Writes the lists of `subLanguage` (the root-word list when it has one) and maps them.
    void use(std::uint16_t subLanguage, const std::vector<std::string>& words,
             const std::vector<std::string>& roots = {"zzzz"}) {
        ASSERT_TRUE(writeList(dir_, WordListFileName(subLanguage), words));
        if (RootListFileName(subLanguage)) {
            ASSERT_TRUE(writeList(dir_, RootListFileName(subLanguage), roots));
        }
        UnmapWesternLexicon(&lists_);
        lists_ = WesternWordLists{};
        ASSERT_EQ(MapWesternLexicon(&lists_, subLanguage), 1);
    }
    // The code-page-1252 forms that `CheckWesternWord` looks up for the UTF-8 `word`, in order.
    std::vector<std::string> traceOf(std::uint16_t subLanguage, const std::string& word, int* accepted,
                                     RecordingTrace* trace = nullptr) {
        RecordingTrace own;
        if (!trace) trace = &own;
        lists_.trace = trace;
        *accepted = CheckWesternWord(lists_, subLanguage, cp1252(word).c_str());
        lists_.trace = nullptr;
        return trace->forms;
    }

    std::filesystem::path dir_;
    WesternWordLists lists_;
};

}  // namespace alphaline::we
