// The words of a plain text (dasher-data's training texts): runs of letters, in the text's order.
#include <gtest/gtest.h>

#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "ocrlangdata/iconv_codec.h"
#include "sources.h"

namespace {

// Passes the text through a temporary file because textWords takes a path, and returns its words
// as UTF-8 in the order given.
std::vector<std::string> wordsOf(const std::string& text) {
    std::setlocale(LC_ALL, "C.UTF-8");
    // A writable array, since mkstemp replaces the X's in place with the name used below.
    char name[] = "/tmp/text-words-XXXXXX";
    const int fd = mkstemp(name);
    EXPECT_GE(fd, 0);
    close(fd);
    // The unnamed stream is destroyed at the end of this statement, so the text is flushed before
    // textWords opens the file.
    std::ofstream(name, std::ios::binary) << text;
    std::vector<std::string> out;
    for (const std::u32string& w : ocrlangdata::textWords(name))
        out.push_back(ocrlangdata::utf32ToUtf8(w));
    std::remove(name);
    return out;
}

TEST(TextWords, RunsOfLettersAreWordsWhateverStandsBetween) {
    // The hyphen splits one compound into two words, the digit 2 yields none, and single letters
    // such as О and x count.
    EXPECT_EQ(wordsOf("Бесконечное уравнение, О программном-обеспечении.\n«Ёлка» 2 раза;x"),
              (std::vector<std::string>{"Бесконечное", "уравнение", "О", "программном", "обеспечении", "Ёлка",
                                        "раза", "x"}));
    EXPECT_TRUE(wordsOf("").empty());
    // A path that cannot be opened gives an empty list, just as an empty text does.
    EXPECT_TRUE(ocrlangdata::textWords("/nonexistent/text-words").empty());
}

}  // namespace
