// The dict program against a local server standing in for the services.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <tuple>

#include "testsupport/failing_calls.h"
#include "testsupport/http_test_server.h"
#include "testsupport/ld2_writer.h"
#include "testsupport/stardict_archive.h"
#include "testsupport/temp_dir.h"

extern char** environ;

namespace {

struct Result {
    int code = -1;
    std::string out, err;
};

std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class DictTool : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(server_.start()); }

    Result run(std::vector<std::string> args) {
        std::vector<std::string> all = {DICT_PROGRAM};
        for (const char* service : {"baidu", "bing-dictionary", "bing-translator", "yahoo-jp", "yahoo-tw",
                                    "yahoo-tw-reachability", "google-dictionary", "google-translator",
                                    "google-translator-cn", "google-tts", "google-reachability"}) {
            all.push_back("--service");
            all.push_back(std::string(service) + "=" + server_.baseUrl());
        }
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : all)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        std::string out = (dir_ / "out").string(), err = (dir_ / "err").string();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        pid_t pid = 0;
        Result r;
        if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
            int status = 0;
            waitpid(pid, &status, 0);
            r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        r.out = readFile(out);
        r.err = readFile(err);
        return r;
    }

    testsupport::TempDir dir_{"dict-tool"};
    testsupport::ScopedEnv env_{{{"XDG_CONFIG_HOME", (dir_ / "config").string()}, {"LANGUAGE", "en"}}};
    testsupport::HttpTestServer server_;
};

TEST_F(DictTool, EnginesListsTypesNamesAndTheAvailableList) {
    Result r = run({"engines"});
    ASSERT_EQ(r.code, 0) << r.err;
    for (const char* line : {"1 MLS_Bing online\n", "4 MLS_Baidu online *\n", "5 - offline *\n",
                             "9 MLS_OnlineDictionary online *\n", "12 MLS_Apple offline\n"})
        EXPECT_NE(r.out.find(line), std::string::npos) << line << " not in\n" << r.out;
}

TEST_F(DictTool, LookupPrintsOneLineAWord) {
    server_.setResponse("GET", "/dictionary.ashx",
                        {200, "(decodeURIComponent(\"%3Cb%3Echien%3C%2Fb%3E\"));"});
    server_.setResponse("GET", "/V2/Ajax.svc/Translate", {200, "\"chien\""});
    Result r =
        run({"lookup", "--engine", "1", "--from", "MLS_English", "--to", "MLS_French", "dog", "a&b=c#d"});
    ASSERT_EQ(r.code, 0) << r.err;
    std::istringstream lines(r.out);
    std::string first, second;
    std::getline(lines, first);
    std::getline(lines, second);
    auto j = nlohmann::json::parse(first);
    EXPECT_EQ(j["dictionary"], "<b>chien</b>");
    EXPECT_EQ(j["translation"], "chien");
    EXPECT_TRUE(j["error"].is_null());
    auto requests = server_.requests();
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[2].param("text"), "a&b=c#d");
}

