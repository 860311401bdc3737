// A prepared statement on the store's connection that is finalised when it goes out of scope, so that no
// statement stays open between calls.
#pragma once

#include <sqlite3.h>

#include <string>

namespace memostore {

class Statement {
  public:
    Statement(sqlite3* db, const std::string& sql) {
        if (db) sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &statement_, nullptr);
    }
    ~Statement() { sqlite3_finalize(statement_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool prepared() const { return statement_ != nullptr; }
    bool nextRow() { return statement_ && sqlite3_step(statement_) == SQLITE_ROW; }
    sqlite3_stmt* get() const { return statement_; }

  private:
    sqlite3_stmt* statement_ = nullptr;
};

}  // namespace memostore
