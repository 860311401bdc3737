// SqliteManager: the start-up sequence, the database check, backup and restore, the file it has open, and
// statement helpers.
#include "memostore/sqlite_manager.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <set>

#include "database_files.h"
#include "memostore/memo_page_files.h"
#include "platform/diagnostics.h"

namespace memostore {

namespace fs = std::filesystem;
using platform::reportDiagnostic;

SqliteManager::SqliteManager() {
    startUp();
}

SqliteManager::~SqliteManager() {
    if (sqliteController_) sqliteController_->closeWithError(nullptr);
}

void SqliteManager::startUp() {
    dbName_ = "NoteDefault";
    std::error_code ec;
    const std::string store = fs::path(getDatabaseFolder()).parent_path().string();
    // The folder above the store's own is made private too when the store creates it; an existing one
    // belongs to whoever made it.
    makePrivateFolder(getDatabaseFolder(), fs::path(store).parent_path().string());
    makePrivateFolder(getMemoImageFolder(), store);
    makeStorePrivate();

    // Copies that a program killed while copying left behind.
    sweepCopyTemporaries(getDatabaseFolder(), dbName_);

    const std::string path = getDatabasePath();
    const bool existed = fs::exists(fs::symlink_status(path, ec));
    if (!existed) createPrivateFile(path);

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
        if (!usableAtStart(path)) {
            available_ = false;
            return;
        }
        backupIsCurrent_ = BackupDatabase();
    }

    if (!openCurrentFile()) {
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
            bool reopened = openCurrentFile();
            // The old tables stay as they are until the next start tries again; meanwhile the memos they
            // hold are shown, and nothing is written.
            reportDiagnostic("The memo database could not be upgraded; it is left as it was and read only");
            available_ = false;
            readOnly_ = reopened;
            return;
        }
    }
    CheckDefault();
    settlePageCopies();
}

bool SqliteManager::usableAtStart(const std::string& path) {
    ReadLock lock(path);
    if (lock.state() != ReadLock::State::Database) {
        reportDiagnostic(unusableReason(path, lock) + "; the memo store leaves it as it is");
        return false;
    }
    if (auto foreign = lock.triggersAndViews(); !foreign.empty()) {
        reportDiagnostic(foreignSchemaReason(path, foreign) + "; the memo store leaves it as it is");
        return false;
    }
    // An emptied file (cut short by a full disk or a kill, emptied by a sync tool) would otherwise be
    // copied over the backup of the last start, and with it every memo.
    if (lock.holdsMemos()) return true;
    const std::int64_t kept = memosInFile(getBackupPath());
    if (kept <= 0) return true;
    reportDiagnostic("The memo database " + path + " was found empty while its backup " + getBackupPath() +
                     " holds " + std::to_string(kept) + (kept == 1 ? " memo" : " memos") +
                     "; both are left as they are, and `memostore restore` brings them back");
    return false;
}

void SqliteManager::makeStorePrivate() {
    const std::string data = getDatabaseFolder();
    const std::string store = fs::path(data).parent_path().string();
    std::vector<std::string> files;
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
        files.push_back(getDatabasePath() + suffix);
    files.push_back(getBackupPath());
    std::error_code ec;
    for (fs::directory_iterator it(data, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(dbName_ + "_Backup_", 0) == 0) files.push_back(it->path().string());
    }
    std::vector<std::string> changed = narrowModes({store, data, getMemoImageFolder()}, files);
    if (changed.empty()) return;
    std::string list;
    for (const auto& p : changed)
        list += (list.empty() ? "" : ", ") + p;
    reportDiagnostic("The memo store could be read by other users; made private: " + list);
}

