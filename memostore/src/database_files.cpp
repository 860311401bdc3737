// Whole-file work on the memo database: locks for copies, copies, private modes and file identities.
#include "database_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

#include "foundation/qz_sqlite_controller.h"
#include "foundation/sqlite_statement.h"
#include "platform/diagnostics.h"

namespace memostore {

namespace fs = std::filesystem;
using platform::reportDiagnostic;

namespace {

constexpr int kCopyAttempts = 3;
// A temporary copy younger than this, in seconds, may belong to a writer that has just made it.
constexpr int kFreshCopySeconds = 2;
// The part of a temporary's name after the copy's own: ".tmp-" and mkostemp's six characters.
constexpr const char* kTemporaryInfix = ".tmp-";
constexpr std::size_t kTemporaryUniqueLength = 6;

std::string lastError() {
    return std::strerror(errno);
}

// Makes the folder entry of a rename or link as lasting as the file's bytes.
void syncFolderOf(const std::string& path) {
    int fd = ::open(fs::path(path).parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// A temporary copy beside its target, open and locked against the sweep of other programs until it is
// put in place or removed.
class TemporaryCopy {
  public:
    ~TemporaryCopy() {
        if (fd_ >= 0) ::close(fd_);
        if (!kept_ && !path_.empty()) ::unlink(path_.c_str());
    }
    // Writes the bytes of `from` into a new temporary file (0600) beside `to` and syncs it.
    bool write(const std::string& from, const std::string& to, std::string* why);
    const std::string& path() const { return path_; }
    // The copy now has another name: it is not removed at the end.
    void keep() { kept_ = true; }

  private:
    std::string path_;
    int fd_ = -1;
    bool kept_ = false;
};

bool TemporaryCopy::write(const std::string& from, const std::string& to, std::string* why) {
    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        *why = "cannot read " + from + ": " + lastError();
        return false;
    }
    std::string temp = to + kTemporaryInfix + "XXXXXX";
    fd_ = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd_ < 0) {
        *why = "cannot create a file beside " + to + ": " + lastError();
        ::close(in);
        return false;
    }
    path_ = temp;
    ::flock(fd_, LOCK_EX);
    char buffer[1 << 16];
    bool ok = true;
    for (;;) {
        ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            *why = "cannot read " + from + ": " + lastError();
            ok = false;
        }
        if (n <= 0) break;
        for (ssize_t done = 0; ok && done < n;) {
            ssize_t w = ::write(fd_, buffer + done, static_cast<std::size_t>(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) {
                *why = "cannot write " + path_ + ": " + lastError();
                ok = false;
            } else {
                done += w;
            }
        }
        if (!ok) break;
    }
    ::close(in);
    if (ok && ::fsync(fd_) != 0) {
        *why = "cannot write " + path_ + ": " + lastError();
        ok = false;
    }
    return ok;
}

}  // namespace

ReadLock::ReadLock(const std::string& path) {
    int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(db_, foundation::QZSQLiteController::kBusyTimeoutMilliseconds);
        rc = sqlite3_exec(db_, "BEGIN; SELECT COUNT(*) FROM sqlite_master;", nullptr, nullptr, nullptr);
    }
    if (rc == SQLITE_OK) return;
    const int primary = rc & 0xff;
    state_ = primary == SQLITE_BUSY || primary == SQLITE_LOCKED ? State::Busy : State::NotDatabase;
    why_ = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
}

