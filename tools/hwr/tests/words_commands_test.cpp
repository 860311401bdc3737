// hwr complete, correct, userdict and dict --list over a fixture data file carrying a small dictionary:
// the printed word lists, the user dictionary file's life (created, counted, aged, written only when
// changed, refused when foreign) and the option errors.
#include <dicteng/dict_table.h>
#include <gtest/gtest.h>
#include <hwrfixture/fixture_writer.h>
#include <hwrkernel/data_layout.h>
#include <testsupport/temp_dir.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>

#include "../src/commands.h"

namespace {

struct ToolRun {
    int code;
    std::string out, err;
    std::vector<nlohmann::json> lines() const {
        std::vector<nlohmann::json> v;
        std::istringstream o(out);
        for (std::string l; std::getline(o, l);)
            v.push_back(nlohmann::json::parse(l));
        return v;
    }
};

ToolRun run(const hwrtool::Args& args) {
    std::istringstream in;
    std::ostringstream out, err;
    const int code = hwrtool::run(args, in, out, err);
    return {code, out.str(), err.str()};
}

std::vector<uint8_t> read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
void write(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class WordsCommandsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        // By length, then alphabetically ignoring case, as the table keeps them.
        const std::vector<dicteng::DictWord> words = {
            {"tan", dicteng::kNoun, 2},   {"ten", dicteng::kNoun, 5},   {"the", dicteng::kPlain, 1},
            {"then", dicteng::kPlain, 3}, {"they", dicteng::kPlain, 4}, {"Thames", dicteng::kNoun, 0}};
        const std::vector<uint8_t> table = dicteng::writeDictTable(words, &error);
        ASSERT_FALSE(table.empty()) << "dictionary table: " << error;
        std::vector<uint8_t> data = hwr::fixture::build_data_file();
        const auto offset = static_cast<uint32_t>(data.size() - hwr::layout::kTableArea);
        data.insert(data.end(), table.begin(), table.end());
        std::memcpy(data.data() + hwr::layout::kDirectoryOffset + 4 * hwr::layout::slot::kDictEng, &offset,
                    4);
        write(data_, data);
    }
    testsupport::TempDir dir_;
    std::string data_ = (dir_ / "data.bin").string(), user_ = (dir_ / "user.dict").string();
};

