// SqliteManager: the start-up sequence, the database check, backup and restore, and statement helpers.
#include "memostore/sqlite_manager.h"

#include <sqlite3.h>

#include <unistd.h>

#include <filesystem>

#include "platform/diagnostics.h"

namespace memostore {

namespace fs = std::filesystem;
using platform::reportDiagnostic;

namespace {

constexpr int kCopyAttempts = 3;

// A read transaction on a database file. While it is open no other connection can commit, so a copy of the
// file taken meanwhile is whole; taking it also rolls back a transaction that a crash left in a hot journal.
// A lock that another program holds longer than the busy time-out leaves the file busy, which is not the
// same as a file that SQLite cannot read as a database.
class ReadLock {
  public:
    enum class State { Database, Busy, NotDatabase };

    explicit ReadLock(const std::string& path) {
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
    ~ReadLock() {
        if (db_ && !sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "COMMIT;", nullptr, nullptr, nullptr);
        sqlite3_close(db_);
    }
    ReadLock(const ReadLock&) = delete;
    ReadLock& operator=(const ReadLock&) = delete;

    State state() const { return state_; }
    const std::string& why() const { return why_; }

  private:
    sqlite3* db_ = nullptr;
    State state_ = State::Database;
    std::string why_;
};

// What the start-up and the copies report for a file that is not usable as it stands.
std::string unusableReason(const std::string& path, const ReadLock& lock) {
    if (lock.state() == ReadLock::State::Busy)
        return path + " is busy: another program kept it locked for more than " +
               std::to_string(foundation::QZSQLiteController::kBusyTimeoutMilliseconds / 1000) + " s (" +
               lock.why() + ")";
    return path + " is not an SQLite database (" + lock.why() + ")";
}

// Copies `from` over `to` through a temporary file of this process renamed into place, so that `to` is
// either the old file or a whole copy, also when several programs copy at once. Tried a bounded number of
// times.
bool copyOver(const std::string& from, const std::string& to) {
    const std::string temp = to + ".tmp-" + std::to_string(::getpid());
    std::string failure;
    for (int attempt = 0; attempt < kCopyAttempts; ++attempt) {
        std::error_code ec;
        fs::copy_file(from, temp, fs::copy_options::overwrite_existing, ec);
        if (!ec) fs::rename(temp, to, ec);
        if (!ec) return true;
        failure = ec.message();
        fs::remove(temp, ec);
    }
    reportDiagnostic("Copying " + from + " to " + to + " failed " + std::to_string(kCopyAttempts) +
                     " times: " + failure);
    return false;
}

// A file is only put in place of the other when it is itself a database, copied under its read lock.
bool copyDatabase(const std::string& from, const std::string& to) {
    ReadLock lock(from);
    if (lock.state() != ReadLock::State::Database) {
        reportDiagnostic(unusableReason(from, lock) + "; it is not copied to " + to);
        return false;
    }
    return copyOver(from, to);
}

}  // namespace

SqliteManager::SqliteManager() {
    startUp();
}

SqliteManager::~SqliteManager() {
    if (sqliteController_) sqliteController_->closeWithError(nullptr);
}

void SqliteManager::startUp() {
    dbName_ = "NoteDefault";
    std::error_code ec;
    fs::create_directories(getDatabaseFolder(), ec);
    fs::create_directories(getMemoImageFolder(), ec);

    const std::string path = getDatabasePath();
    const bool existed = fs::exists(fs::symlink_status(path, ec));

    foundation::NSErrorPtr error;
    sqliteController_ = foundation::QZSQLiteController::initWithFileName(
        dbName_, getDatabaseFolder(), &error, foundation::QZSQLiteController::Variant::MemoStore);
    if (error) reportDiagnostic(error->localizedFailureReason());
    if (!sqliteController_) {
        available_ = false;
        return;
    }

    if (existed) {
        // A file that SQLite cannot read as a database is nobody's to replace: it stays exactly as it is,
        // and the backup keeps what it held.
        // A busy file is sound but cannot be checked now: this run leaves it alone, the next one uses it.
        {
            ReadLock lock(path);
            if (lock.state() != ReadLock::State::Database) {
                reportDiagnostic(unusableReason(path, lock) + "; the memo store leaves it as it is");
                available_ = false;
                return;
            }
        }
        backupIsCurrent_ = BackupDatabase();
    }

    error = nullptr;
    if (!sqliteController_->openWithError(&error)) {
        reportDiagnostic(error ? error->localizedFailureReason() : std::string());
        CheckDefault();
        return;
    }

    createTablesOfNewDatabase();
    if (existed && CheckDatabaseVersion()) {
        reportDiagnostic("CheckDatabaseVersion");
        if (!UpdateDatabase()) {
            reportDiagnostic("UpdateDatabase");
            sqliteController_->closeWithError(nullptr);
            reportDiagnostic("closeWithError");
            // The upgrade rolled back; the backup of this start is the same database, put back in case the
            // rollback could not restore it. Without a current backup there is nothing better to put back.
            if (backupIsCurrent_) {
                RestoreDatabase();
                reportDiagnostic("RestoreDatabase");
            }
            error = nullptr;
            bool reopened = sqliteController_->openWithError(&error);
            if (!reopened) reportDiagnostic(error ? error->localizedFailureReason() : std::string());
            // The old tables stay as they are until the next start tries again; meanwhile the memos they
            // hold are shown, and nothing is written.
            reportDiagnostic("The memo database could not be upgraded; it is left as it was and read only");
            available_ = false;
            readOnly_ = reopened;
            return;
        }
    }
    CheckDefault();
}

bool SqliteManager::BackupDatabase() {
    std::error_code ec;
    if (!fs::is_directory(getDatabaseFolder(), ec)) return true;
    return copyDatabaseToBackup();
}

bool SqliteManager::copyDatabaseToBackup() {
    return copyDatabase(getDatabasePath(), getBackupPath());
}

bool SqliteManager::RestoreDatabase() {
    // The file is replaced, so the connection to the old one goes first; it reopens on the next statement.
    if (sqliteController_) sqliteController_->closeWithError(nullptr);
    return restoreDatabaseFromBackup();
}

bool SqliteManager::restoreDatabaseFromBackup() {
    return copyDatabase(getBackupPath(), getDatabasePath());
}

bool SqliteManager::run(const char* what, const std::string& sql, const platform::Array& arguments) {
    if (!available_) return false;
    foundation::NSErrorPtr error;
    if (sqliteController_->runCommand(sql, arguments, &error)) return true;
    reportDiagnostic(std::string(what) + " -- SQL: " + sql);
    reportDiagnostic(error ? error->localizedFailureReason() : std::string());
    return false;
}

std::int64_t SqliteManager::count(const std::string& sql, const platform::Array& arguments) {
    if (!available_) return -1;
    foundation::NSErrorPtr error;
    std::int64_t n = sqliteController_->integerResultWithCommand(sql, arguments, &error);
    if (error) {
        reportDiagnostic("Count Failed -- SQL: " + sql);
        reportDiagnostic(error->localizedFailureReason());
    }
    return n;
}

// Every transaction of the store writes, so it takes the write lock at its start: a deferred one that first
// reads could meet another writer's lock when it comes to write and fail without waiting.
void SqliteManager::BeginTransaction() {
    if (available_) sqliteController_->runCommand(std::string(kBeginWrite), nullptr);
}

void SqliteManager::EndTransaction() {
    if (available_) sqliteController_->endTransactionWithError(nullptr);
}

}  // namespace memostore