ReadLock::~ReadLock() {
    if (db_ && !sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_close(db_);
}

bool ReadLock::holdsMemos() {
    if (state_ != State::Database) return false;
    return foundation::SqliteStatement(db_, "SELECT 1 FROM sqlite_master WHERE type='table' AND name='Note';")
        .nextRow();
}

std::int64_t ReadLock::memoCount() {
    if (!holdsMemos()) return 0;
    foundation::SqliteStatement count(db_, "SELECT COUNT(*) FROM Note;");
    return count.nextRow() ? count.integer(0) : 0;
}

std::vector<std::string> ReadLock::triggersAndViews() {
    std::vector<std::string> names;
    if (state_ != State::Database) return names;
    foundation::SqliteStatement list(
        db_, "SELECT type, name FROM sqlite_master WHERE type IN ('trigger', 'view') ORDER BY type, name;");
    while (list.nextRow())
        names.push_back(list.text(0).value_or("") + " " + list.text(1).value_or(""));
    return names;
}

std::vector<std::string> ReadLock::tablesAndIndexesBesides(const std::set<std::string>& own) {
    std::vector<std::string> names;
    if (state_ != State::Database) return names;
    auto lower = [](std::string text) {
        for (char& c : text)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return text;
    };
    std::set<std::string> kept;
    for (const auto& name : own)
        kept.insert(lower(name));
    foundation::SqliteStatement list(
        db_,
        "SELECT type, name, tbl_name, sql IS NULL FROM sqlite_master WHERE type IN ('table', 'index') "
        "ORDER BY type DESC, name;");
    while (list.nextRow()) {
        const std::string type = list.text(0).value_or(""), name = list.text(1).value_or("");
        const bool ownTable = kept.count(lower(list.text(2).value_or(""))) > 0;
        const bool sqlites = lower(name).rfind("sqlite_", 0) == 0;
        if (type == "table" ? !ownTable && !sqlites : ownTable && list.integer(3) == 0)
            names.push_back(type + " " + name);
    }
    return names;
}

std::string unusableReason(const std::string& path, const ReadLock& lock) {
    if (lock.state() == ReadLock::State::Busy)
        return path + " is busy: another program kept it locked for more than " +
               std::to_string(foundation::QZSQLiteController::kBusyTimeoutMilliseconds / 1000) + " s (" +
               lock.why() + ")";
    return path + " is not an SQLite database (" + lock.why() + ")";
}

std::string foreignSchemaReason(const std::string& path, const std::vector<std::string>& names) {
    std::string list;
    for (const auto& name : names)
        list += (list.empty() ? "" : ", ") + name;
    return path + " holds what a memo database never holds (" + list +
           "), which could change memos at every write";
}

std::int64_t memosInFile(const std::string& path) {
    std::error_code ec;
    if (!fs::is_regular_file(fs::symlink_status(path, ec))) return 0;
    ReadLock lock(path);
    return lock.memoCount();
}

int sweepCopyTemporaries(const std::string& folder, const std::string& prefix) {
    int removed = 0;
    const auto now = fs::file_time_type::clock::now();
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const std::size_t infix = name.rfind(kTemporaryInfix);
        if (name.rfind(prefix, 0) != 0 || infix == std::string::npos ||
            name.size() != infix + std::strlen(kTemporaryInfix) + kTemporaryUniqueLength)
            continue;
        std::error_code fileError;
        if (!it->is_regular_file(fileError) || it->is_symlink(fileError)) continue;
        if (now - it->last_write_time(fileError) < std::chrono::seconds(kFreshCopySeconds) || fileError)
            continue;
        int fd = ::open(it->path().c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) continue;
        // A writer holds its lock until its copy has its final name.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::unlink(it->path().c_str()) == 0) ++removed;
        ::close(fd);
    }
    return removed;
}

bool copyOver(const std::string& from, const std::string& to) {
    std::string failure;
    for (int attempt = 0; attempt < kCopyAttempts; ++attempt) {
        TemporaryCopy temp;
        if (!temp.write(from, to, &failure)) continue;
        if (::rename(temp.path().c_str(), to.c_str()) == 0) {
            temp.keep();
            syncFolderOf(to);
            return true;
        }
        failure = "cannot put the copy in place of " + to + ": " + lastError();
    }
    reportDiagnostic("Copying " + from + " to " + to + " failed " + std::to_string(kCopyAttempts) +
                     " times: " + failure);
    return false;
}

bool copyDatabase(const std::string& from, const std::string& to) {
    ReadLock lock(from);
    if (lock.state() != ReadLock::State::Database) {
        reportDiagnostic(unusableReason(from, lock) + "; it is not copied to " + to);
        return false;
    }
    return copyOver(from, to);
}

bool copyDatabaseToNewFile(const std::string& from, const std::string& to, std::string* why) {
    ReadLock lock(from);
    if (lock.state() != ReadLock::State::Database) {
        *why = unusableReason(from, lock);
        return false;
    }
    TemporaryCopy temp;
    if (!temp.write(from, to, why)) return false;
    // A link, unlike a rename, never replaces a file that is already there.
    bool linked = ::link(temp.path().c_str(), to.c_str()) == 0;
    if (!linked) *why = errno == EEXIST ? to + " exists already" : "cannot write " + to + ": " + lastError();
    if (linked) syncFolderOf(to);
    return linked;
}

