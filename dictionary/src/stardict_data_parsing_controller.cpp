// The StarDict import: the bzip2 tar streamed through libarchive into a work folder beside the imported
// dictionaries (plain files and folders under relative names only), the complete dictionaries found, each
// ".dict.dz" inflated with zlib as a stream only as far as the entries of its ".idx" reach (an ".idx" of
// the length its ".ifo" declares), each ".idx" converted into the sorted word index, and each dictionary
// put in place as a whole folder named by a GUID. Everything an import unpacks counts against one bound
// relative to the archive's size, and a member whose header claims more than is left of it is refused
// before its data, so a small archive cannot fill the disk or the memory.
#include <archive.h>
#include <archive_entry.h>
#include <bzlib.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <utility>

#include "dictionary/stardict.h"
#include "dictionary_errors.h"
#include "foundation/ns_string_additions.h"
#include "ocrfront/qz_ocr_controller.h"
#include "platform/user_defaults.h"

namespace dictionary {

namespace fs = std::filesystem;

std::uint64_t dictionaryImportMaxBytes() {
    // A stored value of zero or less does not count as a setting, and the bound is then 1 << 30
    // bytes, which is 1 GiB.
    std::int64_t stored =
        platform::UserDefaults::standardUserDefaults().integerForKey("DictionaryImport.maxBytes");
    return stored > 0 ? static_cast<std::uint64_t>(stored) : (1ull << 30);
}

std::uint64_t StarDictImportBudget(std::uint64_t archiveBytes) {
    // The division tests for overflow before the multiplication, so a huge archive size saturates
    // at UINT64_MAX instead of wrapping to a small budget.
    const std::uint64_t relative =
        archiveBytes > UINT64_MAX / kStarDictMaxExpansion ? UINT64_MAX : archiveBytes * kStarDictMaxExpansion;
    // The minimum lifts the budget of small archives, and the configured maximum is applied last,
    // so it wins even over that minimum.
    return std::min(dictionaryImportMaxBytes(), std::max(kStarDictMinBudgetBytes, relative));
}

namespace {

// Work folders of imports: "<the StarDict root>/.import-<GUID>", locked while their import runs.
constexpr const char* kWorkFolderPrefix = ".import-";
// A work folder younger than this, in seconds, may belong to an import that has not yet locked it.
constexpr int kFreshWorkFolderSeconds = 2;
constexpr std::size_t kStreamBlockBytes = 1 << 16;

// Callers pass their own __LINE__, so the error points to the check that failed and not to this
// helper.
void reportStarDictParseError(NSErrorPtr* error, unsigned long line, const std::string& message) {
    foundation::NSErrorCustom::makeError(
        error, StarDictDataParsingController::kClassName, foundation::kErrorCodeParameterInvalidity, line,
        platform::Value(message), true, false, "%s", foundation::kReasonParameterInvalidity);
}

// Null means that the file could not be opened. An empty file gives an empty string, so callers
// that need content test for that separately.
std::optional<std::string> readWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string starDictLowered(std::string s) {
    // Just the ASCII letters change, independent of the locale, so the bytes of UTF-8 names pass
    // through whole.
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

bool endsWith(const std::string& s, const std::string& tail) {
    // The length is compared first, because the subtraction would wrap for a string shorter than
    // the tail.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::string lastComponent(const std::string& path) {
    // A path that ends in a slash has an empty last component, which userInfoOfFilePath treats as
    // no file name.
    return fs::path(path).filename().string();
}

// A name inside the archive that stays inside the folder it is unpacked into.
bool safeRelativeName(const std::string& name) {
    // An absolute name has to be refused here, since joining it to the destination with the path
    // operator would replace the destination.
    if (name.empty() || name.front() == '/') return false;
    // Whole components are compared, so "a..b" passes, while "a/../b" is refused although it would
    // end up inside the folder.
    for (const auto& part : fs::path(name))
        if (part == "..") return false;
    return true;
}

std::string lastError() {
    // The text comes from errno, so this has to be called before another system call can overwrite
    // the value.
    return std::strerror(errno);
}

// The refusal of an import that unpacked more than `budget` bytes.
std::string budgetExceeded(std::uint64_t budget, std::uint64_t archiveBytes) {
    // The import recognises this refusal by its opening words, "decompressed data exceeds", and
    // reports stage 1 for it instead of 2. Both places have to change together.
    std::string text = "decompressed data exceeds " + std::to_string(budget) + " bytes";
    // The archive's size is mentioned just when it, and not the configured maximum, set the bound.
    if (budget < dictionaryImportMaxBytes())
        text += ", the bound for an archive of " + std::to_string(archiveBytes) + " bytes";
    return text;
}

bool writeAll(int fd, const char* data, std::size_t size) {
    // write may take fewer bytes than offered, so the loop goes on from where it stopped. A signal
    // restarts the call, and a result of 0 counts as failure, which keeps the loop from spinning.
    for (std::size_t done = 0; done < size;) {
        ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Flushes a finished file to disk. The import does this before renaming a file into its dictionary
// folder, so that the new name does not appear ahead of the contents after a power loss.
bool syncFile(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// Removes the work folders of imports that ended without removing theirs (a kill, a crash).
void sweepWorkFolders(const std::string& root) {
    const auto now = fs::file_time_type::clock::now();
    std::error_code ec;
    // Errors end the sweep quietly, since clearing old folders is a side job and must not stop the
    // import that is starting.
    for (fs::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().filename().string().rfind(kWorkFolderPrefix, 0) != 0) continue;
        std::error_code e;
        // A link with a matching name is left alone, and so is a plain file, because import work
        // folders are real directories.
        if (it->is_symlink(e) || !it->is_directory(e)) continue;
        // The time test covers the moment between mkdir and flock in WorkFolder, when a new folder
        // exists but carries no lock yet. A folder whose time cannot be read is skipped too.
        if (now - it->last_write_time(e) < std::chrono::seconds(kFreshWorkFolderSeconds) || e) continue;
        int fd = ::open(it->path().c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) continue;
        // A running import holds this lock through its open descriptor, and the system drops it
        // when the process ends. Getting it without waiting therefore shows that the folder's
        // owner is gone.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) fs::remove_all(it->path(), e);
        ::close(fd);
    }
}

// An import's work folder, locked against the sweep of other imports while it lives, removed at its end.
class WorkFolder {
  public:
    explicit WorkFolder(const std::string& root) {
        // Sweeping comes before this import's own folder exists, so it cannot meet that folder.
        sweepWorkFolders(root);
        const std::string path =
            root + "/" + kWorkFolderPrefix + foundation::NSStringAdditions::GUID().value_or("");
        if (::mkdir(path.c_str(), 0700) != 0) {
            // path_ stays empty on failure. The import tests for that, and the destructor then has
            // nothing to remove.
            why_ = "cannot make a work folder in " + root + ": " + lastError();
            return;
        }
        fd_ = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        // The lock belongs to the open descriptor, so fd_ has to stay open as long as the folder
        // is in use.
        if (fd_ >= 0) ::flock(fd_, LOCK_EX);
        path_ = path;
    }
    ~WorkFolder() {
        std::error_code ec;
        // The folder is removed while the lock is still held; closing first would let another
        // import's sweep start on the same folder.
        if (!path_.empty()) fs::remove_all(path_, ec);
        if (fd_ >= 0) ::close(fd_);
    }
    // A copy would remove the folder and close the descriptor a second time, so copying is ruled
    // out.
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;

    const std::string& path() const { return path_; }
    const std::string& why() const { return why_; }

  private:
    std::string path_, why_;
    int fd_ = -1;
};

// Calls `entry` with the offset and size of each entry of a StarDict .idx (word, 0 byte, big-endian offset
// and size) that lies wholly inside the file, as the sorted index reads them.
template <typename Entry>
void forEachIndexEntry(const std::string& idx, Entry entry) {
    std::size_t at = 0;
    while (at < idx.size()) {
        std::size_t end = idx.find('\0', at);
        // An entry needs eight bytes after the zero that ends its word. A cut-off last entry ends
        // the walk without being reported.
        if (end == std::string::npos || idx.size() - end - 1 < 8) break;
        const bool word = end > at;
        const auto* n = reinterpret_cast<const unsigned char*>(idx.data() + end + 1);
        // For "cat" the zero is at 3, the numbers fill bytes 4 to 11 and the next entry starts at
        // 12, which is end + 9. After an empty word just its zero byte is skipped, not eight bytes
        // of numbers.
        at = word ? end + 9 : end + 1;
        if (!word) continue;
        auto be32 = [](const unsigned char* p) {
            // The bytes are widened to 64 bits before shifting, so a high first byte cannot reach
            // a sign bit, and the sum of an offset and a size cannot wrap.
            return (std::uint64_t(p[0]) << 24) | (std::uint64_t(p[1]) << 16) | (std::uint64_t(p[2]) << 8) |
                   p[3];
        };
        entry(be32(n), be32(n + 4));
    }
}

// An entry whose offset or size does not fit the sorted index's signed 32 bits reads as empty.
bool readableEntry(std::uint64_t offset, std::uint64_t size) {
    return offset <= 0x7FFFFFFFu && size <= 0x7FFFFFFFu;
}

// How many entries of a .idx give text that does not lie inside `dataSize` bytes, and how many there are.
std::pair<std::size_t, std::size_t> entriesOutsideData(const std::string& idx, std::uint64_t dataSize) {
    std::size_t total = 0, outside = 0;
    forEachIndexEntry(idx, [&](std::uint64_t offset, std::uint64_t size) {
        ++total;
        // With 100 bytes of data, an entry at offset 90 with size 20 ends at 110 and counts as
        // outside. An entry that cannot be read counts as outside wherever it points.
        if (!readableEntry(offset, size) || offset + size > dataSize) ++outside;
    });
    return {outside, total};
}

// The value of a key of an .ifo ("key=value" lines), when it is there.
std::optional<std::string> ifoValue(const std::string& ifo, const std::string& key) {
    std::istringstream lines(ifo);
    for (std::string line; std::getline(lines, line);) {
        // Files with Windows line ends keep a carriage return after getline, which would otherwise
        // become part of the value.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // The equals sign must follow the key directly, so a longer key that merely begins with
        // this one does not match. The first matching line wins, and its value may be empty.
        if (line.size() > key.size() && line.compare(0, key.size(), key) == 0 && line[key.size()] == '=')
            return line.substr(key.size() + 1);
    }
    return std::nullopt;
}

// How far into the data file the entries of a dictionary's .idx reach (the largest offset + size of the
// entries that can be read), or why the .idx is refused: a length other than the idxfilesize its .ifo
// declares, when it declares one.
std::optional<std::uint64_t> indexReach(const std::string& ifoPath, const std::string& idxPath,
                                        std::string* why) {
    const std::optional<std::string> idx = readWhole(idxPath);
    if (!idx) {
        *why = "cannot read " + lastComponent(idxPath);
        return std::nullopt;
    }
    // An .ifo that cannot be read is treated like one without idxfilesize, and the length check is
    // then skipped.
    if (const auto declared = ifoValue(readWhole(ifoPath).value_or(""), "idxfilesize")) {
        std::uint64_t size = 0;
        const char* end = declared->data() + declared->size();
        const auto [stop, failed] = std::from_chars(declared->data(), end, size);
        // The number has to fill the whole value: parsing "120 " stops before the space and is
        // refused. An empty value or one too large for 64 bits fails as well.
        if (failed != std::errc() || stop != end || size != idx->size()) {
            *why = lastComponent(idxPath) + " holds " + std::to_string(idx->size()) +
                   " bytes, not the idxfilesize=" + *declared + " of " + lastComponent(ifoPath);
            return std::nullopt;
        }
    }
    // Entries at (0, 10), (40, 2) and (10, 5) give a reach of 42, whatever their order. An index
    // without readable entries gives 0, which is a valid result and differs from the null of a
    // refusal.
    std::uint64_t reach = 0;
    forEachIndexEntry(*idx, [&](std::uint64_t offset, std::uint64_t size) {
        if (readableEntry(offset, size)) reach = std::max(reach, offset + size);
    });
    return reach;
}

}  // namespace

std::optional<platform::Dictionary> StarDictDataParsingController::userInfoOfFilePath(
    const OptString& path) const {
    if (!path || lastComponent(*path).empty()) return std::nullopt;
    return platform::Dictionary{{kErrorFileNamesKey, platform::Array{platform::Value(lastComponent(*path))}}};
}

std::optional<std::string> StarDictDataParsingController::dataDecompressedWithFilePath(
    const OptString& path, unsigned status, const ProgressBlock& progress, NSErrorPtr* error) {
    // The comma expression reports the error and then yields the null result, so a check and its
    // exit fit in one statement. The other methods here use the same form.
    if (!path || path->empty())
        return reportStarDictParseError(error, __LINE__, "FilePath is nil or length 0"), std::nullopt;
    if (!endsWith(starDictLowered(*path), ".bz2"))
        return reportStarDictParseError(error, __LINE__, "filePath does not match extension:bz2"),
               std::nullopt;
    if (progress) progress(status, 0.0);
    std::optional<std::string> packed = readWhole(*path);
    if (!packed)
        return reportStarDictParseError(error, __LINE__, "Bzip2 from filePath not loaded"), std::nullopt;
    const std::uint64_t cap = StarDictImportBudget(packed->size());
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
        // The bound is tested before the block is appended, so the output string does not grow
        // past the cap.
        if (out.size() + produced > cap) {
            BZ2_bzDecompressEnd(&stream);
            return reportStarDictParseError(error, __LINE__, budgetExceeded(cap, packed->size())),
                   std::nullopt;
        }
        out.append(buffer.data(), produced);
        // All input is used, nothing came out and the stream has not ended: the data is cut short.
        // Without this the loop would call the decompressor forever.
        if (r == BZ_OK && stream.avail_in == 0 && produced == 0) r = BZ_UNEXPECTED_EOF;
    }
    // The decompressor is released before its result is judged, so the error and success paths
    // below share one release.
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
    // The formats have to be enabled before the archive is opened, because libarchive picks its
    // reader from those enabled.
    archive_read_support_format_tar(a);
    archive_read_support_format_gnutar(a);
    // libarchive reads straight from this memory, so `data` must stay unchanged until
    // archive_read_free.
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
        // A tar may list a file without listing its folder first, so the parent folders are made
        // here.
        fs::create_directories(target.parent_path(), ec);
        if (ec || fs::is_symlink(target, ec)) {
            ok = false;
            break;
        }
        std::ofstream out(target, std::ios::binary | std::ios::trunc);
        la_ssize_t n = 0;
        while (out && (n = archive_read_data(a, block.data(), block.size())) > 0)
            out.write(block.data(), n);
        // Both sides have to be right: the stream took every write, and the read ended with 0, the
        // end of the member, rather than with a negative error.
        ok = out.good() && n == 0;
        if (progress && !data.empty())
            progress(status,
                     static_cast<double>(archive_filter_bytes(a, -1)) / static_cast<double>(data.size()));
    }
    // The loop also stops on a damaged header or a warning. Reaching the end of the archive is the
    // one outcome accepted as complete.
    if (ok && r != ARCHIVE_EOF) ok = false;
    archive_read_free(a);
    if (!ok) return reportStarDictParseError(error, __LINE__, "UnTar Failed"), false;
    if (progress) progress(status, 1.0);
    return true;
}

bool StarDictDataParsingController::unpackArchive(const std::string& path, const std::string& destination,
                                                  unsigned status, const ProgressBlock& progress,
                                                  NSErrorPtr* error) {
    std::error_code ec;
    const std::uint64_t archiveBytes = fs::file_size(path, ec);
    if (progress) progress(status, 0.0);
    archive* a = archive_read_new();
    archive_read_support_filter_bzip2(a);
    archive_read_support_format_tar(a);
    archive_read_support_format_gnutar(a);
    std::string why;
    // The tar stream's bytes so far, members skipped or not: what the archive has been inflated to.
    auto withinBudget = [&] {
        // Filter 0 counts the bytes after bzip2, and filter -1, used for the progress below,
        // counts those read from the archive file. The total is assigned and not added, since
        // libarchive keeps the running sum.
        const la_int64_t inflated = archive_filter_bytes(a, 0);
        bytesUnpacked_ = inflated > 0 ? static_cast<std::uint64_t>(inflated) : 0;
        if (bytesUnpacked_ <= budget_) return true;
        why = budgetExceeded(budget_, archiveBytes);
        return false;
    };
    bool ok = archive_read_open_filename(a, path.c_str(), kStreamBlockBytes) == ARCHIVE_OK;
    if (!ok) why = std::string("UnTar Failed: ") + (archive_error_string(a) ? archive_error_string(a) : "");
    archive_entry* entry = nullptr;
    std::vector<char> block(kStreamBlockBytes);
    int r = ARCHIVE_OK;
    while (ok && (r = archive_read_next_header(a, &entry)) == ARCHIVE_OK) {
        // Moving to the next header can inflate the padding or unread rest of the previous member,
        // so the budget is checked again before the new member is looked at.
        if (!withinBudget()) {
            ok = false;
            break;
        }
        const char* rawName = archive_entry_pathname(entry);
        std::string name = rawName ? rawName : "";
        mode_t type = archive_entry_filetype(entry);
        if (!safeRelativeName(name) || archive_entry_hardlink(entry) ||
            (type != AE_IFREG && type != AE_IFDIR)) {
            ok = false;  // a link, a device or a name that leaves the folder
            why = "UnTar Failed";
            break;
        }
        // A member whose header claims more than the import may still unpack is refused before its data.
        const la_int64_t claimed = archive_entry_size_is_set(entry) ? archive_entry_size(entry) : 0;
        // The check above guarantees that bytesUnpacked_ does not exceed budget_, so the
        // subtraction cannot wrap. With a budget of 100 and 60 used, a claim of 40 passes and 41
        // is refused. A member without a stated size is held by the check in the write loop.
        if (claimed > 0 && static_cast<std::uint64_t>(claimed) > budget_ - bytesUnpacked_) {
            why = budgetExceeded(budget_, archiveBytes) + ": " + name + " would unpack to " +
                  std::to_string(claimed) + " bytes";
            ok = false;
            break;
        }
        fs::path target = fs::path(destination) / name;
        if (type == AE_IFDIR) {
            fs::create_directories(target, ec);
            if (ec) why = "UnTar Failed: cannot make " + target.string() + ": " + ec.message();
            ok = !ec;
            continue;
        }
        // The parent is made for archives that do not list their folders. A link already standing
        // at the target is refused, so that nothing is written through it.
        fs::create_directories(target.parent_path(), ec);
        if (ec || fs::is_symlink(target, ec)) {
            ok = false;
            why = "UnTar Failed";
            break;
        }
        // O_NOFOLLOW makes the open itself fail on a link, whatever the test above saw. A second
        // member with the same name replaces the first through O_TRUNC.
        int out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (out < 0) {
            why = "UnTar Failed: cannot write " + target.string() + ": " + lastError();
            ok = false;
            break;
        }
        la_ssize_t n = 0;
        while ((n = archive_read_data(a, block.data(), block.size())) > 0) {
            if (!writeAll(out, block.data(), static_cast<std::size_t>(n))) {
                why = "UnTar Failed: cannot write " + target.string() + ": " + lastError();
                break;
            }
            // withinBudget fills in `why` when it fails, and that is what turns `ok` false after
            // the loop.
            if (!withinBudget()) break;
        }
        // A write error can surface as late as close, so its result counts too. An earlier reason
        // is kept, because it is closer to the cause.
        if (::close(out) != 0 && why.empty()) why = "UnTar Failed: cannot write " + target.string();
        if (n < 0 && why.empty())
            why = std::string("UnTar Failed: ") + (archive_error_string(a) ? archive_error_string(a) : "");
        ok = why.empty();
        if (progress && archiveBytes > 0)
            progress(status,
                     static_cast<double>(archive_filter_bytes(a, -1)) / static_cast<double>(archiveBytes));
    }
    if (ok && r != ARCHIVE_EOF) {
        ok = false;
        why = std::string("UnTar Failed: ") + (archive_error_string(a) ? archive_error_string(a) : "");
    }
    // Reading up to the end of the archive may have inflated more data after the last member, so
    // the total is checked once more.
    if (ok) ok = withinBudget();
    // The archive is freed after the last use of archive_error_string, whose text belongs to it;
    // `why` holds a copy.
    archive_read_free(a);
    if (!ok) {
        reportStarDictParseError(error, __LINE__, why.empty() ? "UnTar Failed" : why);
        return false;
    }
    if (progress) progress(status, 1.0);
    return true;
}

// Null has two meanings here: a missing or wrong folder also sets an error, while a folder without
// files does not.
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
        // stem() drops the last extension, so "d/foo.ifo" and "d/foo.idx" both give the base
        // "d/foo", while "d/foo.dict.dz" gives "d/foo.dict". A complete dictionary is thus found
        // through its .ifo or its .idx.
        std::string base = (p.parent_path() / p.stem()).string();
        // The .ifo and the .idx lead to the same base, and this keeps the dictionary from being
        // listed twice.
        if (seen.count(base)) continue;
        if (present.count(base + ".ifo") && present.count(base + ".idx") &&
            present.count(base + ".dict.dz")) {
            seen.insert(base);
            bases.push_back(base);
        }
    }
    // Having no complete dictionary gives null without an error; the import then supplies its own
    // message.
    if (bases.empty()) return std::nullopt;
    return bases;
}

