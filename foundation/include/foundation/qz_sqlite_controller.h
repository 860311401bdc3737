// QZSQLiteController: one SQLite database file. It names the file from a base name and a folder, opens the
// connection lazily, creates a schema together with a Version table, runs single statements and
// single-integer queries, brackets transactions, and reads typed columns of prepared statements. Every
// failable method follows the error convention of ns_error_custom.h with the class name as domain: SQLite
// failures carry SQLite's result code and message, argument failures code 2, file deletions code 1.
//
// One source serves two builds, chosen when the object is made:
// - Variant::Application: the database is "<name>.db" and a status file "<name>.plist" beside it counts
//   deletions for a later VACUUM.
// - Variant::MemoStore: the database is "<name>.sqlite", there is no status file (status reads answer null,
//   writes do nothing), removal deletes the database file only, and initWithFullFilePath names the file
//   directly.
//
// Values reach SQL as bound parameters: the version insert binds its two numbers, and the argument forms of
// runCommand and integerResultWithCommand bind a list of values to the statement's parameters.
//
// No locking: one object is used from one thread at a time, except cancel(), which may come from another
// thread while a statement runs.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/ns_error_custom.h"
#include "platform/value.h"

struct sqlite3;
struct sqlite3_stmt;

namespace foundation {

class QZSQLiteController {
  public:
    enum class Variant { Application, MemoStore };

    static constexpr const char* kClassName = "QZSQLiteController";
    static constexpr const char* kVersionTableCommand =
        "CREATE TABLE IF NOT EXISTS Version(Row INTEGER PRIMARY KEY AUTOINCREMENT, Major INTEGER, Minor "
        "INTEGER);";
    static constexpr const char* kDeleteCountKey = "DeleteCount";
    // needsCompact() answers YES once more deletions than this were counted.
    static constexpr std::uint32_t kCompactThreshold = 3000;
    // How long a statement waits for another connection (or process) to release its lock before it fails
    // with SQLITE_BUSY.
    static constexpr int kBusyTimeoutMilliseconds = 10000;

    // Null, with code 2 in *error, when the name or the folder is empty. Nothing is opened or created.
    static std::unique_ptr<QZSQLiteController> initWithFileName(const std::string& fileName,
                                                                const std::string& path, NSErrorPtr* error,
                                                                Variant variant = Variant::Application);
    // The memo store's initialiser: the path is the database file itself (no extension added).
    static std::unique_ptr<QZSQLiteController> initWithFullFilePath(const std::string& fullFilePath,
                                                                    NSErrorPtr* error);
    // Whether the database file of that name exists in the folder, for the given build.
    static bool isExistFileName(const std::string& fileName, const std::string& path,
                                Variant variant = Variant::Application);

    // Closes the connection; a failing close is ignored.
    virtual ~QZSQLiteController();
    QZSQLiteController(const QZSQLiteController&) = delete;
    QZSQLiteController& operator=(const QZSQLiteController&) = delete;

    Variant variant() const { return variant_; }
    const std::string& dbPath() const { return dbPath_; }
    // Empty in the memo store's build.
    const std::string& plistPath() const { return plistPath_; }
    // The open connection, or null. Subclasses and the memo store prepare their own queries on it.
    sqlite3* dbHandle() const { return handle_.load(); }

    bool openWithError(NSErrorPtr* error);
    bool closeWithError(NSErrorPtr* error);
    // Closes, then deletes the database file (and, in the application's build, the status file).
    bool removeWithError(NSErrorPtr* error);
    bool isExist() const;

    // Opens (creating the file), runs the statements in order up to the first that fails, then the Version
    // table statement when none failed. After any failure the files are removed (removeWithError).
    bool createWithCommands(const std::vector<std::string>& commands, NSErrorPtr* error);

    // Compiles the first statement of the text, steps it once and finalises it; a step that does not
    // report completion (a row, for one) is a failure. A null text, or one that holds no statement, fails
    // with code 2.
    bool runCommand(const std::optional<std::string>& command, NSErrorPtr* error);
    // The same with values bound to the statement's parameters, in order. A value of a kind SQLite cannot
    // hold (date, array, dictionary, object) or a count that differs from the statement's parameters fails
    // with code 2.
    bool runCommand(const std::optional<std::string>& command, const platform::Array& arguments,
                    NSErrorPtr* error);
    // Column 0 of the first row as a signed 32-bit integer, widened; -1 on failure or when there is no row.
    std::int64_t integerResultWithCommand(const std::optional<std::string>& command, NSErrorPtr* error);
    std::int64_t integerResultWithCommand(const std::optional<std::string>& command,
                                          const platform::Array& arguments, NSErrorPtr* error);
    std::int64_t recordCountWithCommand(const std::optional<std::string>& command, NSErrorPtr* error);
    // Counts the rows of a table. The name is written as a quoted identifier; an empty name or one holding a
    // NUL character fails with code 2.
    std::int64_t recordCountWithTableName(const std::string& tableName, NSErrorPtr* error);

    // Appends a Version row; the row with the largest Row is the current version.
    bool setVersionMajor(std::int32_t major, std::int32_t minor, NSErrorPtr* error);
    // Reads the current version; without a row (or without the table) fails and leaves the outputs alone.
    bool getVersionMajor(std::int32_t* major, std::int32_t* minor, NSErrorPtr* error);

    bool beginTransactionWithError(NSErrorPtr* error);
    bool commitTransactionWithError(NSErrorPtr* error);
    bool endTransactionWithError(NSErrorPtr* error);
    bool rollbackTransactionWithError(NSErrorPtr* error);
    // Interrupts the statement running on the connection; it then fails with SQLite's interrupt code.
    void cancel();

    // The status file: read whole on every query, rewritten whole and atomically on every change.
    platform::Value statusObjectForKey(const std::string& key) const;
    // A null value removes the key.
    void setStatusObject(const platform::Value& object, const std::string& key);
    void incrementDeleteCount();
    bool needsCompact() const;
    // VACUUM; on success the deletion count starts again from 0.
    bool compactWithError(NSErrorPtr* error);

    // Column readers for prepared statements.
    static std::int64_t integerFromStatement(sqlite3_stmt* statement, int column);
    static double doubleFromStatement(sqlite3_stmt* statement, int column);
    // Null for a NULL column.
    static std::optional<std::string> stringFromStatement(sqlite3_stmt* statement, int column);
    // Null when SQLite gives no bytes: for NULL and also for a zero-length value.
    static std::optional<platform::Bytes> dataFromStatement(sqlite3_stmt* statement, int column);
    // The text with every single quote doubled, for a single-quoted SQL literal; "" for null.
    static std::string formattedString(const std::optional<std::string>& text);

  protected:
    QZSQLiteController(std::string dbPath, std::string plistPath, Variant variant);
    // The domain of this object's errors.
    virtual std::string className() const { return kClassName; }

  private:
    // Prepares, binds, steps once and finalises. With `firstColumn` the step must yield a row, whose column
    // 0 is read; without it the step must report completion.
    bool execute(const std::optional<std::string>& command, const platform::Array* arguments,
                 std::int64_t* firstColumn, NSErrorPtr* error);

    std::string dbPath_;
    std::string plistPath_;
    Variant variant_;
    std::atomic<sqlite3*> handle_{nullptr};
};

}  // namespace foundation
