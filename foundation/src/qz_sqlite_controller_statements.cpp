// QZSQLiteController: single statements, bound values, the version table, transactions and column readers.
#include <sqlite3.h>

#include <cstring>

#include "foundation/qz_sqlite_controller.h"
#include "foundation/sqlite_statement.h"
#include "qz_sqlite_controller_slot.h"

namespace foundation {

using platform::Array;
using platform::Value;

namespace {

// The version table only grows: setVersionMajor inserts and nothing here updates, so the row with
// the highest Row is the current version. In an empty table MAX gives NULL, the comparison matches
// nothing and the query yields no row.
constexpr const char* kVersionQuery =
    "SELECT Major, Minor FROM Version WHERE Row=(SELECT MAX(Row) FROM Version);";
constexpr const char* kVersionInsert = "INSERT INTO Version(Major, Minor) VALUES(?, ?);";

}  // namespace

// The shared path behind runCommand and integerResultWithCommand: open, prepare, bind, one step,
// finalise. firstColumn decides what counts as success. With it, the step must produce a row;
// without it, the step must run to SQLITE_DONE, so a SELECT that finds a row fails when sent
// through runCommand.
bool QZSQLiteController::execute(const std::optional<std::string>& command, const Array* arguments,
                                 std::int64_t* firstColumn, NSErrorPtr* error) {
    ControllerErrorSlot scope(error);
    if (!command) {
        scope.fail(className(), kErrorCodeParameterInvalidity, __LINE__, kReasonParameterInvalidity);
        return false;
    }
    if (!openWithError(scope.slot())) return false;
    // The handle is read after openWithError, because that call may be what creates the
    // connection.
    sqlite3* db = dbHandle();
    SqliteStatement statement(db, *command);
    if (!statement.prepared()) {
        if (statement.errorCode() != SQLITE_OK)
            scope.fail(className(), statement.errorCode(), __LINE__, statement.errorMessage().c_str());
        else  // only white space or comments: there is nothing to run
            scope.fail(className(), kErrorCodeParameterInvalidity, __LINE__, kReasonParameterInvalidity,
                       "command holds no statement");
        return false;
    }
    // A null arguments pointer skips binding, and SQLite then treats the statement's parameters as
    // NULL. An empty array is different: it fails unless the statement has no parameters.
    if (arguments && !statement.bindValues(*arguments)) {
        scope.fail(className(), kErrorCodeParameterInvalidity, __LINE__, kReasonParameterInvalidity,
                   "arguments do not match the statement's parameters");
        return false;
    }
    // One step is enough for a command without result rows, since SQLite runs it to its end there.
    const int rc = statement.step();
    if (firstColumn) {
        // Ending without a row is a failure here, so a query that finds nothing gives an error and
        // leaves *firstColumn as the caller set it.
        if (rc == SQLITE_ROW)
            *firstColumn = sqlite3_column_int(statement.get(), 0);
        else
            scope.fail(className(), sqlite3_errcode(db), __LINE__, sqlite3_errmsg(db));
    } else if (rc != SQLITE_DONE) {
        scope.fail(className(), sqlite3_errcode(db), __LINE__, sqlite3_errmsg(db));
    }
    // Finalised by hand because the destructor drops the result code. After a failed step
    // sqlite3_finalize returns that step's error again, so one failure can reach scope.fail twice.
    if (statement.finalize() != SQLITE_OK)
        scope.fail(className(), sqlite3_errcode(db), __LINE__, sqlite3_errmsg(db));
    return scope.ok();
}

bool QZSQLiteController::runCommand(const std::optional<std::string>& command, NSErrorPtr* error) {
    return execute(command, nullptr, nullptr, error);
}

bool QZSQLiteController::runCommand(const std::optional<std::string>& command, const Array& arguments,
                                    NSErrorPtr* error) {
    return execute(command, &arguments, nullptr, error);
}

// The -1 stays when execute stores nothing. A query may also yield -1 itself, so the error has to
// be consulted to tell the two apart.
std::int64_t QZSQLiteController::integerResultWithCommand(const std::optional<std::string>& command,
                                                          NSErrorPtr* error) {
    std::int64_t value = -1;
    execute(command, nullptr, &value, error);
    return value;
}

std::int64_t QZSQLiteController::integerResultWithCommand(const std::optional<std::string>& command,
                                                          const Array& arguments, NSErrorPtr* error) {
    std::int64_t value = -1;
    execute(command, &arguments, &value, error);
    return value;
}

std::int64_t QZSQLiteController::recordCountWithCommand(const std::optional<std::string>& command,
                                                        NSErrorPtr* error) {
    return integerResultWithCommand(command, error);
}

std::int64_t QZSQLiteController::recordCountWithTableName(const std::string& tableName, NSErrorPtr* error) {
    // SQLite reads SQL text only up to the first zero byte, so such a name would cut the query
    // short inside the quoted identifier.
    if (tableName.empty() || tableName.find('\0') != std::string::npos) {
        ControllerErrorSlot scope(error);
        scope.fail(className(), kErrorCodeParameterInvalidity, __LINE__, kReasonParameterInvalidity,
                   "table name is not an identifier");
        return -1;
    }
    std::string quoted = "\"";
    // Doubling each double quote keeps the name one identifier: a"b becomes "a""b". Spaces and SQL
    // keywords need no further care inside the quotes.
    for (char c : tableName) {
        quoted += c;
        if (c == '"') quoted += '"';
    }
    quoted += '"';
    return recordCountWithCommand("SELECT COUNT(*) FROM " + quoted + ";", error);
}

// Adds a row and leaves the earlier versions in place; getVersionMajor then picks the one with the
// highest Row.
bool QZSQLiteController::setVersionMajor(std::int32_t major, std::int32_t minor, NSErrorPtr* error) {
    return runCommand(std::string(kVersionInsert), Array{Value(major), Value(minor)}, error);
}

bool QZSQLiteController::getVersionMajor(std::int32_t* major, std::int32_t* minor, NSErrorPtr* error) {
    ControllerErrorSlot scope(error);
    if (!openWithError(scope.slot())) return false;
    sqlite3* db = dbHandle();
    SqliteStatement statement(db, kVersionQuery);
    if (!statement.prepared()) {
        scope.fail(className(), statement.errorCode(), __LINE__, statement.errorMessage().c_str());
        return false;
    }
    // Either output pointer may be null when the caller wants just one number. If there is no
    // version row, both outputs keep their old values and the call fails.
    if (statement.nextRow()) {
        if (major) *major = sqlite3_column_int(statement.get(), 0);
        if (minor) *minor = sqlite3_column_int(statement.get(), 1);
    } else {
        scope.fail(className(), sqlite3_errcode(db), __LINE__, sqlite3_errmsg(db));
    }
    if (statement.finalize() != SQLITE_OK)
        scope.fail(className(), sqlite3_errcode(db), __LINE__, sqlite3_errmsg(db));
    return scope.ok();
}

bool QZSQLiteController::beginTransactionWithError(NSErrorPtr* error) {
    return runCommand(std::string("BEGIN;"), error);
}
bool QZSQLiteController::commitTransactionWithError(NSErrorPtr* error) {
    return runCommand(std::string("COMMIT;"), error);
}
// SQLite takes END as another word for COMMIT, so this commits exactly as
// commitTransactionWithError does.
bool QZSQLiteController::endTransactionWithError(NSErrorPtr* error) {
    return runCommand(std::string("END;"), error);
}
// SQLite reports an error for ROLLBACK when no transaction is active, and that comes back to the
// caller as a failed command.
bool QZSQLiteController::rollbackTransactionWithError(NSErrorPtr* error) {
    return runCommand(std::string("ROLLBACK;"), error);
}

// Reads the handle directly, so it never opens the database; with no connection there is nothing
// to stop. An interrupted statement ends with SQLITE_INTERRUPT, which execute reports as a failed
// step.
void QZSQLiteController::cancel() {
    if (sqlite3* db = handle_.load()) sqlite3_interrupt(db);
}

std::int64_t QZSQLiteController::integerFromStatement(sqlite3_stmt* statement, int column) {
    return sqlite3_column_int(statement, column);
}

double QZSQLiteController::doubleFromStatement(sqlite3_stmt* statement, int column) {
    return sqlite3_column_double(statement, column);
}

// SQL NULL gives nothing, while an empty text gives an empty string. The text is fetched before
// its length, because sqlite3_column_text may convert the value and sqlite3_column_bytes must
// count the converted form.
std::optional<std::string> QZSQLiteController::stringFromStatement(sqlite3_stmt* statement, int column) {
    const unsigned char* text = sqlite3_column_text(statement, column);
    if (!text) return std::nullopt;
    return std::string(reinterpret_cast<const char*>(text),
                       static_cast<size_t>(sqlite3_column_bytes(statement, column)));
}

// SQLite returns a null pointer for a blob of length zero as well, so an empty blob and SQL NULL
// both give nothing.
std::optional<platform::Bytes> QZSQLiteController::dataFromStatement(sqlite3_stmt* statement, int column) {
    const void* bytes = sqlite3_column_blob(statement, column);
    if (!bytes) return std::nullopt;
    const auto* p = static_cast<const std::uint8_t*>(bytes);
    return platform::Bytes(p, p + sqlite3_column_bytes(statement, column));
}

// Prepares text for use between single quotes in SQL: %q doubles each single quote, so it's
// becomes it''s, but adds no outer quotes. Text after a zero byte is dropped, since c_str() is
// read as a C string.
std::string QZSQLiteController::formattedString(const std::optional<std::string>& text) {
    if (!text) return {};
    char* quoted = sqlite3_mprintf("%q", text->c_str());
    // sqlite3_mprintf returns null when memory runs out; the caller then gets the same empty
    // string as for missing text.
    if (!quoted) return {};
    std::string result(quoted);
    sqlite3_free(quoted);
    return result;
}

}  // namespace foundation
