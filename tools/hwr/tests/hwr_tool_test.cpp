// The hwr front run in process: info, check-version, dump and recognize over the fixture.
#include <gtest/gtest.h>
#include <hwrfixture/fixture_writer.h>
#include <hwrkernel/data_layout.h>
#include <testsupport/temp_dir.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "../src/commands.h"

namespace {

struct ToolRun {
    int code;
    std::string out, err;
};

ToolRun run(const hwrtool::Args& args, const std::string& input = "") {
    std::istringstream in(input);
    std::ostringstream out, err;
    const int code = hwrtool::run(args, in, out, err);
    return {code, out.str(), err.str()};
}

std::string write(const testsupport::TempDir& dir, const std::string& name,
                  const std::vector<uint8_t>& bytes) {
    const std::string path = (dir / name).string();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
}

std::string inkLine(const std::vector<point_type>& page) {
    nlohmann::json strokes = nlohmann::json::array(), stroke = nlohmann::json::array();
    for (const auto& p : page) {
        if (p.x < 0) {
            if (!stroke.empty()) strokes.push_back(stroke);
            stroke = nlohmann::json::array();
            continue;
        }
        stroke.push_back({p.x, p.y});
    }
    return nlohmann::json{{"strokes", strokes}}.dump();
}

TEST(HwrTool, InfoPrintsBothWorkMemorySizes) {
    const ToolRun r = run({"info"});
    EXPECT_EQ(r.code, 0);
    EXPECT_NE(r.out.find("599786"), std::string::npos);
    EXPECT_NE(r.out.find("599986"), std::string::npos);
}

TEST(HwrTool, CheckVersionOfAHandMadeFile) {
    testsupport::TempDir dir;
    std::vector<uint8_t> f(hwr::layout::kTableArea + 4, 0);
    f[0] = 1;
    f[4] = 2;
    f[hwr::layout::kTableArea] = 8;  // slot 157 (offset 0) points at the value 8
    const ToolRun r = run({"check-version", write(dir, "hand.bin", f)});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("Jul 30 2015"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("0xFFFFFFFC"), std::string::npos) << r.out;
    EXPECT_NE(run({"check-version", (dir / "missing.bin").string()}).code, 0);
}

TEST(HwrTool, DumpListsSlotsAndFailsOnADamagedFile) {
    testsupport::TempDir dir;
    std::vector<uint8_t> f = hwr::fixture::build_data_file();
    ToolRun r = run({"dump", write(dir, "good.bin", f)});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("slot 161"), std::string::npos);
    EXPECT_NE(r.out.find("slot 255"), std::string::npos);
    const uint32_t past = static_cast<uint32_t>(f.size());
    std::memcpy(f.data() + hwr::layout::kDirectoryOffset + 4 * 88, &past, 4);
    r = run({"dump", write(dir, "bad.bin", f)});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.out.find("OUTSIDE"), std::string::npos);
    EXPECT_NE(r.err.find("damaged"), std::string::npos);
    EXPECT_EQ(run({"dump", write(dir, "short.bin", {1, 2, 3})}).code, 1);
}

// A slot whose table or value is cut from the file is reported by the name the schema gives it; a slot no
// build reads leaves the file whole.
TEST(HwrTool, DumpNamesEverySlotCutFromTheFile) {
    testsupport::TempDir dir;
    const std::vector<uint8_t> fixture = hwr::fixture::build_data_file();
    const uint32_t past = static_cast<uint32_t>(fixture.size());
    const struct {
        std::vector<int> slots;
        std::vector<std::string> reported;
    } cases[] = {
        {{88}, {"slot 88 (seqCode) points outside"}},
        {{161}, {"slot 161 (supportedTypes) points outside"}},
        {{8, 200}, {"slot 8 (activeSubTables of the character set, 5)", "slot 200 (Rad2MergeCode)"}},
        {{70}, {}},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> f = fixture;
        for (int s : c.slots)
            std::memcpy(f.data() + hwr::layout::kDirectoryOffset + 4 * s, &past, 4);
        const ToolRun r = run({"dump", write(dir, "cut.bin", f)});
        EXPECT_EQ(r.code, c.reported.empty() ? 0 : 1) << c.slots[0] << ": " << r.err;
        for (const std::string& name : c.reported)
            EXPECT_NE(r.err.find(name), std::string::npos) << r.err;
        if (!c.reported.empty()) {
            EXPECT_NE(r.err.find(std::to_string(c.reported.size()) + " directory slot(s)"), std::string::npos)
                << r.err;
        }
    }
}