std::optional<StringList> StarDictDataParsingController::arrayOfValidStarDictFilePathFromDirectoryPath(
    const OptString& folder, unsigned status, const ProgressBlock& progress, NSErrorPtr* error) {
    if (progress) progress(status, 0.0);
    std::optional<StringList> files = arrayOfFilesUnderDirectoryPath(folder, error);
    // A missing list is passed on as an empty one, which is refused for having fewer than three
    // files. An empty folder therefore ends in an error as well.
    return arrayOfValidStarDictFilePathFromArrayOfFile(files.value_or(StringList{}), status, error);
}

OptString StarDictDataParsingController::dictionaryNameFromIfoFile(const OptString& ifoPath,
                                                                   NSErrorPtr* error) {
    if (!ifoPath || ifoPath->empty())
        return reportStarDictParseError(error, __LINE__, "ifoFilePath is nil or length 0"), std::nullopt;
    std::optional<std::string> text = readWhole(*ifoPath);
    if (!text || text->empty())
        return reportStarDictParseError(error, __LINE__, "stringOfIfoFile is nil or length 0"), std::nullopt;
    // The whole text is lowered before it is split, so "BookName" is found too. The name returned,
    // which becomes the display name, is in lower case as a result.
    std::string lower = starDictLowered(*text);
    StringList tokens;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= lower.size(); ++i) {
        // Running one step past the end closes the last token. The text "bookname=My
        // Dict\nwordcount=5" gives the tokens "bookname", "my dict", "wordcount" and "5", and the
        // name is the token after "bookname".
        if (i == lower.size() || lower[i] == '=' || lower[i] == '\n') {
            tokens.push_back(lower.substr(start, i - start));
            start = i + 1;
        }
    }
    std::size_t index = 0;
    while (index < tokens.size() && tokens[index] != "bookname")
        ++index;
    if (index >= tokens.size() || index + 1 >= tokens.size()) {
        // The message shows -1 when the key is absent, and its index when it is the last token and
        // has no value after it.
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
    int in = ::open(dzPath->c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return reportStarDictParseError(error, __LINE__, "dZipFile not loaded"), false;
    // Alone, a data file is bounded by its own size; in an import, by what the import may still unpack.
    std::error_code ec;
    // budget_ is above zero just while an import runs, since `finish` sets it back to 0, and that
    // tells the two uses apart.
    const std::uint64_t budget = budget_ > 0 ? budget_ : StarDictImportBudget(fs::file_size(*dzPath, ec));
    z_stream stream{};
    // 15 selects the largest window, and adding 32 lets zlib recognise a gzip or a zlib header by
    // itself.
    if (inflateInit2(&stream, 15 + 32) != Z_OK) {
        ::close(in);
        return reportStarDictParseError(error, __LINE__, "unzipData failed"), false;
    }
    // The data goes to a side file that is renamed at the end, so dictPath does not appear with
    // partial contents.
    const std::string temp = *dictPath + ".partial";
    int out = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    std::string why = out < 0 ? "cannot write " + temp + ": " + lastError() : std::string();
    std::vector<char> input(kStreamBlockBytes), output(kStreamBlockBytes);
    int r = Z_OK;
    bool inputEnded = false;
    // In an import the data is inflated only as far as its index's entries reach.
    std::uint64_t written = 0;
    // A reach of 0 skips the loop and leaves an empty data file, which is right for an index
    // without readable entries. With UINT64_MAX the loop runs to the end of the stream.
    while (why.empty() && r != Z_STREAM_END && written < dataReach_) {
        // New input is read once the last block is used up. After the end of the file no further
        // read is tried, and inflate runs on to give out what it still holds.
        if (stream.avail_in == 0 && !inputEnded) {
            ssize_t n = ::read(in, input.data(), input.size());
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                why = "cannot read " + *dzPath + ": " + lastError();
                break;
            }
            inputEnded = n == 0;
            stream.next_in = reinterpret_cast<Bytef*>(input.data());
            stream.avail_in = static_cast<uInt>(n);
        }
        stream.next_out = reinterpret_cast<Bytef*>(output.data());
        stream.avail_out = static_cast<uInt>(output.size());
        r = inflate(&stream, Z_NO_FLUSH);
        const std::size_t produced = output.size() - stream.avail_out;
        // Z_BUF_ERROR means that inflate could make no progress. While the file has more to give,
        // the next round supplies input; once the file has ended, the stream is cut short.
        if (r != Z_OK && r != Z_STREAM_END && !(r == Z_BUF_ERROR && !inputEnded)) {
            why = inputEnded && r == Z_BUF_ERROR ? "the data ends early" : "the data is damaged";
            break;
        }
        // The full output counts against the bound, even the part beyond the reach that is not
        // written, and it adds to what unpacking the archive has already used.
        bytesUnpacked_ += produced;
        if (bytesUnpacked_ > budget) {
            why = "it inflates to more than the import's bound of " + std::to_string(budget) + " bytes";
            break;
        }
        // The last block is trimmed to the reach. For a reach of 70000, a full first block keeps
        // 65536 bytes and the second at most 4464.
        const std::size_t kept =
            static_cast<std::size_t>(std::min<std::uint64_t>(produced, dataReach_ - written));
        if (!writeAll(out, output.data(), kept)) why = "cannot write " + temp + ": " + lastError();
        written += kept;
    }
    inflateEnd(&stream);
    ::close(in);
    if (out >= 0) {
        // The contents are flushed before the rename, so the final name cannot come to stand for
        // data that did not reach the disk.
        if (why.empty() && ::fsync(out) != 0) why = "cannot write " + temp + ": " + lastError();
        if (::close(out) != 0 && why.empty()) why = "cannot write " + temp + ": " + lastError();
    }
    if (why.empty() && ::rename(temp.c_str(), dictPath->c_str()) != 0)
        why = "cannot write " + *dictPath + ": " + lastError();
    if (!why.empty()) {
        ::unlink(temp.c_str());
        return reportStarDictParseError(error, __LINE__, "unzipData failed: " + why), false;
    }
    return true;
}

