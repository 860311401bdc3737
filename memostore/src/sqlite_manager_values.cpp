// SqliteManager: where the files live, the built-in category identifiers, and how dates and colours are
// written into the database.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>

#include "documents_folder.h"
#include "memostore/sqlite_manager.h"

namespace memostore {

using platform::NSUUID;

namespace {

namespace fs = std::filesystem;

constexpr std::int64_t kTicksAt1970 = 621355968000000000;
constexpr double kTicksPerSecond = 10000000.0;
// Clears the top two bits and keeps the other 62; a tick count that fits in those passes
// unchanged.
constexpr std::int64_t kTickValueMask = 0x3FFFFFFFFFFFFFFF;

// Dereferences without a check, so the text must be a valid UUID.
NSUUID fixed(const char* text) {
    return *NSUUID::fromString(text);
}

// Truncation toward zero that saturates instead of overflowing.
std::int64_t truncated(double v) {
    if (std::isnan(v)) return 0;
    // This literal rounds to 2^63, the first double past the range, so the comparison must include
    // equality before the cast.
    if (v >= 9223372036854775807.0) return std::numeric_limits<std::int64_t>::max();
    if (v <= -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(v);
}

// Maps 0..1 to 0..255 and cuts the fraction: 0.5 gives 127.5 and so 127. Values outside are
// clamped, which keeps each channel of colorToHex at two digits.
int channel(double component) {
    const double scaled = component * 255.0;
    if (!(scaled > 0)) return 0;  // also NaN
    return scaled >= 255.0 ? 255 : static_cast<int>(scaled);
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string SqliteManager::getDatabaseFolder() {
    return (fs::path(memostore::documentsDirectory()) / "Quorvine/QZNotewell/UserData").string();
}

std::string SqliteManager::getMemoImageFolder() {
    return (fs::path(memostore::documentsDirectory()) / "Quorvine/QZNotewell/Img").string();
}

std::string SqliteManager::getDatabasePath() {
    return (fs::path(getDatabaseFolder()) / "NoteDefault.sqlite").string();
}

std::string SqliteManager::getBackupPath() {
    return (fs::path(getDatabaseFolder()) / "NoteDefault_Backup.sqlite").string();
}

// CheckDefault finds the category by this value, and files already written hold it, so changing it
// would cut the stored category off from its built-in role.
NSUUID SqliteManager::archiveUUID() {
    return fixed("e13cbe09-ae6e-4993-9782-7ac755b42ff4");
}
NSUUID SqliteManager::calendarUUID() {
    return fixed("a82d3d58-4f5e-4085-96c6-347f6313b873");
}
NSUUID SqliteManager::emailUUID() {
    return fixed("56c80bfb-8bac-4ed8-b9aa-215ad61f5b36");
}
NSUUID SqliteManager::appUUID() {
    return fixed("5613b8de-97da-43da-9234-2b7c5d9404d7");
}
// CheckDefault creates no category for this identifier or the next.
NSUUID SqliteManager::imUUID() {
    return fixed("1cfffbf6-0288-4d81-9498-a328b59603b7");
}
NSUUID SqliteManager::PDFUUID() {
    return fixed("34506598-4678-4a25-a13a-fe2c100dcdbc");
}

// An absent date is stored as 1970, not as NULL, and so reads back as a real date. One second
// after 1970 gives 621355968010000000.
std::int64_t SqliteManager::dateToTicks(const std::optional<platform::Date>& date) {
    if (!date) return kTicksAt1970;
    return truncated(date->secondsSince1970 * kTicksPerSecond + static_cast<double>(kTicksAt1970));
}

platform::Date SqliteManager::ticksToDate(std::int64_t ticks) {
    // Masking first leaves a non-negative value, so the subtraction cannot overflow.
    // 621355968010000000 gives 1 second, and 0 gives -62135596800.
    const std::int64_t sinceEpoch = (ticks & kTickValueMask) - kTicksAt1970;
    return platform::Date{static_cast<double>(sinceEpoch) / kTicksPerSecond};
}

// Alpha is not stored; hexToColor gives back 1.0 for it. Red 1.0, green 0.5, blue 0 becomes
// "ff7f00", and the seventh char of the buffer holds the terminator.
std::string SqliteManager::colorToHex(const MemoColor& color) {
    char text[7];
    std::snprintf(text, sizeof text, "%02x%02x%02x", channel(color.red), channel(color.green),
                  channel(color.blue));
    return text;
}

MemoColor SqliteManager::hexToColor(const std::optional<std::string>& hex) {
    // Texts the store never writes (shorter than six hex digits) read as the default colour.
    if (!hex || hex->size() < 6) return MemoColor{};
    int v[3];
    for (int i = 0; i < 3; ++i) {
        const int hi = hexDigit((*hex)[2 * i]), lo = hexDigit((*hex)[2 * i + 1]);
        // One bad digit among the first six gives the default for the whole colour; further
        // characters are ignored. "8000ff" reads as 128/255, 0 and 1.
        if (hi < 0 || lo < 0) return MemoColor{};
        v[i] = hi * 16 + lo;
    }
    return MemoColor{v[0] / 255.0, v[1] / 255.0, v[2] / 255.0, 1.0};
}

// Memos are matched by GUID, not by pointer, so a separately loaded object of the same memo counts
// as contained.
bool SqliteManager::isContainObject(const std::vector<MemoPtr>& list, const Memo& memo) {
    const NSUUID guid = memo.GUID();
    for (const auto& m : list)
        if (m && m->GUID() == guid) return true;
    return false;
}

bool SqliteManager::isContainObject(const std::vector<TagPtr>& list, const Tag& tag) {
    const NSUUID guid = tag.GUID();
    for (const auto& t : list)
        if (t && t->GUID() == guid) return true;
    return false;
}

// Returns the first match, or nullptr if there is none. The pointer shares the object in the list,
// so changes made through it show there too.
MemoPtr SqliteManager::FindMemo(const NSUUID& guid, const std::vector<MemoPtr>& memos) {
    for (const auto& m : memos)
        if (m && m->GUID() == guid) return m;
    return nullptr;
}

TagPtr SqliteManager::FindTag(const NSUUID& guid, const std::vector<TagPtr>& tags) {
    for (const auto& t : tags)
        if (t && t->GUID() == guid) return t;
    return nullptr;
}

}  // namespace memostore
