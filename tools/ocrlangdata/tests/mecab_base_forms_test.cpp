// The Japanese phrase list's words from the MeCab dictionary's CSV files: base forms, without the proper
// nouns spelt in kana alone.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <string>

#include "ocrlangdata/iconv_codec.h"
#include "sources.h"

namespace {

class MecabDictionary : public ::testing::Test {
  protected:
    void SetUp() override {
        char name[] = "/tmp/mecab-forms-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        dir_ = name;
    }
    void TearDown() override { std::system(("rm -rf " + dir_).c_str()); }

    // Writes the UTF-8 lines as the dictionary stores them, in EUC-JP.
    void write(const std::string& file, const std::string& utf8) {
        std::string euc;
        ocrlangdata::IconvCodec c("EUC-JP", "UTF-8");
        ASSERT_TRUE(c.convert(utf8, euc));
        std::ofstream(dir_ + "/" + file, std::ios::binary) << euc;
    }
    std::set<std::string> forms() const {
        std::set<std::string> out;
        for (const auto& f : ocrlangdata::mecabBaseForms(dir_))
            out.insert(ocrlangdata::utf32ToUtf8(f));
        return out;
    }

    std::string dir_;
};

TEST_F(MecabDictionary, KanaNamesAreLeftOutAndOtherWordsKept) {
    write("Noun.proper.csv",
          "きよせ,1288,1288,8030,名詞,固有名詞,一般,*,*,*,きよせ,キヨセ,キヨセ\n"
          "清瀬,1288,1288,8030,名詞,固有名詞,一般,*,*,*,清瀬,キヨセ,キヨセ\n");
    write("Noun.name.csv",
          "きよ,1291,1291,9450,名詞,固有名詞,人名,名,*,*,きよ,キヨ,キヨ\n"
          "ジョン,1291,1291,9450,名詞,固有名詞,人名,名,*,*,ジョン,ジョン,ジョン\n");
    write("Noun.place.csv", "みやぎ,1293,1293,9000,名詞,固有名詞,地域,一般,*,*,みやぎ,ミヤギ,ミヤギ\n");
    write("Noun.org.csv", "ソニー,1292,1292,9000,名詞,固有名詞,組織,*,*,*,ソニー,ソニー,ソニー\n");
    // A common noun and a verb's inflected entry spelt in kana stay, under their base forms.
    write("Noun.csv", "よせ,1285,1285,7302,名詞,一般,*,*,*,*,よせ,ヨセ,ヨセ\n");
    write("Verb.csv", "でき,625,625,6000,動詞,自立,*,*,一段,連用形,できる,デキ,デキ\n");
    EXPECT_EQ(forms(), (std::set<std::string>{"清瀬", "よせ", "できる"}));
}

}  // namespace
