// The hwr front's user-record commands and user files: AI records, learn strings, multi-character AI,
// shape AI, the learnt string through recognize, and learn files that must be refused.
#include <gtest/gtest.h>
#include <hwrfixture/fixture_writer.h>
#include <testsupport/temp_dir.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "../src/commands.h"

namespace {

using hwr::fixture::characters;
using hwr::fixture::page_ink;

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

std::string inkOf(uint16_t code) {
    for (const auto& c : characters()) {
        if (c.code != code) continue;
        nlohmann::json strokes = nlohmann::json::array(), stroke = nlohmann::json::array();
        for (const auto& p : page_ink(c)) {
            if (p.x < 0) {
                if (!stroke.empty()) strokes.push_back(stroke);
                stroke = nlohmann::json::array();
                continue;
            }
            stroke.push_back({p.x, p.y});
        }
        return nlohmann::json{{"strokes", strokes}}.dump() + "\n";
    }
    return "";
}

std::vector<nlohmann::json> linesOf(const std::string& out) {
    std::vector<nlohmann::json> v;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) v.push_back(nlohmann::json::parse(line));
    return v;
}

std::vector<uint8_t> bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Files {
    testsupport::TempDir dir{"hwr-user"};
    std::string data = (dir / "data.bin").string();
    std::string ai = (dir / "ai.bin").string(), learn = (dir / "learn.bin").string(),
                multi = (dir / "multi.bin").string();
    Files() {
        std::string error;
        EXPECT_TRUE(hwr::fixture::write_data_file(data, &error)) << error;
    }
};

TEST(HwrUserCommands, AiRecordsAddListAndAge) {
    Files f;
    ToolRun r = run({"ai", "add", "Z", "--data", f.data, "--ai", f.ai}, inkOf('Z'));
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(linesOf(r.out)[0]["status"], 0);
    EXPECT_EQ(std::filesystem::file_size(f.ai), 65536u);
    ASSERT_EQ(run({"ai", "add", "Z", "--data", f.data, "--ai", f.ai}, inkOf('Z')).code, 0);
    // "1" is never learnt: status 2, exit 1.
    r = run({"ai", "add", "1", "--data", f.data, "--ai", f.ai}, inkOf('7'));
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(linesOf(r.out)[0]["status"], 2);
    ASSERT_EQ(run({"ai", "miss", "0", "Z", "--data", f.data, "--ai", f.ai}).code, 0);
    r = run({"ai", "list", "--data", f.data, "--ai", f.ai});
    ASSERT_EQ(r.code, 0);
    const auto list = linesOf(r.out);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]["code"], "Z");
    EXPECT_EQ(list[0]["weight"], 2);
    EXPECT_EQ(list[0]["hits"], 1);
    EXPECT_EQ(list[0]["misses"], 1);
    EXPECT_EQ(list[0]["class"], 2);
    ASSERT_EQ(run({"ai", "remove", "Z", "--data", f.data, "--ai", f.ai}).code, 0);
    EXPECT_TRUE(linesOf(run({"ai", "list", "--data", f.data, "--ai", f.ai}).out).empty());
    EXPECT_EQ(run({"ai", "hop", "--data", f.data, "--ai", f.ai}).code, 2);
    EXPECT_EQ(run({"ai", "add", "ZZ", "--data", f.data, "--ai", f.ai}, inkOf('Z')).code, 2);
}

TEST(HwrUserCommands, LearntStringComesBackThroughRecognize) {
    Files f;
    ASSERT_EQ(run({"learn", "add", "zet", "--data", f.data, "--learn", f.learn}, inkOf('Z')).code, 0);
    // The learn file is its length word, then the body.
    const auto bytes = bytesOf(f.learn);
    ASSERT_EQ(bytes.size(), 4u + 524288u);
    uint32_t L = 0;
    std::memcpy(&L, bytes.data(), 4);
    EXPECT_EQ(L, 524288u);
    ToolRun r = run({"recognize", "--data", f.data, "--learn", f.learn}, inkOf('Z'));
    ASSERT_EQ(r.code, 0) << r.err;
    const auto res = linesOf(r.out);
    ASSERT_EQ(res.size(), 1u);
    EXPECT_EQ(res[0]["candidates"], nlohmann::json::array({"zet"}));
    EXPECT_EQ(res[0]["sequence"], true);
    r = run({"learn", "list", "--data", f.data, "--learn", f.learn});
    EXPECT_EQ(linesOf(r.out)[0]["string"], "zet");
    ASSERT_EQ(run({"learn", "update", "0", "zed", "--data", f.data, "--learn", f.learn}).code, 0);
    EXPECT_EQ(linesOf(run({"learn", "list", "--data", f.data, "--learn", f.learn}).out)[0]["string"], "zed");
    r = run({"learn", "delete", "3", "--data", f.data, "--learn", f.learn});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(linesOf(r.out)[0]["status"], 19);
    ASSERT_EQ(run({"learn", "delete", "0", "--data", f.data, "--learn", f.learn}).code, 0);
    r = run({"recognize", "--data", f.data, "--learn", f.learn}, inkOf('Z'));
    EXPECT_EQ(linesOf(r.out)[0]["candidates"][0], "Z");
}