TEST_F(WordsCommandsTest, CompletionAndCorrectionLists) {
    ToolRun r = run({"complete", "th", "Th", "--data", data_, "--max", "3"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out,
              "{\"input\":\"th\",\"words\":[\"Thames\",\"the\",\"then\"]}\n"
              "{\"input\":\"Th\",\"words\":[\"Thames\",\"The\",\"Then\"]}\n");
    r = run({"correct", "teh", "--data", data_, "--max", "5"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "{\"input\":\"teh\",\"words\":[\"teh\",\"ten\",\"tan\"]}\n");
    r = run({"correct", "the", "--data", data_, "--max", "0", "--completions", "5"});
    EXPECT_EQ(r.lines()[0]["words"], nlohmann::json({"the", "then", "they"}));
}

TEST_F(WordsCommandsTest, UserDictionaryFileLife) {
    ToolRun r = run({"userdict", user_, "add", "Qzxv", "qzxv", "ten", "q", "--data", data_});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out,
              "{\"result\":1,\"word\":\"Qzxv\"}\n{\"result\":1,\"word\":\"qzxv\"}\n"
              "{\"result\":1,\"word\":\"ten\"}\n{\"result\":0,\"word\":\"q\"}\n");
    ASSERT_EQ(std::filesystem::file_size(user_), 65536u);
    // The user's words are the user's alone: read and written by the owner only, whatever the umask.
    EXPECT_EQ(std::filesystem::status(user_).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    r = run({"userdict", user_, "list", "--data", data_});
    EXPECT_EQ(r.out, "{\"count\":2,\"word\":\"qzxv\"}\n");
    // The user dictionary's words complete a prefix.
    r = run({"complete", "qz", "--data", data_, "--userdict", user_});
    EXPECT_EQ(r.lines()[0]["words"], nlohmann::json({"qzxv"}));
    // Listing changes nothing; aging twice empties the dictionary.
    const auto before = std::filesystem::last_write_time(user_);
    const std::vector<uint8_t> bytes = read(user_);
    run({"userdict", user_, "list", "--data", data_});
    EXPECT_EQ(read(user_), bytes);
    EXPECT_EQ(std::filesystem::last_write_time(user_), before);
    EXPECT_EQ(run({"userdict", user_, "age", "--data", data_}).out, "{\"count\":1,\"word\":\"qzxv\"}\n");
    EXPECT_EQ(run({"userdict", user_, "age", "--data", data_}).out, "");
}

TEST_F(WordsCommandsTest, ForeignFilesAreLeftAsTheyAre) {
    struct Case {
        std::vector<uint8_t> bytes;
        const char* why;
    };
    std::vector<uint8_t> broken(65536, 0);
    std::memcpy(broken.data(), "PD_ENG\0\0", 8);
    broken[12] = 7;  // a table size that disagrees with its offsets
    const Case cases[] = {{std::vector<uint8_t>(100, 0), "holds 100 bytes"},
                          {std::vector<uint8_t>(65536, 'x'), "no sound user dictionary"},
                          {broken, "no sound user dictionary"}};
    for (const Case& c : cases) {
        write(user_, c.bytes);
        const ToolRun r = run({"userdict", user_, "add", "qzxv", "--data", data_});
        EXPECT_EQ(r.code, 1);
        EXPECT_NE(r.err.find(c.why), std::string::npos) << r.err;
        EXPECT_EQ(read(user_), c.bytes);
        EXPECT_EQ(run({"complete", "qz", "--data", data_, "--userdict", user_}).code, 1);
    }
}

TEST_F(WordsCommandsTest, DictionaryListAndOptionErrors) {
    ToolRun r = run({"dict", "--data", data_, "--list"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "tan\nten\nThames\nthe\nthen\nthey\n");
    for (const hwrtool::Args& args :
         std::vector<hwrtool::Args>{{"complete", "--data", data_},
                                    {"complete", "th"},
                                    {"complete", "th", "--data", data_, "--max", "x"},
                                    {"correct", "teh", "--data", data_, "--completions"},
                                    {"userdict", user_, "prune", "--data", data_},
                                    {"userdict", user_, "add", "--data", data_},
                                    {"dict", "--list", "cat"},
                                    {"word", "--data", data_, "--single", "--autolearn", "5:a"},
                                    {"word", "--data", data_, "--single", "--autolearn", "1:"},
                                    {"word", "--data", data_, "--autolearn", "1:a"},
                                    {"word", "--data", data_, "--single", "--line"}})
        EXPECT_EQ(run(args).code, 2) << args[0] << " " << args.back();
}

// Each ink line is a sentence of the plain kernel's sentence path; bad lines report their error.
TEST_F(WordsCommandsTest, SentenceLines) {
    nlohmann::json strokes = nlohmann::json::array();
    for (int x : {100, 140, 600, 640}) {
        nlohmann::json s = nlohmann::json::array();
        for (int k = 0; k <= 25; ++k)
            s.push_back({x, 100 + 8 * k});
        strokes.push_back(s);
    }
    std::istringstream in(nlohmann::json{{"strokes", strokes}}.dump() + "\n{\"strokes\": 3}\n");
    std::ostringstream out, err;
    EXPECT_EQ(hwrtool::run({"word", "--line", "--data", data_}, in, out, err), 1);
    std::istringstream lines(out.str());
    std::string first, second;
    ASSERT_TRUE(std::getline(lines, first));
    ASSERT_TRUE(std::getline(lines, second));
    const nlohmann::json j = nlohmann::json::parse(first);
    ASSERT_TRUE(j.contains("text")) << first;
    EXPECT_NE(j["text"].get<std::string>().find(' '), std::string::npos) << first;  // two words
    EXPECT_TRUE(nlohmann::json::parse(second).contains("error"));
}

}  // namespace
