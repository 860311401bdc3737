// Whole-file work on the memo database: locks for copies, copies, private modes and file identities.
#include "database_files.h"

#include <fcntl.h>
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

std::string lastError() {
    return std::strerror(errno);
}

// Writes the bytes of `from` into a new temporary file (0600) beside `to` and syncs it; the caller puts
// it in place or removes it.
bool copyToTemporary(const std::string& from, const std::string& to, std::string* temp, std::string* why) {
    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        *why = "cannot read " + from + ": " + lastError();
        return false;
    }
    *temp = to + ".tmp-XXXXXX";
    int out = ::mkostemp(temp->data(), O_CLOEXEC);
    if (out < 0) {
        *why = "cannot create a file beside " + to + ": " + lastError();
        ::close(in);
        return false;
    }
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
            ssize_t w = ::write(out, buffer + done, static_cast<std::size_t>(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) {
                *why = "cannot write " + *temp + ": " + lastError();
                ok = false;
            } else {
                done += w;
            }
        }
        if (!ok) break;
    }
    if (ok && ::fsync(out) != 0) {
        *why = "cannot write " + *temp + ": " + lastError();
        ok = false;
    }
    ok = ::close(out) == 0 && ok;
    ::close(in);
    if (!ok) ::unlink(temp->c_str());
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

std::string unusableReason(const std::string& path, const ReadLock& lock) {
    if (lock.state() == ReadLock::State::Busy)
        return path + " is busy: another program kept it locked for more than " +
               std::to_string(foundation::QZSQLiteController::kBusyTimeoutMilliseconds / 1000) + " s (" +
               lock.why() + ")";
    return path + " is not an SQLite database (" + lock.why() + ")";
}

bool copyOver(const std::string& from, const std::string& to) {
    std::string failure;
    for (int attempt = 0; attempt < kCopyAttempts; ++attempt) {
        std::string temp;
        if (!copyToTemporary(from, to, &temp, &failure)) continue;
        if (::rename(temp.c_str(), to.c_str()) == 0) return true;
        failure = "cannot put the copy in place of " + to + ": " + lastError();
        ::unlink(temp.c_str());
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
    std::string temp;
    if (!copyToTemporary(from, to, &temp, why)) return false;
    // A link, unlike a rename, never replaces a file that is already there.
    bool linked = ::link(temp.c_str(), to.c_str()) == 0;
    if (!linked) *why = errno == EEXIST ? to + " exists already" : "cannot write " + to + ": " + lastError();
    ::unlink(temp.c_str());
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