bool copyDatabaseInto(const std::string& from, const std::string& to, std::string* why) {
    ReadLock source(from);
    if (source.state() != ReadLock::State::Database) {
        *why = unusableReason(from, source);
        return false;
    }
    {
        std::error_code ec;
        if (!fs::exists(fs::symlink_status(to, ec))) {
            if (copyOver(from, to)) return true;
            *why = "cannot write " + to;
            return false;
        }
        ReadLock target(to);
        if (target.state() == ReadLock::State::Busy) {
            *why = unusableReason(to, target);
            return false;
        }
        if (target.state() == ReadLock::State::NotDatabase) {
            // Nobody can be using a file that is no database; it is replaced whole.
            if (copyOver(from, to)) return true;
            *why = "cannot write " + to;
            return false;
        }
    }
    sqlite3* src = nullptr;
    sqlite3* dst = nullptr;
    bool ok = sqlite3_open_v2(from.c_str(), &src, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
              sqlite3_open_v2(to.c_str(), &dst, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    if (ok) {
        const int timeout = foundation::QZSQLiteController::kBusyTimeoutMilliseconds;
        sqlite3_busy_timeout(src, timeout);
        sqlite3_busy_timeout(dst, timeout);
        sqlite3_backup* backup = sqlite3_backup_init(dst, "main", src, "main");
        int rc = backup ? SQLITE_OK : sqlite3_errcode(dst);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout);
        while (backup) {
            rc = sqlite3_backup_step(backup, -1);
            if (rc == SQLITE_DONE) break;
            const bool waiting = rc == SQLITE_BUSY || rc == SQLITE_LOCKED;
            if (!waiting || std::chrono::steady_clock::now() > deadline) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (backup) sqlite3_backup_finish(backup);
        ok = rc == SQLITE_DONE;
        if (!ok) *why = "cannot write " + to + ": " + sqlite3_errstr(rc);
    } else {
        *why = "cannot open " + from + " and " + to;
    }
    sqlite3_close(src);
    sqlite3_close(dst);
    return ok;
}

namespace {

// `name` as an SQL identifier.
std::string quoted(const std::string& name) {
    std::string q = "\"";
    for (char c : name)
        q += c == '"' ? std::string("\"\"") : std::string(1, c);
    return q + "\"";
}

// Drops every object of `objects` ("table NAME", "index NAME") from the database `path` in one
// transaction, then vacuums it.
bool dropAll(const std::string& path, const std::vector<std::string>& objects, std::string* why) {
    sqlite3* db = nullptr;
    bool ok = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    std::string sql = "BEGIN;";
    for (const auto& object : objects) {
        const std::size_t space = object.find(' ');
        sql += (object.compare(0, space, "table") == 0 ? " DROP TABLE " : " DROP INDEX ") +
               quoted(object.substr(space + 1)) + ";";
    }
    sql += " COMMIT; VACUUM;";
    char* error = nullptr;
    ok = ok && sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) == SQLITE_OK;
    if (!ok) *why = "cannot leave out " + objects.front() + ": " + (error ? error : sqlite3_errmsg(db));
    sqlite3_free(error);
    sqlite3_close(db);
    return ok;
}

}  // namespace

bool copyDatabaseIntoWithOnly(const std::string& from, const std::string& to,
                              const std::set<std::string>& own, std::vector<std::string>* leftOut,
                              std::string* why) {
    TemporaryCopy copy;
    {
        ReadLock source(from);
        if (source.state() != ReadLock::State::Database) {
            *why = unusableReason(from, source);
            return false;
        }
        *leftOut = source.tablesAndIndexesBesides(own);
        if (leftOut->empty()) return copyDatabaseInto(from, to, why);
        if (!copy.write(from, to, why)) return false;
    }
    return dropAll(copy.path(), *leftOut, why) && copyDatabaseInto(copy.path(), to, why);
}

std::optional<FileIdentity> fileIdentity(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return FileIdentity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

void makePrivateFolder(const std::string& path, const std::string& privateFrom) {
    std::error_code ec;
    const fs::path top(privateFrom);
    fs::create_directories(top.parent_path(), ec);
    fs::path at = top;
    ::mkdir(at.c_str(), 0700);
    for (const auto& part : fs::path(path).lexically_relative(top)) {
        if (part == ".") continue;
        at /= part;
        ::mkdir(at.c_str(), 0700);
    }
}

void createPrivateFile(const std::string& path) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0) ::close(fd);
}

std::vector<std::string> narrowModes(const std::vector<std::string>& folders,
                                     const std::vector<std::string>& files) {
    std::vector<std::string> changed;
    auto narrow = [&](const std::string& path, bool folder) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || st.st_uid != ::getuid()) return;
        if (folder ? !S_ISDIR(st.st_mode) : !S_ISREG(st.st_mode)) return;
        if ((st.st_mode & 077) == 0) return;
        if (::chmod(path.c_str(), folder ? 0700 : 0600) == 0)
            changed.push_back(path);
        else
            reportDiagnostic("Cannot make " + path + " private: " + lastError());
    };
    for (const auto& f : folders)
        narrow(f, true);
    for (const auto& f : files)
        narrow(f, false);
    return changed;
}

}  // namespace memostore
