// hwr dict over the generated dictionary table, over a data file that carries a table, and its errors.
#include <dicteng/dict_table.h>
#include <gtest/gtest.h>
#include <hwrfixture/fixture_writer.h>
#include <hwrkernel/data_layout.h>
#include <testsupport/temp_dir.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "../src/commands.h"

namespace {

// Runs the command in-process through hwrtool::run and checks its exit code and captured text.
// With no options the lookup uses the generated table; --table and --data point it at files the
// tests first write into a temporary folder. The three words of smallTable serve once as a table
// file and once appended to the fixture's data file, so the expected output lines can be spelled
// out in full.
struct DictRun {
    int code;
    std::string out, err;
};

DictRun runDict(const hwrtool::Args& args) {
    std::istringstream in;
    std::ostringstream out, err;
    const int code = hwrtool::run(args, in, out, err);
    return {code, out.str(), err.str()};
}

// The stream is a temporary that closes at the end of its statement, so the bytes are on disk
// before the path reaches the command.
std::string writeDictFile(const testsupport::TempDir& dir, const std::string& name,
                          const std::vector<uint8_t>& bytes) {
    const std::string path = (dir / name).string();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
}

// The number in each entry comes back as attr, also through an inflected form: cats prints 10,
// Cities 20 and happy 35.
std::vector<uint8_t> smallTable() {
    std::string error;
    std::vector<uint8_t> t = dicteng::writeDictTable(
        {{"cat", dicteng::kNoun, 10}, {"city", dicteng::kNoun, 20}, {"happy", dicteng::kAdjective, 35}},
        &error);
    EXPECT_FALSE(t.empty()) << error;
    return t;
}

TEST(HwrDict, OneLinePerWordFromTheGeneratedTable) {
    const DictRun r =
        runDict({"dict", "cat", "Cat", "CAT", "cities", "wolves", "stopped", "happiest", "qzxv"});
    ASSERT_EQ(r.code, 0) << r.err;
    std::istringstream lines(r.out);
    std::vector<std::string> word, exact, base;
    for (std::string l; std::getline(lines, l);) {
        std::istringstream f(l);
        std::string w, e, b, a;
        f >> w >> e >> b >> a;
        word.push_back(w);
        exact.push_back(e);
        base.push_back(b);
        EXPECT_EQ(a.rfind("attr=", 0), 0u) << l;
    }
    // Stops here on a wrong count, since the checks below index up to 7.
    ASSERT_EQ(word.size(), 8u);
    EXPECT_EQ(exact[0], "word=0");
    for (int i = 1; i < 3; ++i) {
        EXPECT_EQ(exact[i], exact[0]);
        EXPECT_EQ(base[i], base[0]);
    }
    // Inflected forms are checked by their base result alone; their word result is left open.
    for (int i = 3; i < 7; ++i)
        EXPECT_EQ(base[i], "base=0") << word[i];
    EXPECT_NE(exact[7], "word=0");
    EXPECT_NE(base[7], "base=0");
}

TEST(HwrDict, TableFileAndDataFile) {
    testsupport::TempDir dir;
    const std::vector<uint8_t> table = smallTable();
    DictRun r = runDict({"dict", "--table", writeDictFile(dir, "dict.bin", table), "Cities", "happy"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "Cities word=-2 base=0 attr=20\nhappy word=0 base=-1 attr=35\n");

    std::vector<uint8_t> data = hwr::fixture::build_data_file();
    // Taken before the insert, while the size is still the place where the table will start. The
    // slot counts from kTableArea: a table at byte 1000 with the area at 200 would be stored as
    // 800.
    const auto offset = static_cast<uint32_t>(data.size() - hwr::layout::kTableArea);
    data.insert(data.end(), table.begin(), table.end());
    std::memcpy(data.data() + hwr::layout::kDirectoryOffset + 4 * hwr::layout::slot::kDictEng, &offset, 4);
    r = runDict({"dict", "--data", writeDictFile(dir, "data.bin", data), "cats"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "cats word=2 base=0 attr=10\n");
}

TEST(HwrDict, Errors) {
    testsupport::TempDir dir;
    EXPECT_EQ(runDict({"dict"}).code, 2);
    EXPECT_EQ(runDict({"dict", "--bogus", "cat"}).code, 2);
    std::vector<uint8_t> table = smallTable();
    table.resize(table.size() - 1);  // the length word now claims more than the file
    DictRun r = runDict({"dict", "--table", writeDictFile(dir, "short.bin", table), "cat"});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("no dictionary table"), std::string::npos);
    // The fixture's data file as built has no English dictionary, so the file loads but the lookup
    // is refused with 1; bad usage gives 2.
    r = runDict(
        {"dict", "--data", writeDictFile(dir, "fixture.bin", hwr::fixture::build_data_file()), "cat"});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("no usable English dictionary"), std::string::npos);
    EXPECT_EQ(runDict({"dict", "--table", (dir / "missing.bin").string(), "cat"}).code, 1);
}

}  // namespace
