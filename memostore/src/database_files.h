// The memo store's files outside its SQL statements: a read lock under which a whole database file is
// copied, copies through a temporary file, copies into a database that programs have open, the private
// modes of the store's folders and files, and a file's identity.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace memostore {

// A read transaction on a database file. While it is open no other connection can commit, so a copy of the
// file taken meanwhile is whole; taking it also rolls back a transaction that a crash left in a hot journal.
// A lock that another program holds longer than the busy time-out leaves the file busy, which is not the
// same as a file that SQLite cannot read as a database.
class ReadLock {
  public:
    enum class State { Database, Busy, NotDatabase };

    explicit ReadLock(const std::string& path);
    ~ReadLock();
    ReadLock(const ReadLock&) = delete;
    ReadLock& operator=(const ReadLock&) = delete;

    State state() const { return state_; }
    const std::string& why() const { return why_; }
    // YES when the database holds the memo table.
    bool holdsMemos();
    // The memos the memo table holds; 0 without one.
    std::int64_t memoCount();
    // The names of the triggers and views in the database: a memo database has none, and one taken from
    // elsewhere could run statements of its own at every write.
    std::vector<std::string> triggersAndViews();
    // "table NAME" and "index NAME" of what the database holds besides the tables named in `own` (compared
    // without regard to case, as SQLite compares them), their automatic indexes and SQLite's own tables: a
    // table of a memo database's own with an index of its own made by hand is listed by that index.
    std::vector<std::string> tablesAndIndexesBesides(const std::set<std::string>& own);

  private:
    sqlite3* db_ = nullptr;
    State state_ = State::Database;
    std::string why_;
};

// What the start-up and the copies report for a file that is not usable as it stands.
std::string unusableReason(const std::string& path, const ReadLock& lock);
// Why a file with triggers or views is not taken as a memo database.
std::string foreignSchemaReason(const std::string& path, const std::vector<std::string>& names);
// The memos a database file holds, read under its read lock; 0 when it is no memo database.
std::int64_t memosInFile(const std::string& path);

// Removes from `folder` the temporaries of whole-file copies (<name>.tmp-XXXXXX of a name that begins with
// `prefix`) that no program is writing: a copy in progress is locked by its writer, and one younger than
// kFreshCopySeconds may be a copy whose writer has not yet locked it. Answers how many were removed.
int sweepCopyTemporaries(const std::string& folder, const std::string& prefix);

// Copies `from` over `to` through a temporary file of this process renamed into place, so that `to` is
// either the old file or a whole copy, also when several programs copy at once; the copy is 0600. Tried a
// bounded number of times.
bool copyOver(const std::string& from, const std::string& to);
// The same for a database file, copied under its read lock; a file that is not a database is not copied.
bool copyDatabase(const std::string& from, const std::string& to);
// Copies the database `from` into a new file `to` (0600); false with the reason when `to` exists already.
bool copyDatabaseToNewFile(const std::string& from, const std::string& to, std::string* why);
// Writes the pages of the database `from` into the database `to` under SQLite's locks, in one transaction,
// so a program that has `to` open reads the new content at its next statement. `to` that is missing or
// not a database is replaced by a copy.
bool copyDatabaseInto(const std::string& from, const std::string& to, std::string* why);

// copyDatabaseInto without what `from` holds besides the tables `own` (ReadLock::tablesAndIndexesBesides):
// a copy of `from` beside `to` has those dropped and is vacuumed, so that none of their rows stays behind
// either, and that copy is written into `to`. `leftOut` gets what was dropped.
bool copyDatabaseIntoWithOnly(const std::string& from, const std::string& to,
                              const std::set<std::string>& own, std::vector<std::string>* leftOut,
                              std::string* why);

// The device and inode of a path, to notice a file put in the place of another.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
};
std::optional<FileIdentity> fileIdentity(const std::string& path);

// Makes a folder (and the missing ones above it, those with the usual modes) with mode 0700 when it is
// missing; an existing one is left as it is.
void makePrivateFolder(const std::string& path, const std::string& privateFrom);
// Creates an empty file with mode 0600 when none is there, so SQLite takes it for a new database and its
// journal takes the same mode.
void createPrivateFile(const std::string& path);
// Narrows to 0700 (folders) or 0600 (files) what is wider and belongs to this user; answers the paths
// changed.
std::vector<std::string> narrowModes(const std::vector<std::string>& folders,
                                     const std::vector<std::string>& files);

}  // namespace memostore