void StarDictDataParsingController::phraseModelImportFromTarballBZ2File(const OptString& archive,
                                                                        const OptString& destination,
                                                                        const ProgressBlock& progress,
                                                                        const CompletionHandler& completion) {
    // Each return below goes through `finish`, which tells the completion handler once and puts
    // the budget and the reach back, so that a later extractDZipFilePath on its own uses its own
    // bound.
    auto finish = [&](unsigned status, const std::optional<StarDictImportResult>& result, NSErrorPtr error) {
        budget_ = 0;
        dataReach_ = UINT64_MAX;
        if (completion) completion(status, result, error);
    };
    // The count starts at zero here and is not reset between unpacking and inflating, so both draw
    // on the same budget.
    bytesUnpacked_ = 0;
    NSErrorPtr error;
    if (!archive || archive->empty()) {
        reportStarDictParseError(&error, __LINE__, "FilePath is nil or length 0");
        return finish(1, std::nullopt, error);
    }
    if (!endsWith(starDictLowered(*archive), ".bz2")) {
        reportStarDictParseError(&error, __LINE__, "filePath does not match extension:bz2");
        return finish(1, std::nullopt, error);
    }
    if (progress) progress(1, 0.0);
    std::error_code ec;
    char magic[3] = {};
    {
        std::ifstream in(*archive, std::ios::binary);
        if (!in || !fs::is_regular_file(*archive, ec)) {
            reportStarDictParseError(&error, __LINE__, "Bzip2 from filePath not loaded");
            return finish(1, std::nullopt, error);
        }
        in.read(magic, sizeof magic);
    }
    // The signature is checked before any folder is made, so a file of another kind is reported at
    // stage 1 and leaves nothing behind.
    if (std::string(magic, sizeof magic) != "BZh") {
        reportStarDictParseError(&error, __LINE__, "bzip2 data is damaged: the file is not bzip2 data");
        return finish(1, std::nullopt, error);
    }
    const std::uint64_t archiveBytes = fs::file_size(*archive, ec);
    budget_ = StarDictImportBudget(archiveBytes);
    // The work folder is in the StarDict root, beside the dictionaries it makes, so that they are put in
    // place by renames and a killed import leaves nothing in the user's own folders.
    const std::string root = destination.value_or("");
    // The error code is not examined here, because a root that could not be made shows up when
    // WorkFolder fails to create its folder in it.
    fs::create_directories(root, ec);
    // The folder lives until this function returns and is removed after the completion handler has
    // run. Whatever is to be kept must be moved out of it before then.
    WorkFolder work(root);
    if (work.path().empty()) {
        reportStarDictParseError(&error, __LINE__, work.why());
        return finish(2, std::nullopt, error);
    }
    if (!unpackArchive(*archive, work.path(), 2, progress, &error)) {
        // Inflating and untarring happen in one pass, so the error's text decides which of the two
        // stages is reported as failed.
        const bool inflating = errorDetail(error).rfind("decompressed data exceeds", 0) == 0;
        return finish(inflating ? 1 : 2, std::nullopt, error);
    }
    std::optional<StringList> bases =
        arrayOfValidStarDictFilePathFromDirectoryPath(work.path(), 3, progress, &error);
    if (!bases || bases->empty()) {
        // An error from the search itself is more exact and is kept; this one covers the case
        // where files were found but no complete set.
        if (!error) reportStarDictParseError(&error, __LINE__, "validPathArray is nil or count 0");
        return finish(3, std::nullopt, error);
    }
    StarDictImportResult result;
    // A dictionary that fails is noted by file name with a reason, and the loop goes on to the
    // next. The fallback stands in when the error brings no detail.
    auto failed = [&](const std::string& file, const NSErrorPtr& itemError, const std::string& fallback) {
        result.errorFileNames.push_back(lastComponent(file));
        const std::string why = errorDetail(itemError);
        result.errorReasons[lastComponent(file)] = why.empty() ? fallback : why;
    };
    // Each dictionary advances the progress by three steps. With two dictionaries a step is
    // 0.1665, each adds 0.4995, and the total ends at 0.999. A branch that leaves early adds the
    // steps it skips, so the sum stays the same.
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
        // Duplicates are sorted out before anything is inflated, so they use none of the budget.
        // Without a delegate no name counts as a duplicate.
        if (name && delegate &&
            delegate->starDictDataParsingControllerHasDuplicateDictionaryWithName(*this, *name)) {
            result.duplicatedDictionaryNames.push_back(*name);
            p += 2 * step;
            continue;
        }
        if (!name || itemError) {
            failed(base + ".ifo", itemError, "no bookname");
            p += 2 * step;
            continue;
        }
        stage = 5;
        std::string refusedIndex;
        // The index comes before the data because its reach decides how much has to be inflated,
        // and a refused index saves that work altogether.
        const std::optional<std::uint64_t> reach = indexReach(base + ".ifo", base + ".idx", &refusedIndex);
        if (!reach) {
            p += step;
            report(5);
            failed(base + ".idx", nullptr, refusedIndex);
            p += step;
            continue;
        }
        std::string dictPath = base + ".dict.dz.dict";
        // The reach belongs to this one dictionary, so it is set just before the call and lifted
        // right after it, whether the call succeeded or not.
        dataReach_ = *reach;
        bool inflated = extractDZipFilePath(base + ".dict.dz", dictPath, 5, &itemError);
        dataReach_ = UINT64_MAX;
        p += step;
        report(5);
        if (!inflated) {
            failed(base + ".dict.dz", itemError, "unzipData failed");
            p += step;
            if (bytesUnpacked_ > budget_) break;  // nothing more may be unpacked
            continue;
        }
        stage = 6;
        report(6);
        std::string sorted = base + ".idx.dat";
        // The sorted index is written to a file of its own. The original .idx stays in the work
        // folder, where the count of entries outside the data reads it later.
        bool converted = ocrfront::QZOCRController::sharedInstance().convertStarDictIdxFile(
            base + ".idx", sorted, &itemError);
        p += step;
        report(6);
        if (!converted) {
            failed(base + ".idx", itemError, "convertStarDictIdxFile failed");
            continue;
        }
        // The three files go into a folder of the work folder, which is then renamed into place whole: the
        // dictionary is there with all its files or not at all.
        std::string id = foundation::NSStringAdditions::GUID().value_or("");
        // Staging inside the work folder means that a dictionary that fails halfway is cleared
        // away together with that folder.
        const fs::path staged = fs::path(work.path()) / ("store-" + id);
        const fs::path folder = fs::path(root) / id;
        std::string why;
        if (id.empty() || fs::exists(folder, ec)) continue;
        if (!fs::create_directory(staged, ec)) why = "cannot make " + staged.string() + ": " + ec.message();
        const std::pair<std::string, const char*> moves[] = {
            {sorted, "dict.idx"}, {dictPath, "dict.dict"}, {base + ".ifo", "dict.ifo"}};
        for (const auto& [from, to] : moves) {
            if (!why.empty()) break;
            const std::string target = (staged / to).string();
            // Each file is flushed before it moves. After the first failure the remaining moves
            // are skipped, so `why` keeps the original cause.
            if (!syncFile(from) || ::rename(from.c_str(), target.c_str()) != 0)
                why = "cannot store " + target + ": " + lastError();
        }
        // The work folder lies inside the root, so this is a rename between neighbouring folders
        // and not a copy.
        if (why.empty() && ::rename(staged.c_str(), folder.c_str()) != 0)
            why = "cannot store " + folder.string() + ": " + lastError();
        if (!why.empty()) {
            result.errorFileNames.push_back(lastComponent(base + ".ifo"));
            result.errorReasons[lastComponent(base + ".ifo")] = why;
            continue;
        }
        // The model is added after the folder is in place, so a listed dictionary has its files on
        // disk under the ID it carries.
        result.dictionaries.push_back(BaseSpecialDictionaryModel::modelWithDisplayName(*name, id));
        if (std::optional<std::string> idx = readWhole(base + ".idx")) {
            // Entries outside the data do not fail the import; they are counted for the caller.
            // The stored file was cut at the index's reach, so a readable entry lies outside when
            // the data itself ended sooner.
            auto [outside, total] = entriesOutsideData(*idx, fs::file_size(folder / "dict.dict", ec));
            if (outside > 0)
                result.entriesOutsideData.push_back(
                    {lastComponent(base + ".idx"), lastComponent(base + ".dict.dz"), outside, total});
        }
    }
    // An import that ran through passes no error, even if dictionaries failed, because their
    // reasons are in the result. `stage` is the last step reached, and an empty result is passed
    // as null.
    finish(stage, result.empty() ? std::nullopt : std::optional<StarDictImportResult>(result), nullptr);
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
