// The StarDict import: bzip2 (capped) into memory, the tar unpacked with libarchive into a work folder (plain
// files and folders under relative names only), the complete dictionaries found, each ".dict.dz" inflated
// with zlib (capped), each ".idx" converted into the sorted word index, and each dictionary stored in a new
// folder named by a GUID.
#include <archive.h>
#include <archive_entry.h>
#include <bzlib.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <utility>

#include "dictionary/stardict.h"
#include "foundation/ns_string_additions.h"
#include "foundation/qz_path_controller.h"
#include "ocrfront/qz_ocr_controller.h"
#include "platform/user_defaults.h"

namespace dictionary {

namespace fs = std::filesystem;

std::uint64_t dictionaryImportMaxBytes() {
    std::int64_t stored =
        platform::UserDefaults::standardUserDefaults().integerForKey("DictionaryImport.maxBytes");
    return stored > 0 ? static_cast<std::uint64_t>(stored) : (1ull << 30);
}

namespace {

void reportStarDictParseError(NSErrorPtr* error, unsigned long line, const std::string& message) {
    foundation::NSErrorCustom::makeError(
        error, StarDictDataParsingController::kClassName, foundation::kErrorCodeParameterInvalidity, line,
        platform::Value(message), true, false, "%s", foundation::kReasonParameterInvalidity);
}

std::optional<std::string> readWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string starDictLowered(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::string lastComponent(const std::string& path) {
    return fs::path(path).filename().string();
}

// A name inside the archive that stays inside the folder it is unpacked into.
bool safeRelativeName(const std::string& name) {
    if (name.empty() || name.front() == '/') return false;
    for (const auto& part : fs::path(name))
        if (part == "..") return false;
    return true;
}

bool writeFileAtomically(const std::string& path, const std::string& data) {
    std::string temp = path + ".partial";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(data.data(), static_cast<std::streamsize>(data.size()));
        if (!out) return false;
    }
    std::error_code ec;
    fs::rename(temp, path, ec);
    if (ec) fs::remove(temp, ec);
    return !ec;
}

// The entries of a StarDict .idx (word, 0 byte, big-endian offset and size), read as the sorted index reads
// them, and how many of them give text that does not lie inside `dataSize` bytes.
std::pair<std::size_t, std::size_t> entriesOutsideData(const std::string& idx, std::uint64_t dataSize) {
    std::size_t total = 0, outside = 0, at = 0;
    while (at < idx.size()) {
        std::size_t end = idx.find('\0', at);
        if (end == std::string::npos || idx.size() - end - 1 < 8) break;
        const bool word = end > at;
        const auto* n = reinterpret_cast<const unsigned char*>(idx.data() + end + 1);
        at = word ? end + 9 : end + 1;
        if (!word) continue;
        auto be32 = [](const unsigned char* p) {
            return (std::uint64_t(p[0]) << 24) | (std::uint64_t(p[1]) << 16) | (std::uint64_t(p[2]) << 8) |
                   p[3];
        };
        const std::uint64_t offset = be32(n), size = be32(n + 4);
        ++total;
        if (offset > 0x7FFFFFFFu || size > 0x7FFFFFFFu || offset + size > dataSize) ++outside;
    }
    return {outside, total};
}

}  // namespace

std::optional<platform::Dictionary> StarDictDataParsingController::userInfoOfFilePath(
    const OptString& path) const {
    if (!path || lastComponent(*path).empty()) return std::nullopt;
    return platform::Dictionary{{kErrorFileNamesKey, platform::Array{platform::Value(lastComponent(*path))}}};
}

std::optional<std::string> StarDictDataParsingController::dataDecompressedWithFilePath(
    const OptString& path, unsigned status, const ProgressBlock& progress, NSErrorPtr* error) {
    if (!path || path->empty())
        return reportStarDictParseError(error, __LINE__, "FilePath is nil or length 0"), std::nullopt;
    if (!endsWith(starDictLowered(*path), ".bz2"))
        return reportStarDictParseError(error, __LINE__, "filePath does not match extension:bz2"),
               std::nullopt;
    if (progress) progress(status, 0.0);
    std::optional<std::string> packed = readWhole(*path);
    if (!packed)
        return reportStarDictParseError(error, __LINE__, "Bzip2 from filePath not loaded"), std::nullopt;
    const std::uint64_t cap = dictionaryImportMaxBytes();
    bz_stream stream{};
    if (BZ2_bzDecompressInit(&stream, 0, 0) != BZ_OK)
        return reportStarDictParseError(error, __LINE__, "bzip2 decompressor did not start"), std::nullopt;
    std::string out;
    std::vector<char> buffer(1 << 16);
    stream.next_in = packed->data();
    stream.avail_in = static_cast<unsigned>(packed->size());
    int r = BZ_OK;
    while (r == BZ_OK) {
        stream.next_out = buffer.data();
        stream.avail_out = static_cast<unsigned>(buffer.size());
        r = BZ2_bzDecompress(&stream);
        std::size_t produced = buffer.size() - stream.avail_out;
        if (out.size() + produced > cap) {
            BZ2_bzDecompressEnd(&stream);
            return reportStarDictParseError(error, __LINE__,
                                            "decompressed data exceeds " + std::to_string(cap) + " bytes"),
                   std::nullopt;
        }
        out.append(buffer.data(), produced);
        if (r == BZ_OK && stream.avail_in == 0 && produced == 0) r = BZ_UNEXPECTED_EOF;
    }
    BZ2_bzDecompressEnd(&stream);
    if (r != BZ_STREAM_END)
        return reportStarDictParseError(error, __LINE__, "bzip2 data is damaged (" + std::to_string(r) + ")"),
               std::nullopt;
    return out;
}

bool StarDictDataParsingController::extractTarballWithData(const std::string& data,
                                                           const OptString& destination, unsigned status,
                                                           const ProgressBlock& progress, NSErrorPtr* error) {
    if (!destination || destination->empty())
        return reportStarDictParseError(error, __LINE__, "destinationFilePath is nil or length 0"), false;
    if (progress) progress(status, 0.0);
    archive* a = archive_read_new();
    archive_read_support_format_tar(a);
    archive_read_support_format_gnutar(a);
    bool ok = archive_read_open_memory(a, data.data(), data.size()) == ARCHIVE_OK;
    std::error_code ec;
    fs::create_directories(*destination, ec);
    ok = ok && !ec;
    archive_entry* entry = nullptr;
    std::vector<char> block(1 << 16);
    int r = ARCHIVE_OK;
    while (ok && (r = archive_read_next_header(a, &entry)) == ARCHIVE_OK) {
        const char* rawName = archive_entry_pathname(entry);
        std::string name = rawName ? rawName : "";
        mode_t type = archive_entry_filetype(entry);
        if (!safeRelativeName(name) || archive_entry_hardlink(entry) ||
            (type != AE_IFREG && type != AE_IFDIR)) {
            ok = false;  // a link, a device or a name that leaves the folder
            break;
        }
        fs::path target = fs::path(*destination) / name;
        if (type == AE_IFDIR) {
            fs::create_directories(target, ec);
            ok = !ec;
            continue;
        }
        fs::create_directories(target.parent_path(), ec);
        if (ec || fs::is_symlink(target, ec)) {
            ok = false;
            break;
        }
        std::ofstream out(target, std::ios::binary | std::ios::trunc);
        la_ssize_t n = 0;
        while (out && (n = archive_read_data(a, block.data(), block.size())) > 0)
            out.write(block.data(), n);
        ok = out.good() && n == 0;
        if (progress && !data.empty())
            progress(status,
                     static_cast<double>(archive_filter_bytes(a, -1)) / static_cast<double>(data.size()));
    }
    if (ok && r != ARCHIVE_EOF) ok = false;
    archive_read_free(a);
    if (!ok) return reportStarDictParseError(error, __LINE__, "UnTar Failed"), false;
    if (progress) progress(status, 1.0);
    return true;
}

std::optional<StringList> StarDictDataParsingController::arrayOfFilesUnderDirectoryPath(
    const OptString& folder, NSErrorPtr* error) {
    std::error_code ec;
    if (!folder || !fs::is_directory(*folder, ec)) {
        reportStarDictParseError(
            error, __LINE__,
            "documentPath:" + folder.value_or("(null)") + " is nil or not exist or not a directory.");
        return std::nullopt;
    }
    StringList files;
    for (auto it = fs::recursive_directory_iterator(*folder, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file(ec) && !it->is_symlink(ec)) files.push_back(it->path().string());
    if (files.empty()) return std::nullopt;
    return files;
}

std::optional<StringList> StarDictDataParsingController::arrayOfValidStarDictFilePathFromArrayOfFile(
    const StringList& files, unsigned, NSErrorPtr* error) {
    if (files.size() < 3)
        return reportStarDictParseError(error, __LINE__, "Must contain at least 3 files in Tarball."),
               std::nullopt;
    std::set<std::string> present(files.begin(), files.end());
    StringList bases;
    std::set<std::string> seen;
    for (const std::string& file : files) {
        fs::path p(file);
        std::string base = (p.parent_path() / p.stem()).string();
        if (seen.count(base)) continue;
        if (present.count(base + ".ifo") && present.count(base + ".idx") &&
            present.count(base + ".dict.dz")) {
            seen.insert(base);
            bases.push_back(base);
        }
    }
    if (bases.empty()) return std::nullopt;
    return bases;
}

std::optional<StringList> StarDictDataParsingController::arrayOfValidStarDictFilePathFromDirectoryPath(
    const OptString& folder, unsigned status, const ProgressBlock& progress, NSErrorPtr* error) {
    if (progress) progress(status, 0.0);
    std::optional<StringList> files = arrayOfFilesUnderDirectoryPath(folder, error);
    return arrayOfValidStarDictFilePathFromArrayOfFile(files.value_or(StringList{}), status, error);
}

OptString StarDictDataParsingController::dictionaryNameFromIfoFile(const OptString& ifoPath,
                                                                   NSErrorPtr* error) {
    if (!ifoPath || ifoPath->empty())
        return reportStarDictParseError(error, __LINE__, "ifoFilePath is nil or length 0"), std::nullopt;
    std::optional<std::string> text = readWhole(*ifoPath);
    if (!text || text->empty())
        return reportStarDictParseError(error, __LINE__, "stringOfIfoFile is nil or length 0"), std::nullopt;
    std::string lower = starDictLowered(*text);
    StringList tokens;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= lower.size(); ++i) {
        if (i == lower.size() || lower[i] == '=' || lower[i] == '\n') {
            tokens.push_back(lower.substr(start, i - start));
            start = i + 1;
        }
    }
    std::size_t index = 0;
    while (index < tokens.size() && tokens[index] != "bookname")
        ++index;
    if (index >= tokens.size() || index + 1 >= tokens.size()) {
        int found = index >= tokens.size() ? -1 : static_cast<int>(index);
        reportStarDictParseError(error, __LINE__,
                                 "indexOfBookName(" + std::to_string(found) +
                                     ") is NSNotfound or indexOfBookName + 1 >= arrayOfToken.count(" +
                                     std::to_string(tokens.size()) + ")");
        return std::nullopt;
    }
    return tokens[index + 1];
}

bool StarDictDataParsingController::extractDZipFilePath(const OptString& dzPath, const OptString& dictPath,
                                                        unsigned, NSErrorPtr* error) {
    if (!dzPath || dzPath->empty())
        return reportStarDictParseError(error, __LINE__, "dZipFilePath is nil or length 0"), false;
    if (!dictPath || dictPath->empty())
        return reportStarDictParseError(error, __LINE__, "dictFilePath is nil or length 0"), false;
    std::optional<std::string> packed = readWhole(*dzPath);
    if (!packed) return reportStarDictParseError(error, __LINE__, "dZipFile not loaded"), false;
    const std::uint64_t cap = dictionaryImportMaxBytes();
    z_stream stream{};
    if (inflateInit2(&stream, 15 + 32) != Z_OK)
        return reportStarDictParseError(error, __LINE__, "unzipData failed"), false;
    stream.next_in = reinterpret_cast<Bytef*>(packed->data());
    stream.avail_in = static_cast<uInt>(packed->size());
    std::string out;
    std::vector<char> buffer(1 << 16);
    int r = Z_OK;
    while (r == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer.data());
        stream.avail_out = static_cast<uInt>(buffer.size());
        r = inflate(&stream, Z_NO_FLUSH);
        std::size_t produced = buffer.size() - stream.avail_out;
        if (out.size() + produced > cap) {
            r = Z_MEM_ERROR;
            break;
        }
        out.append(buffer.data(), produced);
        if (r == Z_BUF_ERROR && stream.avail_in == 0) break;
        if (r == Z_BUF_ERROR) r = Z_OK;
    }
    inflateEnd(&stream);
    if (r != Z_STREAM_END || !writeFileAtomically(*dictPath, out))
        return reportStarDictParseError(error, __LINE__, "unzipData failed"), false;
    return true;
}

