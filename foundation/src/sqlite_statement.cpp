// SqliteStatement over sqlite3_prepare_v2, so that finalising reports the error of the last step.
#include "foundation/sqlite_statement.h"

#include <sqlite3.h>

namespace foundation {

using platform::Value;

// Failure is kept in errorCode_ and errorMessage_, with statement_ left null. Only the first
// statement in the text is compiled. Text holding just white space or comments compiles without
// error yet also leaves statement_ null, which execute tells from a real failure by errorCode().
SqliteStatement::SqliteStatement(sqlite3* db, const std::string& sql) {
    if (!db) {
        errorCode_ = SQLITE_MISUSE;
        errorMessage_ = "no database connection";
        return;
    }
    if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &statement_, nullptr) != SQLITE_OK) {
        // Code and message are copied at once, because later calls on the same connection
        // overwrite them.
        errorCode_ = sqlite3_errcode(db);
        errorMessage_ = sqlite3_errmsg(db);
        sqlite3_finalize(statement_);
        statement_ = nullptr;
    }
}

// Releases the statement but drops the result code; callers that need it call finalize()
// themselves beforehand.
SqliteStatement::~SqliteStatement() {
    finalize();
}

// Returns the error of the last step, if it failed. Clearing the pointer makes a second call, such
// as the destructor's, a harmless SQLITE_OK.
int SqliteStatement::finalize() {
    if (!statement_) return SQLITE_OK;
    const int rc = sqlite3_finalize(statement_);
    statement_ = nullptr;
    return rc;
}

// Parameter indexes start at 1. SQLITE_TRANSIENT makes SQLite copy the text, so the caller's
// string need not outlive the call.
bool SqliteStatement::bind(int index, const std::string& text) {
    return statement_ && sqlite3_bind_text64(statement_, index, text.data(), text.size(), SQLITE_TRANSIENT,
                                             SQLITE_UTF8) == SQLITE_OK;
}

bool SqliteStatement::bind(int index, std::int64_t value) {
    return statement_ && sqlite3_bind_int64(statement_, index, value) == SQLITE_OK;
}

// The number of values must equal the number of parameters: VALUES(?, ?) takes exactly two. On a
// failure part way, the values before it stay bound, so the statement should not be stepped after
// false.
bool SqliteStatement::bindValues(const platform::Array& values) {
    if (!statement_ || sqlite3_bind_parameter_count(statement_) != static_cast<int>(values.size()))
        return false;
    for (size_t i = 0; i < values.size(); ++i) {
        const Value& v = values[i];
        // Array positions start at 0 and SQLite parameters at 1, so values[0] goes to parameter 1.
        const int index = static_cast<int>(i) + 1;
        int rc = SQLITE_OK;
        switch (v.kind()) {
            case Value::Kind::Null:
                rc = sqlite3_bind_null(statement_, index);
                break;
            case Value::Kind::Bool:
                // SQLite has no boolean type; true and false are stored as 1 and 0.
                rc = sqlite3_bind_int(statement_, index, v.boolValue() ? 1 : 0);
                break;
            case Value::Kind::Integer:
                rc = sqlite3_bind_int64(statement_, index, v.int64Value());
                break;
            case Value::Kind::Double:
                rc = sqlite3_bind_double(statement_, index, v.doubleValue());
                break;
            case Value::Kind::String:
                rc = sqlite3_bind_text64(statement_, index, v.string()->data(), v.string()->size(),
                                         SQLITE_TRANSIENT, SQLITE_UTF8);
                break;
            case Value::Kind::Data:
                rc = sqlite3_bind_blob64(statement_, index, v.data()->data(), v.data()->size(),
                                         SQLITE_TRANSIENT);
                break;
            // Kinds without a case above cannot be bound, and execute reports them as arguments
            // that do not match.
            default:
                return false;
        }
        if (rc != SQLITE_OK) return false;
    }
    return true;
}

int SqliteStatement::step() {
    return statement_ ? sqlite3_step(statement_) : SQLITE_MISUSE;
}

// False means either the end of the rows or an error. The code returned by finalize() tells them
// apart, as getVersionMajor checks.
bool SqliteStatement::nextRow() {
    return step() == SQLITE_ROW;
}

// Columns count from 0, and the readers below share the precondition that the last step returned a
// row.
std::int64_t SqliteStatement::integer(int column) const {
    return sqlite3_column_int64(statement_, column);
}

// Copies the text, because SQLite's pointer is good only until the next step, finalise or
// conversion of that column.
std::optional<std::string> SqliteStatement::text(int column) const {
    const unsigned char* text = sqlite3_column_text(statement_, column);
    if (!text) return std::nullopt;
    return std::string(reinterpret_cast<const char*>(text),
                       static_cast<size_t>(sqlite3_column_bytes(statement_, column)));
}

std::optional<platform::Bytes> SqliteStatement::data(int column) const {
    const void* bytes = sqlite3_column_blob(statement_, column);
    // Null stands for SQL NULL and for a blob of length zero alike.
    if (!bytes) return std::nullopt;
    const auto* p = static_cast<const std::uint8_t*>(bytes);
    return platform::Bytes(p, p + sqlite3_column_bytes(statement_, column));
}

}  // namespace foundation