TEST(HwrTool, RecognizeTheFixtureInk) {
    testsupport::TempDir dir;
    const std::string data = write(dir, "fixture.bin", hwr::fixture::build_data_file());
    std::string input;
    for (uint16_t code : {uint16_t{0x5341}, uint16_t{'A'}, uint16_t{0x30C8}}) {
        for (const auto& c : hwr::fixture::characters())
            if (c.code == code) input += inkLine(hwr::fixture::page_ink(c)) + "\n";
    }
    const ToolRun r = run({"recognize", "--data", data, "--candidates", "5"}, input);
    EXPECT_EQ(r.code, 0) << r.err;
    std::istringstream lines(r.out);
    std::vector<nlohmann::json> results;
    for (std::string l; std::getline(lines, l);)
        results.push_back(nlohmann::json::parse(l));
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[0]["candidates"][0], "十");
    EXPECT_EQ(results[1]["candidates"][0], "A");
    // A ト written at full size leads with its look-alike 卜, which the final rules offer first.
    EXPECT_EQ(results[2]["candidates"][0], "卜");
    EXPECT_EQ(results[2]["candidates"][1], "ト");
    EXPECT_LE(results[0]["candidates"].size(), 5u);
    // The final rules offer 十 once more, one below the matcher's score.
    EXPECT_EQ(results[0]["scores"][0], 249);
    EXPECT_EQ(results[0]["scores"].size(), results[0]["candidates"].size());
}