bool SqliteManager::openCurrentFile() {
    if (!sqliteController_) return false;
    if (sqliteController_->dbHandle() && openedFile_ && !fileWasReplaced()) return true;
    const std::string path = getDatabasePath();
    if (sqliteController_->dbHandle()) {
        reportDiagnostic("The memo database " + path + " was replaced by another file; it is opened again");
        sqliteController_->closeWithError(nullptr);
    }
    openedFile_.reset();
    // The file is named before and after the open: when both name the same file, that is the one opened.
    for (int attempt = 0; attempt < 3; ++attempt) {
        std::optional<FileIdentity> before = fileIdentity(path);
        foundation::NSErrorPtr error;
        if (!sqliteController_->openWithError(&error)) {
            reportDiagnostic(error ? error->localizedFailureReason() : std::string());
            return false;
        }
        std::optional<FileIdentity> after = fileIdentity(path);
        if (before && after && *before == *after) {
            openedFile_ = OpenedFile{after->device, after->inode};
            return true;
        }
        sqliteController_->closeWithError(nullptr);
    }
    reportDiagnostic("The memo database " + path + " keeps changing; it is not opened");
    return false;
}

bool SqliteManager::fileWasReplaced() const {
    if (!openedFile_) return false;
    std::optional<FileIdentity> now = fileIdentity(getDatabasePath());
    // A file that is gone is nobody's replacement; statements then fail on the file that was open.
    return now && (now->device != openedFile_->device || now->inode != openedFile_->inode);
}

bool SqliteManager::inTransaction() const {
    sqlite3* db = sqliteController_ ? sqliteController_->dbHandle() : nullptr;
    return db && !sqlite3_get_autocommit(db);
}

bool SqliteManager::beginWrite() {
    if (!available_) return false;
    if (inTransaction()) return true;
    // Under the write lock no other program can put its file in place unnoticed: a replacement made before
    // the lock was taken is seen here, and the write goes to the file that has the path now.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (!openCurrentFile()) return false;
        foundation::NSErrorPtr error;
        if (!sqliteController_->runCommand(std::string(kBeginWrite), &error)) {
            reportDiagnostic(std::string("Begin -- SQL: ") + kBeginWrite);
            reportDiagnostic(error ? error->localizedFailureReason() : std::string());
            return false;
        }
        if (!fileWasReplaced()) return true;
        sqliteController_->rollbackTransactionWithError(nullptr);
    }
    return false;
}

void SqliteManager::settlePageCopies() {
    if (!available_) return;
    const auto now = fs::file_time_type::clock::now();
    std::error_code ec;
    for (fs::directory_iterator it(getMemoImageFolder(), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string final = MemoPageFiles::finalNameOfCopy(it->path().filename().string());
        if (final.empty() || !it->is_regular_file(ec)) continue;
        const auto age = now - it->last_write_time(ec);
        if (ec || age < std::chrono::seconds(kStalePageCopySeconds)) continue;
        const std::string guid = final.substr(0, 36);
        const std::int64_t stored =
            count("SELECT COUNT(*) FROM Note WHERE GUID = ?;", platform::Array{platform::Value(guid)});
        if (stored < 0) continue;
        const fs::path target = it->path().parent_path() / final;
        std::error_code fileError;
        if (stored > 0 && !fs::exists(fs::symlink_status(target, fileError)))
            fs::rename(it->path(), target, fileError);
        else
            fs::remove(it->path(), fileError);
        if (fileError)
            reportDiagnostic("The page copy " + it->path().string() +
                             " could not be settled: " + fileError.message());
    }
}

bool SqliteManager::BackupDatabase() {
    std::error_code ec;
    if (!fs::is_directory(getDatabaseFolder(), ec)) return true;
    return copyDatabaseToBackup();
}

bool SqliteManager::copyDatabaseToBackup() {
    const std::string path = getDatabasePath();
    {
        ReadLock lock(path);
        if (lock.state() == ReadLock::State::Database && !lock.holdsMemos() &&
            memosInFile(getBackupPath()) > 0) {
            reportDiagnostic(path +
                             " holds no memo table; it is not copied over the backup, which holds memos");
            return false;
        }
    }
    return copyDatabase(path, getBackupPath());
}

bool SqliteManager::RestoreDatabase() {
    // The file is replaced, so the connection to the old one goes first; it reopens on the next statement.
    if (sqliteController_) sqliteController_->closeWithError(nullptr);
    return restoreDatabaseFromBackup();
}

bool SqliteManager::restoreDatabaseFromBackup() {
    return copyDatabase(getBackupPath(), getDatabasePath());
}

namespace {

constexpr const char* kBackupInfix = "_Backup_";
constexpr const char* kBackupExtension = ".sqlite";

// The time part of a backup's name: UTC, to the millisecond, so that names sort by time.
std::string backupTime(std::chrono::system_clock::time_point when) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count();
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm tm{};
    gmtime_r(&seconds, &tm);
    char text[40];
    const std::size_t n = std::strftime(text, sizeof text, "%Y%m%dT%H%M%S", &tm);
    std::snprintf(text + n, sizeof text - n, ".%03dZ", static_cast<int>(ms % 1000));
    return text;
}

}  // namespace