TEST(HwrUserCommands, OverlongLearnLengthWordIsRefusedAndKept) {
    Files f;
    for (uint32_t L : {524289u, 1000u}) {
        std::vector<uint8_t> file(4 + 600, 0);
        std::memcpy(file.data(), &L, 4);
        std::ofstream(f.learn, std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
        for (const char* cmd : {"recognize", "line"}) {
            const ToolRun r = run({cmd, "--data", f.data, "--learn", f.learn}, inkOf('Z'));
            EXPECT_EQ(r.code, 1) << cmd << " " << L;
            EXPECT_NE(r.err.find("length word"), std::string::npos);
            EXPECT_EQ(bytesOf(f.learn), file);
        }
    }
}

TEST(HwrUserCommands, RecognizeNamesTheAiRecordInAux) {
    Files f;
    ASSERT_EQ(run({"ai", "add", "5", "--data", f.data, "--ai", f.ai}, inkOf('7')).code, 0);
    const ToolRun r = run({"recognize", "--data", f.data, "--ai", f.ai}, inkOf('7'));
    ASSERT_EQ(r.code, 0);
    const auto res = linesOf(r.out)[0];
    bool named = false;
    for (size_t i = 0; i < res["candidates"].size(); ++i)
        if (res["candidates"][i] == "5") named = res["aux"][i] == 0;
    EXPECT_TRUE(named) << r.out;
}

TEST(HwrUserCommands, MultiAndShape) {
    Files f;
    ToolRun r = run({"multi", "add", "th", "--data", f.data, "--multi-ai", f.multi}, inkOf('h'));
    ASSERT_EQ(r.code, 0) << r.err;
    r = run({"multi", "recognize", "--data", f.data, "--multi-ai", f.multi}, inkOf('h'));
    ASSERT_EQ(r.code, 0);
    EXPECT_EQ(linesOf(r.out)[0]["candidates"][0], "th");
    EXPECT_EQ(run({"multi", "add", "t", "--data", f.data, "--multi-ai", f.multi}, inkOf('h')).code, 1);

    ASSERT_EQ(run({"ai", "add", "7", "--data", f.data, "--ai", f.ai}, inkOf('7')).code, 0);
    r = run({"shape", "--records", f.ai, "--data", f.data}, inkOf('7'));
    ASSERT_EQ(r.code, 0) << r.err;
    const auto res = linesOf(r.out)[0];
    EXPECT_EQ(res["candidates"][0], "7");
    EXPECT_EQ(res["scores"][0], 100);
    EXPECT_EQ(run({"shape", "--data", f.data}, inkOf('7')).code, 2);
}

}  // namespace

namespace {

TEST(HwrUserCommands, PhraseLookups) {
    testsupport::TempDir dir{"hwr-phrase"};
    hwr::fixture::DataOptions o;
    o.phrases1 = {{0x4E2D, 0x56FD}};
    o.phrases2 = {{0x5C71, 0x6C34}};
    const auto bytes = hwr::fixture::build_data_file(characters(), o);
    const std::string data = (dir / "data.bin").string();
    std::ofstream(data, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    ToolRun r = run({"phrase", "--data", data, "中国", "山水", "中"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "中国 phrase=1\n山水 phrase=0\n中 phrase=0\n");
    r = run({"phrase", "--dict", "2", "--data", data, "山水"});
    EXPECT_EQ(r.out, "山水 phrase=1\n");
    EXPECT_EQ(run({"phrase", "--dict", "7", "--data", data, "山水"}).code, 2);
    EXPECT_EQ(run({"phrase", "--data", data}).code, 2);
}

}  // namespace
