// One prepared SQLite statement, finalised when it goes out of scope, so that no path through a caller (an
// early return, a failed bind, a loop left half way) leaves a statement open on the connection. The reason a
// preparation failed is kept with the statement, as SQLite gave it at that moment.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/value.h"

struct sqlite3;
struct sqlite3_stmt;

namespace foundation {

class SqliteStatement {
  public:
    // Prepares the first statement of `sql` on `db`. A null connection, SQL that SQLite refuses or text that
    // holds no statement (white space, comments) leaves it unprepared; errorCode() and errorMessage() say
    // why.
    SqliteStatement(sqlite3* db, const std::string& sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    bool prepared() const { return statement_ != nullptr; }
    // SQLITE_OK with an empty message while nothing failed, also for text that holds no statement;
    // SQLITE_MISUSE for a null connection; else SQLite's code and message of the failed preparation.
    int errorCode() const { return errorCode_; }
    const std::string& errorMessage() const { return errorMessage_; }

    // Bind to the 1-based parameter `index`; false when unprepared or when SQLite refuses the value.
    bool bind(int index, const std::string& text);
    bool bind(int index, std::int64_t value);
    // Binds the values in order to all the statement's parameters; false for a count that does not match,
    // a kind SQLite cannot hold (arrays, dictionaries, objects) or a value SQLite refuses.
    bool bindValues(const platform::Array& values);

    // One step: SQLite's result code (SQLITE_ROW, SQLITE_DONE or the error); SQLITE_MISUSE when unprepared.
    int step();
    // Steps and answers whether a row came.
    bool nextRow();

    // Column readers of the current row. text() and data() are nothing for NULL (data() also for a
    // zero-length blob).
    std::int64_t integer(int column) const;
    std::optional<std::string> text(int column) const;
    std::optional<platform::Bytes> data(int column) const;

    // Finalises now and answers SQLite's code for it (the error of the last step, if it failed); later calls
    // and the destructor do nothing. SQLITE_OK when it was never prepared.
    int finalize();

    sqlite3_stmt* get() const { return statement_; }

  private:
    sqlite3_stmt* statement_ = nullptr;
    int errorCode_ = 0;
    std::string errorMessage_;
};

}  // namespace foundation