TEST_F(DictTool, SearchWritesThePageAndTheFallbackFlag) {
    server_.setResponse(
        "GET", "/search",
        {200, "<div id=\"cols\"><div id=\"left\"><b>狗</b> dog</div><div id=\"right\"></div>"});
    Result r = run({"search", "--engine", "9", "--from", "MLS_ChineseTraditional(Landscape)", "--to",
                    "MLS_English", "狗"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("<div class=\"dictionary-body yahoo\"><b>狗</b> dog</div>"), std::string::npos)
        << r.out;
    EXPECT_NE(r.err.find("fallback=NO"), std::string::npos);
}

TEST_F(DictTool, BadArgumentsAreOneLineAndExitTwo) {
    const std::vector<std::vector<std::string>> cases = {
        {"lookup", "--engine", "5", "--from", "MLS_English", "--to", "MLS_French", "x"},
        {"lookup", "--engine", "1", "--from", "MLS_Klingon", "--to", "MLS_French", "x"},
        {"lookup", "--engine", "1", "--from", "MLS_English", "--to", "MLS_French", "--loud", "x"},
        {"search", "--from", "MLS_English", "--to", "MLS_French", "x"},
        {"translate"},
        {"--service"},
    };
    for (const auto& c : cases) {
        Result r = run(c);
        EXPECT_EQ(r.code, 2) << c[0];
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
}

// Seconds of audio in a WAV file, as sox measures it.
double soxSeconds(const std::filesystem::path& wav, const std::filesystem::path& out) {
    std::string command = "soxi -D '" + wav.string() + "' > '" + out.string() + "' 2>/dev/null";
    if (std::system(command.c_str()) != 0) return -1;
    return std::atof(readFile(out).c_str());
}

TEST_F(DictTool, SpeakWritesTheVoiceOfTheLanguage) {
    if (std::system("command -v espeak-ng >/dev/null && command -v soxi >/dev/null") != 0)
        GTEST_SKIP() << "espeak-ng and sox are test packages";
    Result r = run({"speak", "--lang", "MLS_English", "--wav", (dir_ / "hello.wav").string(), "hello"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "action 1\n");
    std::string reference = "espeak-ng -v en-us -w '" + (dir_ / "reference.wav").string() + "' hello";
    ASSERT_EQ(std::system(reference.c_str()), 0);
    double ours = soxSeconds(dir_ / "hello.wav", dir_ / "soxi1");
    double theirs = soxSeconds(dir_ / "reference.wav", dir_ / "soxi2");
    std::printf("speech of \"hello\": %.3f s, espeak-ng alone %.3f s\n", ours, theirs);
    EXPECT_GT(ours, 0.2);
    EXPECT_NEAR(ours, theirs, theirs * 0.05);
    EXPECT_EQ(run({"speak", "--lang", "MLS_Klingon", "hello"}).code, 2);
}

// Offline dictionaries: the Czech StarDict set packed as the archive a person would import, then listed,
// looked up, refused a second time and removed; and the own database through engine 6.
class DictToolOffline : public DictTool {
  protected:
    void SetUp() override {
        DictTool::SetUp();
        if (!std::filesystem::exists("/usr/share/stardict/dic/czech-cizi.idx"))
            GTEST_SKIP() << "stardict-czech is a test package of scripts/install-deps";
        std::filesystem::create_directories(dir_ / "home");
        home_.set("HOME", (dir_ / "home").string());
        archive_ = (dir_ / "czech.tar.bz2").string();
        std::string pack = "tar -cjf '" + archive_ +
                           "' -C /usr/share/stardict/dic czech-cizi.ifo czech-cizi.idx "
                           "czech-cizi.dict.dz";
        ASSERT_EQ(std::system(pack.c_str()), 0);
    }
    std::filesystem::path root() const { return dir_ / "home" / "Documents" / "Dictionarys" / "starDict"; }
    testsupport::ScopedEnv home_;
    std::string archive_;
};

TEST_F(DictToolOffline, ImportListLookUpRefuseAndRemove) {
    Result r = run({"import", "stardict", archive_});
    ASSERT_EQ(r.code, 0) << r.err;
    auto model = nlohmann::json::parse(r.out);
    EXPECT_EQ(model["displayName"], "slovník cizích slov");
    std::string id = model["dictionaryID"];
    std::set<std::string> stored;
    for (const auto& e : std::filesystem::directory_iterator(root() / id))
        stored.insert(e.path().filename().string());
    EXPECT_EQ(stored, (std::set<std::string>{"dict.idx", "dict.dict", "dict.ifo"}));

    r = run({"dictionaries"});
    EXPECT_EQ(r.out, "stardict " + id + " slovník cizích slov *\n");
    r = run({"lookup", "--engine", "10", "--from", "MLS_Czech", "--to", "MLS_Czech", "distorze, distorse"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(nlohmann::json::parse(r.out)["dictionary"].get<std::string>().find("zkreslení vadou čočky"),
              std::string::npos)
        << r.out;

    r = run({"import", "stardict", archive_});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(nlohmann::json::parse(r.out)["duplicate"], "slovník cizích slov");
    EXPECT_NE(r.err.find("alert: Import failed"), std::string::npos) << r.err;
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(root()), std::filesystem::directory_iterator()), 1);

    // A stored ID that is no GUID removes nothing.
    std::filesystem::create_directories(dir_ / "home" / "keep");
    r = run({"remove", "stardict", "../.."});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(std::filesystem::exists(root() / id / "dict.idx"));
    EXPECT_TRUE(std::filesystem::exists(dir_ / "home" / "keep"));
    r = run({"remove", "stardict", id});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_FALSE(std::filesystem::exists(root() / id));
    EXPECT_EQ(run({"dictionaries"}).out, "");
}

TEST_F(DictToolOffline, TheOwnDatabaseAndRefusedArguments) {
    Result r = run({"lookup", "--engine", "6", "--from", "MLS_ChineseTraditional(Landscape)", "--to",
                    "MLS_English", "龍"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(nlohmann::json::parse(r.out)["dictionary"], "dragon");
    struct Case {
        std::vector<std::string> args;
        int code;
    } cases[] = {
        {{"import", "stardict", (dir_ / "missing.tar.bz2").string()}, 2},
        {{"import", "babylon", archive_}, 2},
        {{"remove", "stardict"}, 2},
        {{"dictionaries", "extra"}, 2},
    };
    for (const auto& c : cases) {
        Result bad = run(c.args);
        EXPECT_EQ(bad.code, c.code) << c.args[0] << " " << c.args[1];
        EXPECT_EQ(std::count(bad.err.begin(), bad.err.end(), '\n'), 1) << bad.err;
    }
}

// A Lingoes file the test writes: imported, listed, looked up through engine 11, refused as a duplicate
// and as a lying file, and removed.
TEST_F(DictTool, LingoesImportListLookUpRefuseAndRemove) {
    testsupport::ScopedEnv home{{{"HOME", (dir_ / "home").string()}}};
    std::filesystem::create_directories(dir_ / "home");
    const std::filesystem::path root = dir_ / "home" / "Documents" / "Dictionarys" / "lingoes";
    const std::string file =
        testsupport::ld2File({{"apple", "<g>apple</g><n />a round fruit", {}}, {"pear", "see ", {0}}});
    std::ofstream(dir_ / "fruit.ld2", std::ios::binary) << file;
    std::ofstream(dir_ / "cut.ld2", std::ios::binary) << file.substr(0, file.size() / 2);

    Result r = run({"import", "lingoes", (dir_ / "fruit.ld2").string()});
    ASSERT_EQ(r.code, 0) << r.err;
    auto model = nlohmann::json::parse(r.out);
    EXPECT_EQ(model["displayName"], "fruit.ld2");
    std::string id = model["dictionaryID"];
    EXPECT_TRUE(std::filesystem::exists(root / id / "dict.idx"));
    EXPECT_EQ(run({"dictionaries"}).out, "lingoes " + id + " fruit.ld2 *\n");
    r = run({"lookup", "--engine", "11", "--from", "MLS_English", "--to", "MLS_English", "Pear"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(nlohmann::json::parse(r.out)["dictionary"], "see <strong>apple</strong><br />a round fruit")
        << r.out;

    struct Case {
        const char* file;
        const char* key;
    } refused[] = {{"fruit.ld2", "duplicate"}, {"cut.ld2", "failed"}};
    for (const Case& c : refused) {
        r = run({"import", "lingoes", (dir_ / c.file).string()});
        EXPECT_EQ(r.code, 1) << c.file;
        EXPECT_EQ(nlohmann::json::parse(r.out)[c.key], c.file) << r.out;
        EXPECT_NE(r.err.find("alert: Import failed"), std::string::npos) << r.err;
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root), std::filesystem::directory_iterator()),
              1);

    r = run({"remove", "lingoes", "../.."});
    EXPECT_TRUE(std::filesystem::exists(root / id / "dict.idx"));
    r = run({"remove", "lingoes", id});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_FALSE(std::filesystem::exists(root / id));
    EXPECT_EQ(run({"dictionaries"}).out, "");
}

// A German StarDict set whose headwords begin with accented capitals, imported as a person imports it: each
// headword is found through engine 10 by the spellings sdcv finds it by, a small first letter included.
TEST_F(DictTool, StarDictHeadwordsWithAccentedCapitalsAreFound) {
    testsupport::ScopedEnv home{{{"HOME", (dir_ / "home").string()}}};
    std::filesystem::create_directories(dir_ / "home");
    // In the order StarDict sorts its index: ASCII letters folded, then byte order.
    const std::vector<std::pair<std::string, std::string>> entries = {
        {"Arbeit", "work"}, {"Zug", "train"}, {"Ärger", "annoyance"}, {"État", "state"}, {"Öl", "oil"}};
    const std::filesystem::path files = dir_ / "de";
    std::filesystem::create_directories(files);
    for (const auto& m : testsupport::starDictFiles("german", "Deutsch-Test", entries))
        std::ofstream(files / m.name, std::ios::binary) << m.data;
    const std::string archive = (dir_ / "german.tar.bz2").string();
    ASSERT_EQ(std::system(("tar -cjf '" + archive + "' -C '" + files.string() +
                           "' german.ifo german.idx german.dict.dz")
                              .c_str()),
              0);
    Result r = run({"import", "stardict", archive});
    ASSERT_EQ(r.code, 0) << r.err;
    // The same set for sdcv, its text uncompressed (sdcv reads a ".dict.dz" only as dictzip writes it).
    const std::filesystem::path plain = dir_ / "de-sdcv";
    std::filesystem::create_directories(plain);
    std::filesystem::copy_file(files / "german.ifo", plain / "german.ifo");
    std::filesystem::copy_file(files / "german.idx", plain / "german.idx");
    {
        std::ofstream text(plain / "german.dict", std::ios::binary);
        for (const auto& [word, definition] : entries)
            text << definition;
    }

    struct Case {
        const char* key;
        const char* text;
    } cases[] = {{"Ärger", "annoyance"}, {"ärger", "annoyance"}, {"Öl", "oil"},
                 {"öl", "oil"},          {"État", "state"},      {"Zug", "train"}};
    const std::string sdcv = "/usr/bin/sdcv";
    for (const Case& c : cases) {
        r = run({"lookup", "--engine", "10", "--from", "MLS_German", "--to", "MLS_German", c.key});
        ASSERT_EQ(r.code, 0) << c.key << ": " << r.err;
        EXPECT_NE(nlohmann::json::parse(r.out)["dictionary"].get<std::string>().find(c.text),
                  std::string::npos)
            << c.key << ": " << r.out;
        if (!std::filesystem::exists(sdcv)) continue;
        // sdcv, reading the same index, finds the same text.
        Result s;
        const std::string out = (dir_ / "sdcv.out").string();
        const std::string command = "'" + sdcv + "' -n --utf8-output --utf8-input --data-dir '" +
                                    plain.string() + "' '" + c.key + "' > '" + out + "' 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << c.key;
        EXPECT_NE(readFile(out).find(c.text), std::string::npos) << c.key << ": " << readFile(out);
    }
    // A word the set does not hold is found in no case.
    r = run({"lookup", "--engine", "10", "--from", "MLS_German", "--to", "MLS_German", "Ärgex"});
    const nlohmann::json missing = nlohmann::json::parse(r.out);
    EXPECT_TRUE(!missing["dictionary"].is_string() ||
                missing["dictionary"].get<std::string>().find("annoyance") == std::string::npos)
        << r.out;
}

// A set whose index gives two of its three entries texts past the end of the 13-byte data: the import says
// so once on stderr and keeps the set, whose honest entry still reads.
TEST_F(DictTool, StarDictEntriesOutsideTheDataAreNamedAtImport) {
    testsupport::ScopedEnv home{{{"HOME", (dir_ / "home").string()}}};
    std::filesystem::create_directories(dir_ / "home");
    std::string idx;
    for (const auto& [word, offset, size] :
         std::vector<std::tuple<std::string, std::uint32_t, std::uint32_t>>{
             {"apple", 0, 0xFFFFFFF0u}, {"fits", 0, 13}, {"huge", 0x7FFFFFF0u, 0x7FFFFFF0u}}) {
        idx += word;
        idx.push_back('\0');
        for (std::uint32_t v : {offset, size})
            for (int shift = 24; shift >= 0; shift -= 8)
                idx.push_back(static_cast<char>((v >> shift) & 0xFF));
    }
    const std::string ifo =
        "StarDict's dict ifo file\nversion=2.4.2\nwordcount=3\nidxfilesize=" + std::to_string(idx.size()) +
        "\nbookname=hostile sizes\nsametypesequence=m\n";
    const std::filesystem::path files = dir_ / "hostile";
    std::filesystem::create_directories(files);
    std::ofstream(files / "hostile.ifo", std::ios::binary) << ifo;
    std::ofstream(files / "hostile.idx", std::ios::binary) << idx;
    std::ofstream(files / "hostile.dict.dz", std::ios::binary) << testsupport::gzipped("a small fruit");
    const std::string archive = (dir_ / "hostile.tar.bz2").string();
    ASSERT_EQ(std::system(("tar -cjf '" + archive + "' -C '" + files.string() +
                           "' hostile.ifo hostile.idx hostile.dict.dz")
                              .c_str()),
              0);
    Result r = run({"import", "stardict", archive});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("\"displayName\":\"hostile sizes\""), std::string::npos) << r.out;
    EXPECT_EQ(r.err,
              "dict: 2 of 3 entries of hostile.idx point outside hostile.dict.dz; they read as empty\n");
    r = run({"lookup", "--engine", "10", "--from", "MLS_English", "--to", "MLS_English", "fits"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(nlohmann::json::parse(r.out)["dictionary"], "a small fruit<br>") << r.out;
}

// Each write, sync and rename of an import failing in turn: an import that exits 0 has listed a dictionary
// that answers its lookup; one that fails says why on stderr and exits non-zero, and whatever the list
// then holds still answers.
TEST_F(DictTool, ImportsWhoseWritesFailSaySoAndListNoBrokenDictionary) {
    namespace fs = std::filesystem;
    const fs::path home = dir_ / "home";
    testsupport::ScopedEnv env{{{"HOME", home.string()}}};
    const fs::path files = dir_ / "set";
    fs::create_directories(files);
    for (const auto& m : testsupport::starDictFiles("fruit", "Fruit", {{"apple", "a round fruit"}}))
        std::ofstream(files / m.name, std::ios::binary) << m.data;
    const std::string stardict = (dir_ / "fruit.tar.bz2").string();
    ASSERT_EQ(std::system(("tar -cjf '" + stardict + "' -C '" + files.string() +
                           "' fruit.ifo fruit.idx fruit.dict.dz")
                              .c_str()),
              0);
    const std::string lingoes = (dir_ / "fruit.ld2").string();
    std::ofstream(lingoes, std::ios::binary) << testsupport::ld2File({{"apple", "a round fruit", {}}});
    struct Case {
        const char* kind;
        std::string file;
        const char* engine;
    } cases[] = {{"stardict", stardict, "10"}, {"lingoes", lingoes, "11"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        int refused = 0;
        testsupport::forEachFailingCall(
            DICT_PROGRAM, {"import", c.kind, c.file},
            "write,pwrite,writev,fsync,fdatasync,rename,renameat,link,copy_file_range,sendfile", EIO, 120,
            [&] {
                fs::remove_all(home);
                fs::remove_all(dir_ / "config");
                fs::create_directories(home);
            },
            [&](const testsupport::FaultRun& f) {
                SCOPED_TRACE("call " + std::to_string(f.failAt) + " (" + f.failedCall + ") failed");
                const std::string listed = run({"dictionaries"}).out;
                if (f.run.exitCode != 0) {
                    ++refused;
                    EXPECT_EQ(f.run.exitCode, 1);
                    EXPECT_FALSE(f.run.err.empty());
                    EXPECT_EQ(f.run.out.find("\"dictionaryID\""), std::string::npos) << f.run.out;
                } else {
                    EXPECT_EQ(listed.rfind(std::string(c.kind) + " ", 0), 0u) << listed;
                }
                if (listed.empty()) return;
                Result r = run({"lookup", "--engine", c.engine, "--from", "MLS_English", "--to",
                                "MLS_English", "apple"});
                EXPECT_NE(r.out.find("a round fruit"), std::string::npos) << listed << r.out << r.err;
            });
        EXPECT_GT(refused, 0);
    }
}

}  // namespace
