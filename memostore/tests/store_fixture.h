// Test helpers for the memo store: a fresh home folder per test, the store's log captured, and direct SQLite
// access for building fixture databases and reading what the store wrote.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include "memostore/sqlite_manager.h"
#include "platform/diagnostics.h"
#include "testsupport/temp_dir.h"

namespace memostore {

namespace fs = std::filesystem;

namespace storetest {

using Row = std::vector<std::string>;

inline std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Runs statements on a database file with a connection of its own.
inline void exec(const fs::path& db, const std::string& sql) {
    fs::create_directories(db.parent_path());
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &h), SQLITE_OK);
    char* message = nullptr;
    int rc = sqlite3_exec(h, sql.c_str(), nullptr, nullptr, &message);
    EXPECT_EQ(rc, SQLITE_OK) << (message ? message : "") << "\n" << sql;
    sqlite3_free(message);
    sqlite3_close(h);
}

// Every row of a query, each value as text ("NULL" for NULL).
inline std::vector<Row> query(const fs::path& db, const std::string& sql) {
    std::vector<Row> rows;
    sqlite3* h = nullptr;
    if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(h);
        ADD_FAILURE() << "cannot open " << db;
        return rows;
    }
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(h, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << sqlite3_errmsg(h) << "\n" << sql;
    } else {
        while (sqlite3_step(s) == SQLITE_ROW) {
            Row row;
            for (int i = 0; i < sqlite3_column_count(s); ++i) {
                const unsigned char* t = sqlite3_column_text(s, i);
                row.push_back(t ? reinterpret_cast<const char*>(t) : "NULL");
            }
            rows.push_back(row);
        }
    }
    sqlite3_finalize(s);
    sqlite3_close(h);
    return rows;
}

inline std::vector<std::string> tableNames(const fs::path& db) {
    std::vector<std::string> names;
    for (const auto& r : query(db, "SELECT name FROM sqlite_master WHERE type='table' ORDER BY name;"))
        names.push_back(r[0]);
    return names;
}

// A home folder of its own (documents under $HOME/Documents) and the store's log lines.
class StoreTest : public ::testing::Test {
  protected:
    StoreTest()
        : env_({{"HOME", home_.path().string()},
                {"XDG_DOCUMENTS_DIR", std::nullopt},
                {"XDG_CONFIG_HOME", std::nullopt}}) {
        previous_ = platform::setDiagnosticSink([this](const std::string& line) {
            std::lock_guard<std::mutex> lock(mu_);
            log_.push_back(line);
        });
    }
    ~StoreTest() override { platform::setDiagnosticSink(previous_); }

    fs::path userData() const { return home_.path() / "Documents/Quorvine/QZNotewell/UserData"; }
    fs::path dbPath() const { return userData() / "NoteDefault.sqlite"; }
    fs::path backupPath() const { return userData() / "NoteDefault_Backup.sqlite"; }
    fs::path imageFolder() const { return home_.path() / "Documents/Quorvine/QZNotewell/Img"; }

    bool logged(const std::string& part) const {
        std::lock_guard<std::mutex> lock(mu_);
        for (const auto& line : log_)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> logLines() const {
        std::lock_guard<std::mutex> lock(mu_);
        return log_;
    }
    void clearLog() {
        std::lock_guard<std::mutex> lock(mu_);
        log_.clear();
    }

    testsupport::TempDir home_{"memostore-test"};

  private:
    testsupport::ScopedEnv env_;
    platform::DiagnosticSink previous_;
    mutable std::mutex mu_;
    std::vector<std::string> log_;
};

// The tables of a 1.0 database, without constraints beyond the row ids.
inline const char* kVersion10Tables =
    "CREATE TABLE Note(id INTEGER PRIMARY KEY AUTOINCREMENT, GUID TEXT, Title TEXT, Summary TEXT, "
    "Location TEXT, BackgroundColor TEXT, CreateTime LONG, LastModifyTime LONG, NotifyTime LONG, UseNotify "
    "INTEGER);"
    "CREATE TABLE Tag(id INTEGER PRIMARY KEY AUTOINCREMENT, GUID TEXT, Name TEXT);"
    "CREATE TABLE Note_Tag_Rel(id INTEGER PRIMARY KEY AUTOINCREMENT, NoteGUID TEXT, TagGUID TEXT);";

// The tables of 1.1 as the store creates them.
inline const char* kVersion11Tables =
    "CREATE TABLE Note(id INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, GUID TEXT NOT NULL, Title TEXT, "
    "Summary TEXT, Location TEXT, BackgroundColor TEXT NOT NULL, CreateTime LONG, LastModifyTime LONG, "
    "NotifyTime LONG, UseNotify INTEGER, PinnerOnDesktop INTEGER DEFAULT 0, PinnerX INTEGER DEFAULT 0, "
    "PinnerY INTEGER DEFAULT 0);"
    "CREATE TABLE Tag(id INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, GUID TEXT NOT NULL, Name TEXT UNIQUE, "
    "Ord INTEGER DEFAULT 9999);"
    "CREATE TABLE Note_Tag_Rel(id INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, NoteGUID TEXT, TagGUID TEXT);";

inline const char* kVersionTable =
    "CREATE TABLE Version(Row INTEGER PRIMARY KEY AUTOINCREMENT, Major INTEGER, Minor INTEGER);";

}  // namespace storetest

}  // namespace memostore