// The small and large kana are told apart by the written height against the writing box; without one the
// kernel's writing size follows the resolution, and a kana drawn in a 1000-unit cell reads large.
TEST(HwrTool, TheWritingBoxJudgesSmallKana) {
    testsupport::TempDir dir;
    using S = std::vector<point_type>;
    const hwr::fixture::Character tsu{
        0x3064, 0x4000, {S{{150, 350}, {500, 250}, {850, 350}, {750, 650}, {400, 850}}}};
    std::vector<hwr::fixture::Character> chars{tsu};
    for (const auto& c : hwr::fixture::characters())
        if (c.code == 0x3057 || c.code == 0x5341) chars.push_back(c);
    const std::string data = write(dir, "kana.bin", hwr::fixture::build_data_file(chars));
    const struct {
        const char* what;
        int dy, scale;
        std::vector<std::string> options;
        const char* first;
        const char* second;
    } cases[] = {
        {"small, in the lower half", 450, 40, {"--writing-box", "0,0,1000,1000"}, "っ", "つ"},
        {"small, without a writing box", 450, 40, {}, "つ", "っ"},
        {"full size", 0, 100, {"--writing-box", "0,0,1000,1000"}, "つ", "っ"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        hwrtool::Args args{"recognize", "--data", data, "--type", "C000"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const ToolRun r = run(args, inkLine(hwr::fixture::page_ink(tsu, 0, c.dy, c.scale)) + "\n");
        ASSERT_EQ(r.code, 0) << r.err;
        const auto result = nlohmann::json::parse(r.out);
        ASSERT_GE(result["candidates"].size(), 2u) << r.out;
        EXPECT_EQ(result["candidates"][0], c.first) << r.out;
        EXPECT_EQ(result["candidates"][1], c.second) << r.out;
    }
    const ToolRun bad = run({"recognize", "--data", data, "--writing-box", "0,0,1000"});
    EXPECT_EQ(bad.code, 2);
    EXPECT_NE(bad.err.find("--writing-box needs L,T,R,B"), std::string::npos) << bad.err;
    // The kernel refuses a box of 42 units or less.
    const ToolRun tiny = run({"recognize", "--data", data, "--writing-box", "0,0,42,1000"}, "");
    EXPECT_EQ(tiny.code, 1);
    EXPECT_NE(tiny.err.find("--writing-box failed with status 254"), std::string::npos) << tiny.err;
}

// --explain shows the template records behind a reading with the forms the data file's form table names,
// and says when the ink was cut at the kernel's point list.
TEST(HwrTool, ExplainShowsTheRecordsAndTheirForms) {
    testsupport::TempDir dir;
    const std::string data = write(dir, "fixture.bin", hwr::fixture::build_data_file());
    std::string ten;
    for (const auto& c : hwr::fixture::characters())
        if (c.code == 0x5341) ten = inkLine(hwr::fixture::page_ink(c)) + "\n";
    ASSERT_FALSE(ten.empty());
    // No form table beside the file: the records go without forms, and a note says so.
    ToolRun r = run({"recognize", "--data", data, "--explain"}, ten);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.err.find("no form table"), std::string::npos) << r.err;
    auto line = nlohmann::json::parse(r.out);
    const auto& e = line["explain"];
    EXPECT_EQ(e["set"], "character");
    EXPECT_EQ(e["strokes"], 2);
    EXPECT_EQ(e["inkCut"], false);
    ASSERT_FALSE(e["records"].empty());
    const auto& first = e["records"][0];
    EXPECT_EQ(first["code"], "十");
    EXPECT_FALSE(first.contains("form"));
    for (size_t i = 1; i < e["records"].size(); ++i)
        EXPECT_LE(e["records"][i - 1]["total"].get<int>(), e["records"][i]["total"].get<int>()) << i;
    EXPECT_FALSE(e.contains("features"));
    // With the table, the winning record's template names its form; --features adds the 96 features.
    const int seq = first["seq"];
    std::ofstream(data + ".forms") << "character\t" << seq << "\tU+5341\tcrossed\tdrawn\n";
    r = run({"recognize", "--data", data, "--features"}, ten);
    ASSERT_EQ(r.code, 0) << r.err;
    line = nlohmann::json::parse(r.out);
    EXPECT_EQ(line["explain"]["records"][0]["form"], "crossed");
    EXPECT_EQ(line["explain"]["records"][0]["source"], "drawn");
    EXPECT_EQ(line["explain"]["features"].size(), 96u);
    // Ink past the 998-entry list is cut, and --explain says so.
    nlohmann::json strokes = nlohmann::json::array();
    for (int s = 0; s < 30; ++s) {
        nlohmann::json stroke = nlohmann::json::array();
        for (int i = 0; i < 40; ++i)
            stroke.push_back({100 + 30 * s + (i % 2) * 3, 100 + 5 * i});
        strokes.push_back(stroke);
    }
    r = run({"recognize", "--data", data, "--explain"}, nlohmann::json{{"strokes", strokes}}.dump() + "\n");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(nlohmann::json::parse(r.out)["explain"]["inkCut"], true);
    EXPECT_NE(r.err.find("998-entry point list"), std::string::npos) << r.err;
    // A damaged form table is an error.
    std::ofstream(data + ".forms") << "character\tnot a number\tU+5341\tx\ty\n";
    r = run({"recognize", "--data", data, "--explain"}, ten);
    EXPECT_EQ(r.code, 1);
}

TEST(HwrTool, BadLinesGetAnErrorAndTheRunGoesOn) {
    testsupport::TempDir dir;
    const std::string data = write(dir, "fixture.bin", hwr::fixture::build_data_file());
    const auto& ten = hwr::fixture::characters()[19];
    const std::string good = inkLine(hwr::fixture::page_ink(ten));
    const std::string input =
        "{not json\n" + good + "\n{\"strokes\": []}\n{\"strokes\": [[[5, 40000]]]}\n" + good + "\n";
    const ToolRun r = run({"recognize", "--data", data, "--type", "C6FF", "--box", "1000,1000"}, input);
    EXPECT_EQ(r.code, 1);
    std::istringstream lines(r.out);
    std::vector<nlohmann::json> results;
    for (std::string l; std::getline(lines, l);)
        results.push_back(nlohmann::json::parse(l));
    ASSERT_EQ(results.size(), 5u);
    EXPECT_TRUE(results[0].contains("error"));
    EXPECT_TRUE(results[1].contains("candidates"));
    EXPECT_TRUE(results[2].contains("error"));
    EXPECT_TRUE(results[3].contains("error"));
    EXPECT_TRUE(results[4].contains("candidates"));
    EXPECT_NE(r.err.find("rejected"), std::string::npos);
    EXPECT_EQ(run({"recognize"}).code, 2);
    EXPECT_EQ(run({"recognize", "--data", data, "--type", "zz"}).code, 2);
}

}  // namespace

