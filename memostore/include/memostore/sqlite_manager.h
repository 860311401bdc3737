// SqliteManager: the memo database, one SQLite file per user under the documents folder:
//
//   <documents>/Quorvine/QZNotewell/UserData/NoteDefault.sqlite         the database
//   <documents>/Quorvine/QZNotewell/UserData/NoteDefault_Backup.sqlite  the database as it was at start
//   <documents>/Quorvine/QZNotewell/UserData/NoteDefault_Backup_<time>.sqlite  backups taken on request
//   <documents>/Quorvine/QZNotewell/Img/                                 memo page images
//
// The documents folder is $XDG_DOCUMENTS_DIR, else the XDG_DOCUMENTS_DIR entry of user-dirs.dirs, else
// $HOME/Documents.
//
// Making a manager runs the start-up: it creates the folders (0700) and the database (0600), narrows the
// modes of an existing store that others could read, checks that an existing file is an SQLite database (a
// file that is not is left untouched and the store answers NO to everything), backs the database up,
// creates the tables of a new database or upgrades an old one (in one transaction that rolls back on any
// error), ensures the four built-in categories, and settles the page copies that a killed program left in
// the image folder (MemoPageFiles). Other programs may use the same file at once: a locked
// database is waited for (up to QZSQLiteController's busy time-out), every write is one transaction, and a
// database that stays locked is reported as busy, never as damaged. Every value reaches SQLite as a bound
// parameter. A database file that another program put in the place of the open one (a restore, a file
// moved there) is noticed before the next statement and opened instead; every write checks it under the
// write lock. No method raises or hands out errors: failures are logged with the statement and SQLite's
// message and answered with NO. One connection, no locks: use a manager from one thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/qz_sqlite_controller.h"
#include "memostore/memo.h"
#include "memostore/tag.h"
#include "platform/ns_uuid.h"

struct sqlite3_stmt;

namespace memostore {

class SqliteManager {
  public:
    SqliteManager();
    // Closes the database (errors ignored).
    ~SqliteManager();
    SqliteManager(const SqliteManager&) = delete;
    SqliteManager& operator=(const SqliteManager&) = delete;

    // NO when the start-up refused the store: the file is not an SQLite database, or its upgrade failed and
    // was rolled back. Such a store writes nothing and answers NO until the next start; after a failed
    // upgrade it still lists the old file's categories and memos (isReadOnly).
    bool isAvailable() const { return available_; }
    // YES when an upgrade failed: for this run the store reads what the old file holds (columns it lacks
    // read as their defaults) and still writes nothing.
    bool isReadOnly() const { return readOnly_; }

    const std::string& dbName() const { return dbName_; }
    void setDbName(std::string name) { dbName_ = std::move(name); }
    foundation::QZSQLiteController* sqliteController() const { return sqliteController_.get(); }

    // Every category, by Ord then id.
    std::vector<TagPtr> LoadTags();
    // Every memo, its Tags resolved against `tags` (the very objects of that list).
    std::vector<MemoPtr> LoadNotes(const std::vector<TagPtr>& tags);
    // Columns 0 to 11 of a row of the memo query; null when column 0 is not a UUID.
    static MemoPtr GetMemoFromSqliteSegment(sqlite3_stmt* statement);

    bool addNote(const Memo& memo);
    bool addTag(const Tag& tag);
    bool removeNote(const Memo& memo);
    // Deletes the category and its relation rows; YES unless the store is unavailable.
    bool removeTag(const Tag& tag);
    // Sets LastModifyTime to now, then rewrites the row.
    bool updateNote(Memo& memo);
    bool updateTag(const Tag& tag);
    // Adds the categories to the memo's Tags (once each) and writes the relation rows in one transaction.
    bool addTagToNote(Memo& memo, const std::vector<TagPtr>& tags);
    bool removeTagFromNote(Memo& memo, const std::vector<TagPtr>& tags);
    void setPositionWithTag(const Tag& tag, std::int64_t position);
    // Ord of the i-th category becomes i.
    bool updateTagPosition(const std::vector<TagPtr>& tags);
    bool isTagExist(const Tag& tag);
    bool IsTableExits(const std::string& tableName);
    void BeginTransaction();
    void EndTransaction();

