// The shared prepared statement: why a preparation failed, bound values as SQLite stores them, stepping
// through rows, and no statement left open on the connection whichever way the caller leaves.
#include "foundation/sqlite_statement.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>

namespace foundation {
namespace {

using platform::Array;
using platform::Value;

struct Connection {
    Connection() {
        sqlite3_open(":memory:", &db);
        sqlite3_exec(db, "CREATE TABLE Word(Id INTEGER PRIMARY KEY, Text TEXT);", nullptr, nullptr, nullptr);
        sqlite3_exec(db, "INSERT INTO Word VALUES (1, 'one'), (2, 'two'), (3, 'three');", nullptr, nullptr,
                     nullptr);
    }
    ~Connection() { sqlite3_close(db); }
    // Whether any statement is still open on the connection.
    bool anyOpen() const { return sqlite3_next_stmt(db, nullptr) != nullptr; }
    sqlite3* db = nullptr;
};

TEST(SqliteStatement, APreparationThatFailsSaysWhy) {
    Connection c;
    struct Case {
        const char* sql;
        int code;
        const char* message;
    } cases[] = {
        {"SELEC 1;", SQLITE_ERROR, "near \"SELEC\": syntax error"},
        {"SELECT Nope FROM Word;", SQLITE_ERROR, "no such column: Nope"},
        {"SELECT * FROM Missing;", SQLITE_ERROR, "no such table: Missing"},
        {"  -- a comment only\n", SQLITE_OK, ""},
    };
    for (const auto& k : cases) {
        SqliteStatement s(c.db, k.sql);
        EXPECT_FALSE(s.prepared()) << k.sql;
        EXPECT_EQ(s.errorCode(), k.code) << k.sql;
        EXPECT_EQ(s.errorMessage(), k.message) << k.sql;
        EXPECT_FALSE(s.nextRow()) << k.sql;
        EXPECT_EQ(s.step(), SQLITE_MISUSE) << k.sql;
        EXPECT_FALSE(s.bind(1, "x")) << k.sql;
        EXPECT_EQ(s.finalize(), SQLITE_OK) << k.sql;
    }
    SqliteStatement none(nullptr, "SELECT 1;");
    EXPECT_FALSE(none.prepared());
    EXPECT_EQ(none.errorCode(), SQLITE_MISUSE);
    EXPECT_EQ(none.errorMessage(), "no database connection");

    SqliteStatement good(c.db, "SELECT 1;");
    EXPECT_TRUE(good.prepared());
    EXPECT_EQ(good.errorCode(), SQLITE_OK);
    EXPECT_EQ(good.errorMessage(), "");
}

TEST(SqliteStatement, BoundValuesReachSqliteWithTheirTypes) {
    Connection c;
    SqliteStatement s(c.db, "SELECT typeof(?1), ?1, typeof(?2), ?2, typeof(?3), typeof(?4), ?4, ?5, ?6, ?7;");
    ASSERT_TRUE(s.prepared());
    const std::string withNul("a\0b", 3);
    ASSERT_TRUE(s.bindValues(Array{Value("h\xC3\xA9"), Value(std::int64_t{1} << 40), Value(), Value(2.5),
                                   Value(true), Value(platform::Bytes{0x00, 0xff}), Value(withNul)}));
    ASSERT_TRUE(s.nextRow());
    EXPECT_EQ(s.text(0), std::optional<std::string>("text"));
    EXPECT_EQ(s.text(1), std::optional<std::string>("h\xC3\xA9"));
    EXPECT_EQ(s.text(2), std::optional<std::string>("integer"));
    EXPECT_EQ(s.integer(3), std::int64_t{1} << 40);
    EXPECT_EQ(s.text(4), std::optional<std::string>("null"));
    EXPECT_EQ(s.text(5), std::optional<std::string>("real"));
    EXPECT_DOUBLE_EQ(sqlite3_column_double(s.get(), 6), 2.5);
    EXPECT_EQ(s.integer(7), 1);
    EXPECT_EQ(s.data(8), (platform::Bytes{0x00, 0xff}));
    EXPECT_EQ(s.text(9), std::optional<std::string>(withNul));  // the whole text, past the NUL
    EXPECT_FALSE(s.nextRow());

    // One value per parameter, of a kind SQLite holds.
    SqliteStatement two(c.db, "SELECT ?, ?;");
    EXPECT_FALSE(two.bindValues(Array{Value(1)}));
    EXPECT_FALSE(two.bindValues(Array{Value(1), Value(2), Value(3)}));
    EXPECT_FALSE(two.bindValues(Array{Value(1), Value(Array{Value(2)})}));
    EXPECT_TRUE(two.bindValues(Array{Value(1), Value(2)}));
    EXPECT_FALSE(two.bind(3, "past the last parameter"));

    // The single binders: text by its bytes, integers as 64-bit.
    SqliteStatement one(c.db, "SELECT Id FROM Word WHERE Text = ? OR Id = ? ORDER BY Id;");
    ASSERT_TRUE(one.bind(1, std::string("three")));
    ASSERT_TRUE(one.bind(2, std::int64_t{1}));
    ASSERT_TRUE(one.nextRow());
    EXPECT_EQ(one.integer(0), 1);
    ASSERT_TRUE(one.nextRow());
    EXPECT_EQ(one.integer(0), 3);
    EXPECT_FALSE(one.nextRow());
}

TEST(SqliteStatement, StepsThroughEveryRowThenReportsTheStepsError) {
    Connection c;
    SqliteStatement s(c.db, "SELECT Text FROM Word ORDER BY Id;");
    std::vector<std::string> texts;
    while (s.nextRow())
        texts.push_back(s.text(0).value_or("<null>"));
    EXPECT_EQ(texts, (std::vector<std::string>{"one", "two", "three"}));
    EXPECT_EQ(s.text(0), std::nullopt);  // past the last row there is no value

    // A step that fails answers its code, and finalising reports it again; then nothing is left to finalise.
    SqliteStatement duplicate(c.db, "INSERT INTO Word VALUES (1, 'again');");
    EXPECT_EQ(duplicate.step(), SQLITE_CONSTRAINT);
    EXPECT_EQ(duplicate.finalize(), SQLITE_CONSTRAINT);
    EXPECT_FALSE(duplicate.prepared());
    EXPECT_EQ(duplicate.finalize(), SQLITE_OK);
    EXPECT_FALSE(duplicate.nextRow());
}

TEST(SqliteStatement, NoPathLeavesAStatementOpen) {
    Connection c;
    struct Case {
        const char* what;
        void (*use)(sqlite3*);
    } cases[] = {
        {"prepared, never stepped", [](sqlite3* db) { SqliteStatement s(db, "SELECT * FROM Word;"); }},
        {"left after the first of three rows",
         [](sqlite3* db) {
             SqliteStatement s(db, "SELECT * FROM Word;");
             s.nextRow();
         }},
        {"stepped to the end",
         [](sqlite3* db) {
             SqliteStatement s(db, "SELECT * FROM Word;");
             while (s.nextRow()) {
             }
         }},
        {"a bind that fails",
         [](sqlite3* db) {
             SqliteStatement s(db, "SELECT ?;");
             s.bindValues(Array{Value(1), Value(2)});
         }},
        {"a step that fails",
         [](sqlite3* db) {
             SqliteStatement s(db, "INSERT INTO Word VALUES (2, 'x');");
             s.step();
         }},
        {"finalised by hand", [](sqlite3* db) { SqliteStatement(db, "SELECT 1;").finalize(); }},
        {"a preparation that fails", [](sqlite3* db) { SqliteStatement s(db, "SELECT FROM;"); }},
        {"an exception on the way out",
         [](sqlite3* db) {
             try {
                 SqliteStatement s(db, "SELECT * FROM Word;");
                 s.nextRow();
                 throw 1;
             } catch (int) {
             }
         }},
    };
    for (const auto& k : cases) {
        k.use(c.db);
        EXPECT_FALSE(c.anyOpen()) << k.what;
    }
    // The check itself sees an open statement.
    auto open = std::make_unique<SqliteStatement>(c.db, "SELECT 1;");
    EXPECT_TRUE(c.anyOpen());
    open.reset();
    EXPECT_FALSE(c.anyOpen());
    EXPECT_EQ(sqlite3_close(c.db), SQLITE_OK);
    c.db = nullptr;
}

}  // namespace
}  // namespace foundation