namespace {

uint32_t slotAt(const std::vector<uint8_t>& f, int s) {
    uint32_t v = 0;
    std::memcpy(&v, f.data() + hwr::layout::kDirectoryOffset + 4 * s, 4);
    return hwr::layout::kTableArea + v;
}

}  // namespace

// The model tables are walked as the kernel reads them: a model, a component or a phrase record that lies
// outside its table makes the file damaged, though every slot still points inside the file.
TEST(HwrTool, DumpWalksTheModelTables) {
    testsupport::TempDir dir;
    hwr::fixture::DataOptions o;
    o.hmm = true;
    o.phrases1 = {{0x4E2D, 0x56FD}, {0x4E2D, 0x6587}};
    o.builtin = {{'7', 0x4E2D, false, {}}};
    const std::vector<uint8_t> good = hwr::fixture::build_data_file(hwr::fixture::characters(), o);
    const ToolRun r = run({"dump", write(dir, "models.bin", good)});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("hmm: "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(" models ("), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("clusters: 8 trajectory and 16 image features"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("built-in records: 1 in group 1, 0 in group 2"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("phrases 1: 237 index entries, 1 first codes, 2 entries"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("phrases 2: none"), std::string::npos) << r.out;

    const struct {
        int slot;
        uint32_t offset;  // bytes into the slot's table
        uint32_t value;
        bool bigEndian;
        const char* reported;
    } cases[] = {
        {hwr::layout::slot::kHmmSeqOffset, 0, 0x7FFFFFF0u, false, "the model of seq 0 lies outside"},
        {hwr::layout::slot::kHmmComponentOffset, 0, 0xFFFFu, false, "component 0 lies outside"},
        {hwr::layout::slot::kPhraseDict1, 4 + 4 * (0x4E2D - 0x4E00 + 191), 0x7FFFFFFFu, true,
         "a phrase entry of dictionary 1 lies outside"},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> f = good;
        const uint32_t at = slotAt(f, c.slot) + c.offset;
        uint32_t v = c.value;
        if (c.bigEndian) v = __builtin_bswap32(v);
        std::memcpy(f.data() + at, &v, c.slot == hwr::layout::slot::kHmmComponentOffset ? 2 : 4);
        const ToolRun bad = run({"dump", write(dir, "bad-models.bin", f)});
        EXPECT_EQ(bad.code, 1) << c.reported;
        EXPECT_NE(bad.err.find(c.reported), std::string::npos) << bad.err;
    }
}

// A data file whose phrase entry lies outside its table (every slot still inside the file) is refused with
// that reason by every command that loads one, before any ink is read; the whole file is taken.
TEST(HwrTool, EveryCommandRefusesADamagedDataFileWithTheReason) {
    testsupport::TempDir dir;
    hwr::fixture::DataOptions o;
    o.phrases1 = {{0x4E2D, 0x56FD}, {0x4E2D, 0x6587}};
    const std::vector<uint8_t> good = hwr::fixture::build_data_file(hwr::fixture::characters(), o);
    std::vector<uint8_t> f = good;
    const uint32_t v = __builtin_bswap32(0x7FFFFFFFu);
    std::memcpy(f.data() + slotAt(f, hwr::layout::slot::kPhraseDict1) + 4 + 4 * (0x4E2D - 0x4E00 + 191), &v,
                4);
    const std::string bad = write(dir, "bad.bin", f), whole = write(dir, "good.bin", good);
    const std::string said =
        "hwr: damaged data file " + bad + ": a phrase entry of dictionary 1 lies outside its table\n";
    const std::string ink = inkLine(hwr::fixture::page_ink(hwr::fixture::characters().front())) + "\n";
    const std::vector<std::vector<std::string>> roads = {{"recognize"},
                                                         {"recognize", "--framework"},
                                                         {"line"},
                                                         {"page"},
                                                         {"online"},
                                                         {"split"},
                                                         {"reorder"},
                                                         {"word"},
                                                         {"word", "--single"},
                                                         {"analyze", "--mode", "1"},
                                                         {"dict", "cat"}};
    for (const auto& road : roads) {
        hwrtool::Args args = road;
        args.insert(args.begin() + (road[0] == "dict" ? 1 : static_cast<long>(road.size())), {"--data", bad});
        const ToolRun r = run(args, ink);
        SCOPED_TRACE(road[0] + (road.size() > 1 ? " " + road[1] : std::string()));
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.err, said);
        EXPECT_EQ(r.out, "");
        // (A sentence would leave the English kernel in sentence mode for the rest of the process.)
        if (road[0] == "word") continue;
        args[std::find(args.begin(), args.end(), bad) - args.begin()] = whole;
        EXPECT_EQ(run(args, ink).err.find("damaged"), std::string::npos);
    }
}

TEST(HwrTool, HelpOnAnySubcommandPrintsTheUsageAndUnknownCommandsHaveOneForm) {
    const ToolRun top = run({"--help"});
    EXPECT_EQ(top.code, 0);
    EXPECT_EQ(top.out.rfind("usage: hwr info | dump DATA", 0), 0u) << top.out;
    EXPECT_NE(top.out.find("hwr userdict FILE add WORD..."), std::string::npos);
    struct Help {
        const char* command;
        const char* begins;
    } helps[] = {
        {"recognize", "usage: hwr recognize --data DATA [--framework]"},
        {"page", "usage: hwr line | page --data DATA"},
        {"dict", "usage: hwr dict [--data DATA | --table TABLE] WORD... | --list\n"},
        {"grid", "usage: hwr beautify --mode HEX"},
        {"learn", "usage: hwr learn add STRING"},
        {"correct", "usage: hwr complete PREFIX..."},
        {"info", "usage: hwr info | dump DATA"},
    };
    for (const Help& h : helps) {
        const ToolRun help = run({h.command, "--data", "no-such.bin", "--help"});
        EXPECT_EQ(help.code, 0) << h.command;
        EXPECT_EQ(help.out.rfind(h.begins, 0), 0u) << help.out;
        EXPECT_EQ(help.err, "") << h.command;
    }
    struct Case {
        hwrtool::Args args;
        std::string err;
    } cases[] = {
        {{}, "hwr: no command; see hwr --help\n"},
        {{"frobnicate"}, "hwr: unknown command frobnicate; see hwr --help\n"},
        {{"--no-such-flag", "info"}, "hwr: unknown option --no-such-flag; see hwr --help\n"},
        {{"dump"}, "hwr: dump takes one DATA file; see hwr --help\n"},
        {{"line", "--data"}, "hwr: --data needs a value; see hwr --help\n"},
        {{"dict", "--no-such-flag", "cat"}, "hwr: unknown option --no-such-flag; see hwr --help\n"},
        {{"analyze", "--mode", "1", "--no-such-flag", "x"},
         "hwr: unknown option --no-such-flag; see hwr --help\n"},
        {{"clean", "--method", "x"},
         "hwr: clean takes --method N (1 the default, 0 the older rules); see hwr --help\n"},
    };
    for (const Case& c : cases) {
        const ToolRun r = run(c.args);
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.out, "");
    }
}