    // Copies through a temporary file renamed into place, so a failed copy leaves the old target whole.
    bool BackupDatabase();
    bool RestoreDatabase();
    // YES when the recorded version is below 1.1 (no Version row counts as 1.0).
    bool CheckDatabaseVersion();
    // The upgrade to 1.1 in one transaction; on failure it is rolled back and NO is answered.
    bool UpdateDatabase();
    // The tables of a new database (1.1) and its Version table.
    bool BuildTable();
    void CheckDefault();

    // The same copies while no store is open.
    static bool copyDatabaseToBackup();
    static bool restoreDatabaseFromBackup();

    // Backups taken on request, which no start overwrites. writeBackup copies the database into a new file
    // (0600) and refuses one that exists; restoreBackup writes a memo database's content into the store's
    // database under SQLite's locks, so a program that has the store open reads it at its next statement.
    // Both answer NO with the reason in `why`.
    static bool writeBackup(const std::string& file, std::string* why);
    static bool restoreBackup(const std::string& file, std::string* why);
    // A new name for a backup beside the database, from the time now: NoteDefault_Backup_<UTC time>.sqlite.
    static std::string newBackupPath();
    // The newest backup taken on request in the database folder, or "" when there is none.
    static std::string newestBackupPath();

    static std::string getDatabaseFolder();
    static std::string getMemoImageFolder();
    static std::string getDatabasePath();
    static std::string getBackupPath();

    static platform::NSUUID calendarUUID();
    static platform::NSUUID emailUUID();
    static platform::NSUUID appUUID();
    static platform::NSUUID archiveUUID();
    static platform::NSUUID imUUID();
    static platform::NSUUID PDFUUID();

    // Dates as 100-nanosecond ticks since 0001-01-01 00:00:00 UTC; a missing date is 1970-01-01.
    static std::int64_t dateToTicks(const std::optional<platform::Date>& date);
    static platform::Date ticksToDate(std::int64_t ticks);
    // Six lower-case hex digits, red, green, blue; alpha is not kept.
    static std::string colorToHex(const MemoColor& color);
    static MemoColor hexToColor(const std::optional<std::string>& hex);

    static bool isContainObject(const std::vector<MemoPtr>& list, const Memo& memo);
    static bool isContainObject(const std::vector<TagPtr>& list, const Tag& tag);
    static MemoPtr FindMemo(const platform::NSUUID& guid, const std::vector<MemoPtr>& memos);
    static TagPtr FindTag(const platform::NSUUID& guid, const std::vector<TagPtr>& tags);

    // A page copy this old is no longer being written by anyone.
    static constexpr int kStalePageCopySeconds = 60;

  private:
    // Opens a write transaction at once rather than at its first write.
    static constexpr const char* kBeginWrite = "BEGIN IMMEDIATE;";

    struct OpenedFile {
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
    };

    void startUp();
    // NO, with the reason said, for an existing file the start must leave alone: no SQLite database, one
    // with triggers or views, or one without memos while the backup of the last start holds some.
    bool usableAtStart(const std::string& path);
    // Folders 0700, files 0600; what was wider is narrowed and said once.
    void makeStorePrivate();
    // Opens the database when it is closed, and again when another file now has its path.
    bool openCurrentFile();
    bool fileWasReplaced() const;
    // BEGIN IMMEDIATE on the file that has the database path now.
    bool beginWrite();
    bool inTransaction() const;
    // Renames the page copies of stored memos and removes those of memos that are not stored.
    void settlePageCopies();
    // Creates the tables (1.1) and the Version table when the database holds no table yet, under the write
    // lock, so that of several programs starting on a new store one creates them and the others find them.
    bool createTablesOfNewDatabase();
    // Runs one statement with bound values; a failure is logged under `what` with the statement text.
    bool run(const char* what, const std::string& sql, const platform::Array& arguments);
    std::int64_t count(const std::string& sql, const platform::Array& arguments);
    bool looksLikeVersion11();
    bool recordVersion11();
    // Upgrade steps, run inside the upgrade's transaction.
    bool DropTempTable();
    bool RenameTable();
    bool createTablesForUpgrade();
    bool CopyData();
    bool repairOldRows();
    // The category and memo queries over the tables as they are: those of 1.1, or the older ones of a
    // file whose upgrade failed.
    std::string tagQuery();
    std::string memoQuery();

    std::string dbName_ = "NoteDefault";
    std::unique_ptr<foundation::QZSQLiteController> sqliteController_;
    bool available_ = true;
    bool readOnly_ = false;
    bool backupIsCurrent_ = false;
    std::optional<OpenedFile> openedFile_;
};

}  // namespace memostore
