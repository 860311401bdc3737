// ocr data FILE...: per file its layout (by the file's name: cocr_trad, cocr_sim, jocr, kocr), the offsets
// of its tables, the cluster members in use, then "ok" or the first fault (exit 1).
// ocr fixture DIR: writes cocr_trad, cocr_sim, jocr and kocr in their layouts.
#include "cjkdata_commands.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>

#include "cjkpass_commands.h"
#include "ocrcharrec/cjk_data.h"
#include "usage_error.h"

namespace ocrtool {

namespace {

std::optional<ocr::CjkDataFile> FileOfName(const std::string& path) {
    const std::string name = std::filesystem::path(path).filename().string();
    for (int f = 0; f < ocr::CJK_FILE_COUNT; ++f) {
        const std::string layout = ocr::CjkLayout(static_cast<ocr::CjkDataFile>(f)).name;
        if (name.compare(0, layout.size(), layout) == 0) return static_cast<ocr::CjkDataFile>(f);
    }
    return std::nullopt;
}

int Data(const std::vector<std::string>& args, std::ostream& out) {
    if (args.empty()) throw UsageError{takes("data FILE...")};
    int status = 0;
    for (const std::string& path : args) {
        // Neighbour lists.
        if (IsNeighbourListPath(path)) {
            status |= NeighbourListData(path, out);
            continue;
        }
        const std::optional<ocr::CjkDataFile> file = FileOfName(path);
        if (!file) throw std::runtime_error("no data file format is named like " + path);
        std::ifstream in(path, std::ios::binary);
        if (!in) throw std::runtime_error("cannot read " + path);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                              std::istreambuf_iterator<char>());
        const ocr::CjkClassifierLayout& l = ocr::CjkLayout(*file);
        const ocr::CjkTableOffsets o = ocr::CjkOffsets(l);
        out << path << ": " << l.name << " B " << l.B << " T " << l.T << " C " << l.C << " shift " << l.shift
            << '\n';
        out << "projection " << o.projection << " codes " << o.codes << " vectors " << o.vectors << " starts "
            << o.classStarts;
        if (l.hangulClasses > 0) out << " hangul " << o.hangul;
        out << " size " << o.size << '\n';
        const std::string fault = ocr::CjkValidateData(*file, bytes.data(), bytes.size());
        if (!fault.empty()) {
            out << fault << '\n';
            status = 1;
            continue;
        }
        out << "members " << ocr::CjkMembersInUse(bytes.data()) << " of " << o.memberCapacity << '\n'
            << "ok\n";
    }
    return status;
}

int Fixture(const std::vector<std::string>& args, std::ostream& out) {
    if (args.size() != 1) throw UsageError{takes("fixture DIR")};
    std::error_code ec;
    std::filesystem::create_directories(args[0], ec);
    for (int f = 0; f < ocr::CJK_FILE_COUNT; ++f) {
        const auto file = static_cast<ocr::CjkDataFile>(f);
        std::string error;
        const std::vector<std::uint8_t> bytes = ocr::CjkEncodeData(file, ocr::CjkFixtureModel(file), &error);
        if (bytes.empty()) throw std::runtime_error(error);
        const std::filesystem::path path = std::filesystem::path(args[0]) / ocr::CjkLayout(file).name;
        std::ofstream o(path, std::ios::binary | std::ios::trunc);
        o.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!o) throw std::runtime_error("cannot write " + path.string());
        out << path.string() << ' ' << bytes.size() << '\n';
    }
    // One small backward neighbour list a code page.
    WriteNeighbourListFixture(args[0], out);
    return 0;
}

}  // namespace

bool IsCjkDataCommand(const std::string& command) {
    return command == "data" || command == "fixture";
}

int CjkDataCommand(const std::string& command, const std::vector<std::string>& args, std::ostream& out) {
    return command == "data" ? Data(args, out) : Fixture(args, out);
}

}  // namespace ocrtool
