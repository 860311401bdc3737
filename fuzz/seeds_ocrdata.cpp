// The OCR data harness's seeds: the small language data the project's own writer makes for the tests
// (word lists, root lists, phrase files, the Korean lists, code tables and the Big5/GB conversion files)
// with words each list holds (the phrase files without their code table but for one), and the CJK classifier
// fixtures whole, a byte short and with a table entry pointing past its table.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "ocrcharrec/cjk_data.h"
#include "seed_writer.h"

namespace seeds {

namespace {

void listSeed(const std::filesystem::path& fixture, const std::string& name, int kind,
              const std::vector<std::string>& files, const std::string& words) {
    std::string input(1, static_cast<char>(kind));
    for (const std::string& file : files) {
        if (file.empty()) {  // a file the harness makes up itself
            input += "\n--\n";
            continue;
        }
        const std::string bytes = readAll(fixture / file);
        if (bytes.empty() || bytes.find("\n--\n") != std::string::npos) {
            fail("OCR fixture file " + (fixture / file).string() + " (missing, or holding the separator)");
            return;
        }
        input += bytes + "\n--\n";
    }
    put("ocr_data", name, input + words);
}

// An edit of the classifier change form: a 32-bit offset, a length byte, the bytes.
std::string edit(std::uint32_t offset, const std::vector<std::uint8_t>& bytes) {
    std::string e(4, '\0');
    std::memcpy(e.data(), &offset, 4);
    e.push_back(static_cast<char>(bytes.size()));
    e.append(bytes.begin(), bytes.end());
    return e;
}

}  // namespace

void ocrDataSeeds(const std::filesystem::path& fixture) {
    listSeed(fixture, "english", 0, {"dict_eng.dat"}, "city\nstops\nhappiest\nThe\nthinking\nJohn's\nunmake");
    listSeed(fixture, "german", 1, {"dict_ger.dat", "rootword_ger.dat"}, "machen\nschön\nhaustür\nTür\nhof");
    listSeed(fixture, "vietnamese", 2, {"dict_vn.dat"}, "nhà\nViệt\ntiếng\nti");
    listSeed(fixture, "phrases_big5", 3, {"phbig30.dat", ""}, "中國\n中國人\n中文\n中");
    listSeed(fixture, "phrases_gb", 4, {"phgbk30.dat", ""}, "中国\n中国人\n电脑");
    listSeed(fixture, "phrases_jis", 5, {"phjis30.dat", ""}, "書く\n高い\n食べる");
    listSeed(fixture, "phrases_ksc", 6, {"phksc30.dat", "ksc_grammar.dat", "ksc_rootword.dat", ""},
             "학교\n사람\n한국\n학교까지\n한국사람\n학교과사람");
    listSeed(fixture, "phrases_big5_table", 3, {"phbig30.dat", "tab_b5.dat"}, "中國人");
    const char* tables[] = {"tab_b5.dat", "tab_gb.dat", "tab_jp.dat", "tab_ks.dat"};
    for (int i = 0; i < 4; ++i)
        listSeed(fixture, std::string("table_") + tables[i], 7 + i, {tables[i]}, "");
    listSeed(fixture, "big5_gb", 11, {"BIG5-GB.DAT", "GB-BIG5.DAT"}, "");

    for (int f = 0; f < ocr::CJK_FILE_COUNT; ++f) {
        const auto file = static_cast<ocr::CjkDataFile>(f);
        const std::string name = ocr::CjkLayout(file).name;
        const std::string kind(1, static_cast<char>(12 + f));
        put("ocr_data", name, kind + std::string(2, '\0'));
        put("ocr_data", name + "_short", kind + std::string("\x01\x00", 2));
        // A class start past the templates, a member offset past the list, a cluster's first member.
        const ocr::CjkTableOffsets at = ocr::CjkOffsets(ocr::CjkLayout(file));
        put("ocr_data", name + "_class_start",
            kind + std::string(2, '\0') + edit(at.classStarts + 2, {0xFF, 0xFF}));
        put("ocr_data", name + "_members",
            kind + std::string(2, '\0') + edit(ocr::kCjkMemberOffsetsOffset + 4, {0xFF, 0xFF, 0xFF, 0x7F}) +
                edit(ocr::kCjkMemberListOffset, {0xFF, 0xFF}));
    }
}

}  // namespace seeds
