// SqliteManager: the start-up sequence, the database check, backup and restore, and statement helpers.
#include "memostore/sqlite_manager.h"

#include <sqlite3.h>

#include <filesystem>

#include "platform/diagnostics.h"

namespace memostore {

namespace fs = std::filesystem;
using platform::reportDiagnostic;

namespace {

constexpr int kCopyAttempts = 3;

// Whether SQLite reads the file as a database. Opening it also rolls back a transaction that a crash left
// in a hot journal, so a copy taken afterwards is consistent.
bool isSQLiteDatabase(const std::string& path, std::string* why) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        rc = sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM sqlite_master;", -1, &statement, nullptr);
        if (rc == SQLITE_OK) {
            rc = sqlite3_step(statement);
            if (rc == SQLITE_ROW) rc = SQLITE_OK;
        }
        sqlite3_finalize(statement);
    }
    if (rc != SQLITE_OK && why) *why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_close(db);
    return rc == SQLITE_OK;
}

// Copies `from` over `to` through a temporary file renamed into place, so that `to` is either the old file
// or a whole copy. Tried a bounded number of times.
bool copyOver(const std::string& from, const std::string& to) {
    const std::string temp = to + ".tmp";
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

// A file is only put in place of the other when it is itself a database.
bool copyDatabase(const std::string& from, const std::string& to) {
    std::string why;
    if (!isSQLiteDatabase(from, &why)) {
        reportDiagnostic(from + " is not an SQLite database (" + why + "); it is not copied to " + to);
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
        std::string why;
        if (!isSQLiteDatabase(path, &why)) {
            reportDiagnostic(path + " is not an SQLite database (" + why +
                             "); the memo store leaves it as it is");
            available_ = false;
            return;
        }
        backupIsCurrent_ = BackupDatabase();
    }

    error = nullptr;
    if (!sqliteController_->openWithError(&error)) {
        reportDiagnostic(error ? error->localizedFailureReason() : std::string());
        CheckDefault();
        return;
    }

    if (!existed) {
        if (BuildTable()) sqliteController_->setVersionMajor(1, 1, nullptr);
    } else if (CheckDatabaseVersion()) {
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
            if (!sqliteController_->openWithError(&error))
                reportDiagnostic(error ? error->localizedFailureReason() : std::string());
            // The old tables stay as they are until the next start tries again.
            reportDiagnostic("The memo database could not be upgraded; it is left as it was");
            available_ = false;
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

void SqliteManager::BeginTransaction() {
    if (available_) sqliteController_->beginTransactionWithError(nullptr);
}

void SqliteManager::EndTransaction() {
    if (available_) sqliteController_->endTransactionWithError(nullptr);
}

}  // namespace memostore