std::string SqliteManager::newBackupPath() {
    return (fs::path(getDatabaseFolder()) / ("NoteDefault" + std::string(kBackupInfix) +
                                             backupTime(std::chrono::system_clock::now()) + kBackupExtension))
        .string();
}

std::string SqliteManager::newestBackupPath() {
    const std::string prefix = "NoteDefault" + std::string(kBackupInfix);
    std::string newest;
    std::error_code ec;
    for (fs::directory_iterator it(getDatabaseFolder(), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const bool named = name.size() > prefix.size() + 7 && name.rfind(prefix, 0) == 0 &&
                           name.compare(name.size() - 7, 7, kBackupExtension) == 0;
        if (named && it->is_regular_file(ec) && name > fs::path(newest).filename().string())
            newest = it->path().string();
    }
    return newest;
}

bool SqliteManager::writeBackup(const std::string& file, std::string* why) {
    std::string reason;
    bool ok = copyDatabaseToNewFile(getDatabasePath(), file, &reason);
    if (!ok && why) *why = reason;
    return ok;
}

bool SqliteManager::restoreBackup(const std::string& file, std::string* why) {
    auto fail = [why](const std::string& reason) {
        if (why) *why = reason;
        return false;
    };
    {
        ReadLock source(file);
        if (source.state() != ReadLock::State::Database) return fail(unusableReason(file, source));
        if (!source.holdsMemos()) return fail(file + " holds no memos; it is not a memo database");
        if (auto foreign = source.triggersAndViews(); !foreign.empty())
            return fail(foreignSchemaReason(file, foreign) + "; it is not restored");
    }
    // The store's own tables; anything else a file holds (a table of rows taken from elsewhere, an index
    // made by hand) is left out, and said.
    static const std::set<std::string> kOwnTables = {"Note", "Tag", "Note_Tag_Rel", "Version"};
    std::string reason;
    std::vector<std::string> leftOut;
    if (!copyDatabaseIntoWithOnly(file, getDatabasePath(), kOwnTables, &leftOut, &reason))
        return fail(reason);
    if (!leftOut.empty()) {
        std::string list;
        for (const auto& name : leftOut)
            list += (list.empty() ? "" : ", ") + name;
        reportDiagnostic("Restoring " + file + " took the memo store's own tables and left out " + list +
                         ", which a memo database never holds");
    }
    return true;
}

bool SqliteManager::run(const char* what, const std::string& sql, const platform::Array& arguments) {
    if (!available_) return false;
    // A statement outside a transaction gets one of its own, so that it too checks the file under the lock.
    const bool own = !inTransaction() && sql.rfind("BEGIN", 0) != 0 && sql != "COMMIT;" && sql != "ROLLBACK;";
    if (own && !beginWrite()) {
        reportDiagnostic(std::string(what) + " -- SQL: " + sql);
        return false;
    }
    foundation::NSErrorPtr error;
    bool ok = sqliteController_->runCommand(sql, arguments, &error);
    if (own && ok) ok = sqliteController_->commitTransactionWithError(&error);
    if (own && !ok) sqliteController_->rollbackTransactionWithError(nullptr);
    if (ok) return true;
    reportDiagnostic(std::string(what) + " -- SQL: " + sql);
    reportDiagnostic(error ? error->localizedFailureReason() : std::string());
    return false;
}

std::int64_t SqliteManager::count(const std::string& sql, const platform::Array& arguments) {
    if (!available_) return -1;
    if (!inTransaction() && !openCurrentFile()) return -1;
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
    beginWrite();
}

void SqliteManager::EndTransaction() {
    if (available_) sqliteController_->endTransactionWithError(nullptr);
}

}  // namespace memostore