void StarDictDataParsingController::phraseModelImportFromTarballBZ2File(const OptString& archive,
                                                                        const OptString& destination,
                                                                        const ProgressBlock& progress,
                                                                        const CompletionHandler& completion) {
    auto finish = [&](unsigned status, const std::optional<StarDictImportResult>& result, NSErrorPtr error) {
        if (completion) completion(status, result, error);
    };
    NSErrorPtr error;
    std::optional<std::string> data = dataDecompressedWithFilePath(archive, 1, progress, &error);
    if (!data) {
        if (!error) reportStarDictParseError(&error, __LINE__, "DecompressedData is nil");
        return finish(1, std::nullopt, error);
    }
    std::string work =
        foundation::QZPathController::documentsDirectory().value_or(fs::temp_directory_path().string()) +
        "/" + foundation::NSStringAdditions::GUID().value_or("import");
    auto removeWork = [&] {
        std::error_code ec;
        fs::remove_all(work, ec);
    };
    if (!extractTarballWithData(*data, work, 2, progress, &error)) {
        finish(2, std::nullopt, error);
        return removeWork();
    }
    data.reset();
    std::optional<StringList> bases =
        arrayOfValidStarDictFilePathFromDirectoryPath(work, 3, progress, &error);
    if (!bases || bases->empty()) {
        if (!error) reportStarDictParseError(&error, __LINE__, "validPathArray is nil or count 0");
        finish(3, std::nullopt, error);
        return removeWork();
    }
    StarDictImportResult result;
    const double step = 0.333 / static_cast<double>(bases->size());
    double p = 0;
    unsigned stage = 3;
    for (const std::string& base : *bases) {
        auto report = [&](unsigned s) {
            if (progress) progress(s, p);
        };
        NSErrorPtr itemError;
        stage = 4;
        OptString name = dictionaryNameFromIfoFile(base + ".ifo", &itemError);
        p += step;
        report(4);
        if (name && delegate &&
            delegate->starDictDataParsingControllerHasDuplicateDictionaryWithName(*this, *name)) {
            result.duplicatedDictionaryNames.push_back(*name);
            p += 2 * step;
            continue;
        }
        if (!name || itemError) {
            result.errorFileNames.push_back(lastComponent(base + ".ifo"));
            p += 2 * step;
            continue;
        }
        stage = 5;
        std::string dictPath = base + ".dict.dz.dict";
        bool inflated = extractDZipFilePath(base + ".dict.dz", dictPath, 5, &itemError);
        p += step;
        report(5);
        if (!inflated) {
            result.errorFileNames.push_back(lastComponent(base + ".dict.dz"));
            p += step;
            continue;
        }
        stage = 6;
        report(6);
        std::string sorted = base + ".idx.dat";
        bool converted = ocrfront::QZOCRController::sharedInstance().convertStarDictIdxFile(
            base + ".idx", sorted, &itemError);
        p += step;
        report(6);
        if (!converted) {
            result.errorFileNames.push_back(lastComponent(base + ".idx"));
            continue;
        }
        std::string id = foundation::NSStringAdditions::GUID().value_or("");
        fs::path folder = fs::path(destination.value_or("")) / id;
        std::error_code ec;
        if (id.empty() || !destination || fs::exists(folder, ec) || !fs::create_directories(folder, ec))
            continue;
        fs::copy_file(sorted, folder / "dict.idx", ec);
        fs::copy_file(dictPath, folder / "dict.dict", ec);
        fs::copy_file(base + ".ifo", folder / "dict.ifo", ec);
        result.dictionaries.push_back(BaseSpecialDictionaryModel::modelWithDisplayName(*name, id));
        if (std::optional<std::string> idx = readWhole(base + ".idx")) {
            auto [outside, total] = entriesOutsideData(*idx, fs::file_size(dictPath, ec));
            if (outside > 0)
                result.entriesOutsideData.push_back(
                    {lastComponent(base + ".idx"), lastComponent(base + ".dict.dz"), outside, total});
        }
    }
    finish(stage, result.empty() ? std::nullopt : std::optional<StarDictImportResult>(result), nullptr);
    removeWork();
}

std::string StarDictDataParsingController::description() const {
    char text[32];
    std::snprintf(text, sizeof text, "<%p", static_cast<const void*>(this));
    return text;
}

std::string StarDictDataParsingController::debugDescription() const {
    char text[32];
    std::snprintf(text, sizeof text, "%p>", static_cast<const void*>(this));
    return std::string("<") + kClassName + ": " + text;
}

}  // namespace dictionary
