// Dictionary seeds: StarDict archives and dictionaries written by the test archive writer (plain and
// marked-up entries, several of one headword, a word past the index's longest group), and Lingoes files
// by the test .ld2 writer (UTF-8 and UTF-16 words, references, one and several sections, both block kinds).
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "seed_writer.h"
#include "testsupport/ld2_writer.h"
#include "testsupport/stardict_archive.h"

namespace seeds {

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

// The harness's split form: .ifo, .idx, plain .dict and the words, apart by "\n--\n".
std::string splitForm(const Entries& entries, const std::string& words) {
    const auto files = testsupport::starDictFiles("d", "Seed", entries);
    std::string dict;
    for (const auto& [word, text] : entries)
        dict += text;
    return files[0].data + "\n--\n" + files[1].data + "\n--\n" + dict + "\n--\n" + words;
}

void starDictSeeds() {
    const Entries plain = {{"apple", "a round fruit"},
                           {"bank", "the side of a river"},
                           {"bank", "a money house"},
                           {"bank", "a row of keys"},
                           {"zebra", "a striped horse"}};
    const Entries marked = {
        {"walk",
         "<单词解释块><基本词义><单词项><单词原型>walk</单词原型><单词音标>wɔːk</单词音标>"
         "<解释项>to go on foot</解释项></单词项></基本词义></单词解释块>"},
        {"word", "<word><k>word</k><d>a unit of language</d></word>"},
        {"Ézier", "<<Ézier>> an accented capital"},
        {std::string(45, 'l'), "longer than the index's last group"},
    };
    put("stardict", "plain", splitForm(plain, "apple\nbank\nzebra\nmissing"));
    put("stardict", "marked", splitForm(marked, "walk\nword\nézier\n" + std::string(45, 'l')));
    const std::filesystem::path archive = root / ".stardict-seed.tar.bz2";
    auto members = testsupport::starDictFiles("seed/d", "Seed", plain);
    const auto second = testsupport::starDictFiles("seed/e", "Second", marked);
    members.insert(members.end(), second.begin(), second.end());
    members.push_back({"seed/readme.txt", "not a dictionary"});
    testsupport::writeArchive(archive, members);
    const std::string bytes = readAll(archive);
    std::error_code ec;
    std::filesystem::remove(archive, ec);
    if (bytes.rfind("BZh", 0) != 0) return fail("StarDict archive seed");
    put("stardict", "archive.tar.bz2", bytes);
}

// The harness's inflated form: a form byte, the three lengths, the data and the words.
std::string inflatedForm(uint8_t form, const std::vector<testsupport::Ld2Entry>& entries,
                         const std::string& words) {
    const testsupport::Ld2Inflated inflated = testsupport::ld2InflatedData(entries);
    std::string out(1, static_cast<char>(form));
    for (uint32_t v : {inflated.indexLength, inflated.wordLength, inflated.definitionLength})
        testsupport::putLe32(out, out.size(), v);
    return out + inflated.data + "\n--\n" + words;
}

void lingoesSeeds() {
    const std::vector<testsupport::Ld2Entry> utf8 = {
        {"apple", "<C><F><I><N><Q>a round fruit</Q></N></I></F></C>", {}},
        {"bank", "the side of a river", {0}},
        {"zebra", "a striped horse", {0, 1}},
    };
    std::vector<testsupport::Ld2Entry> utf16;
    for (const char* w : {"cat", "dog"}) {
        testsupport::Ld2Entry e;
        for (const char* c = w; *c; ++c)
            e.word += std::string{*c, '\0'};
        for (const char* c = "an animal"; *c; ++c)
            e.definition += std::string{*c, '\0'};
        utf16.push_back(e);
    }
    put("lingoes", "file-utf8",
        std::string(1, '\0') + testsupport::ld2File(utf8) + "\n--\napple\nbank\nzebra");
    put("lingoes", "file-utf16-sections",
        std::string(1, '\0') + testsupport::ld2File(utf16, {2, 3}) + "\n--\ncat\ndog");
    put("lingoes", "inflated-utf8", inflatedForm(1, utf8, "apple\nzebra\nnone"));
    put("lingoes", "inflated-utf16-sections", inflatedForm(6, utf16, "cat\ndog"));
}

}  // namespace

void dictionarySeeds() {
    starDictSeeds();
    lingoesSeeds();
}

}  // namespace seeds
