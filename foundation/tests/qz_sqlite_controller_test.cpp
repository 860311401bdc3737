#include "foundation/qz_sqlite_controller.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "testsupport/temp_dir.h"

namespace foundation {

namespace fs = std::filesystem;
using platform::Array;
using platform::Value;
using Variant = QZSQLiteController::Variant;

namespace {

std::unique_ptr<QZSQLiteController> make(const testsupport::TempDir& dir, Variant variant,
                                         const std::string& name = "Words") {
    NSErrorPtr error;
    auto c = QZSQLiteController::initWithFileName(name, dir.path().string(), &error, variant);
    EXPECT_FALSE(error);
    return c;
}

std::string reason(const NSErrorPtr& e) {
    return e ? e->localizedFailureReason() : std::string("<none>");
}

NSErrorPtr chained(const NSErrorPtr& e) {
    auto it = e->userInfo().find(kNSErrorCustomKeyObject);
    return it == e->userInfo().end() ? nullptr : it->second.objectAs<NSError>();
}

const Variant kBoth[] = {Variant::Application, Variant::MemoStore};

}  // namespace

TEST(QZSQLiteController, NamesItsFilesPerBuild) {
    NSErrorPtr error;
    auto app = QZSQLiteController::initWithFileName("Words", "/tmp/x", &error);
    ASSERT_TRUE(app);
    EXPECT_EQ(app->dbPath(), "/tmp/x/Words.db");
    EXPECT_EQ(app->plistPath(), "/tmp/x/Words.plist");
    EXPECT_EQ(app->dbHandle(), nullptr);

    auto memo = QZSQLiteController::initWithFileName("NoteDefault", "/tmp/x", &error, Variant::MemoStore);
    ASSERT_TRUE(memo);
    EXPECT_EQ(memo->dbPath(), "/tmp/x/NoteDefault.sqlite");
    EXPECT_EQ(memo->plistPath(), "");

    auto full = QZSQLiteController::initWithFullFilePath("/tmp/x/file.any", &error);
    ASSERT_TRUE(full);
    EXPECT_EQ(full->dbPath(), "/tmp/x/file.any");
    EXPECT_EQ(full->variant(), Variant::MemoStore);
    EXPECT_FALSE(error);
}

TEST(QZSQLiteController, RefusesEmptyNamesWithParameterInvalidity) {
    struct Case {
        std::string name, folder;
        bool fullPath;
    } cases[] = {{"Words", "", false}, {"", "/tmp/x", false}, {"", "", true}};
    for (const auto& c : cases) {
        NSErrorPtr error;
        auto controller = c.fullPath ? QZSQLiteController::initWithFullFilePath(c.name, &error)
                                     : QZSQLiteController::initWithFileName(c.name, c.folder, &error);
        EXPECT_FALSE(controller);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->domain(), "QZSQLiteController");
        EXPECT_EQ(error->code(), 2);
        EXPECT_EQ(reason(error), "Parameter Invalidity");
        EXPECT_TRUE(error->userInfo().count(kNSErrorCustomKeyLineNumber));
    }
}

TEST(QZSQLiteController, OpensLazilyAndCreatesTheFileOnOpen) {
    for (Variant v : kBoth) {
        testsupport::TempDir dir;
        auto c = make(dir, v);
        EXPECT_FALSE(c->isExist());
        EXPECT_FALSE(QZSQLiteController::isExistFileName("Words", dir.path().string(), v));
        NSErrorPtr error;
        ASSERT_TRUE(c->openWithError(&error));
        EXPECT_TRUE(c->openWithError(&error));  // already open
        EXPECT_NE(c->dbHandle(), nullptr);
        EXPECT_TRUE(c->isExist());
        EXPECT_TRUE(QZSQLiteController::isExistFileName("Words", dir.path().string(), v));
        ASSERT_TRUE(c->closeWithError(&error));
        EXPECT_EQ(c->dbHandle(), nullptr);
        // Statements reopen a closed controller.
        EXPECT_TRUE(c->runCommand(std::string("CREATE TABLE t(a);"), &error));
        EXPECT_NE(c->dbHandle(), nullptr);
        EXPECT_FALSE(error);
    }
}

TEST(QZSQLiteController, OpenFailureCarriesSQLiteCodeAndMessage) {
    testsupport::TempDir dir;
    NSErrorPtr error;
    auto c = QZSQLiteController::initWithFileName("Words", (dir / "missing").string(), &error);
    EXPECT_FALSE(c->openWithError(&error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), SQLITE_CANTOPEN);
    EXPECT_EQ(reason(error), "unable to open database file");
    EXPECT_EQ(c->dbHandle(), nullptr);
}

TEST(QZSQLiteController, CreatesVersionTableAndReadsBackTheNewestVersion) {
    for (Variant v : kBoth) {
        testsupport::TempDir dir;
        auto c = make(dir, v);
        NSErrorPtr error;
        ASSERT_TRUE(c->createWithCommands({"CREATE TABLE Word(id INTEGER PRIMARY KEY, text TEXT);"}, &error))
            << reason(error);
        EXPECT_EQ(c->recordCountWithTableName("Version", &error), 0);

        std::int32_t major = 42, minor = 43;
        EXPECT_FALSE(c->getVersionMajor(&major, &minor, &error));
        EXPECT_EQ(major, 42);
        EXPECT_EQ(minor, 43);
        ASSERT_TRUE(error);

        error = nullptr;
        ASSERT_TRUE(c->setVersionMajor(1, 0, &error));
        ASSERT_TRUE(c->setVersionMajor(1, 1, &error));
        ASSERT_TRUE(c->getVersionMajor(&major, &minor, &error));
        EXPECT_EQ(major, 1);
        EXPECT_EQ(minor, 1);
        EXPECT_EQ(c->recordCountWithTableName("Version", &error), 2);
        // Negative values travel through the bound insert unchanged.
        ASSERT_TRUE(c->setVersionMajor(-3, 2147483647, &error));
        ASSERT_TRUE(c->getVersionMajor(&major, &minor, &error));
        EXPECT_EQ(major, -3);
        EXPECT_EQ(minor, 2147483647);
        EXPECT_FALSE(error);
    }
}

TEST(QZSQLiteController, GetVersionWithoutTableFails) {
    testsupport::TempDir dir;
    auto c = make(dir, Variant::MemoStore);
    std::int32_t major = 7, minor = 8;
    NSErrorPtr error;
    EXPECT_FALSE(c->getVersionMajor(&major, &minor, &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), SQLITE_ERROR);
    EXPECT_EQ(reason(error), "no such table: Version");
    EXPECT_EQ(major, 7);
    EXPECT_EQ(minor, 8);
}

TEST(QZSQLiteController, FailedCreateRemovesTheFilesAndChainsTheErrors) {
    const std::vector<std::string> commands = {"CREATE TABLE a(x);", "CREATE TABLE oops(;",
                                               "CREATE TABLE b(x);"};
    {
        testsupport::TempDir dir;
        auto c = make(dir, Variant::Application);
        NSErrorPtr error;
        EXPECT_FALSE(c->createWithCommands(commands, &error));
        EXPECT_FALSE(fs::exists(c->dbPath()));
        // Newest: the status file could not be deleted (it never existed), chained to the statement error.
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code(), 1);
        EXPECT_EQ(reason(error), "Operation Failed");
        NSErrorPtr statement = chained(error);
        ASSERT_TRUE(statement);
        EXPECT_EQ(statement->code(), SQLITE_ERROR);
        EXPECT_NE(reason(statement).find("syntax error"), std::string::npos) << reason(statement);
        EXPECT_FALSE(chained(statement));
    }
    {
        testsupport::TempDir dir;
        auto c = make(dir, Variant::MemoStore);
        NSErrorPtr error;
        EXPECT_FALSE(c->createWithCommands(commands, &error));
        EXPECT_FALSE(fs::exists(c->dbPath()));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code(), SQLITE_ERROR);  // the database file went without complaint
    }
}

TEST(QZSQLiteController, CreateStillAddsVersionTableWhenTheCallerSlotHeldAnError) {
    testsupport::TempDir dir;
    auto c = make(dir, Variant::MemoStore);
    NSErrorPtr earlier = NSErrorCustom::errorWithDomain("Caller", 1, 1, "earlier", {});
    NSErrorPtr error = earlier;
    EXPECT_TRUE(c->createWithCommands({"CREATE TABLE a(x);"}, &error));
    EXPECT_EQ(error, earlier);
    EXPECT_EQ(c->recordCountWithTableName("Version", nullptr), 0);
}

TEST(QZSQLiteController, RunCommandRunsOneStatementToCompletion) {
    testsupport::TempDir dir;
    auto c = make(dir, Variant::MemoStore);
    NSErrorPtr error;
    ASSERT_TRUE(c->runCommand(std::string("CREATE TABLE t(a);"), &error));
    // Only the first of two statements runs.
    ASSERT_TRUE(c->runCommand(std::string("INSERT INTO t VALUES(1); INSERT INTO t VALUES(2);"), &error));
    EXPECT_EQ(c->recordCountWithTableName("t", &error), 1);
    EXPECT_FALSE(error);

    struct Case {
        std::optional<std::string> text;
        std::int64_t code;
    } failures[] = {
        {std::nullopt, 2},                              // nil
        {std::string("   -- nothing"), 2},              // no statement at all
        {std::string("SELECT a FROM t;"), SQLITE_ROW},  // yields a row instead of completing
        {std::string("INSERT INTO nowhere VALUES(1);"), SQLITE_ERROR},
    };
    for (const auto& f : failures) {
        NSErrorPtr e;
        EXPECT_FALSE(c->runCommand(f.text, &e));
        ASSERT_TRUE(e);
        EXPECT_EQ(e->code(), f.code) << f.text.value_or("<nil>");
        EXPECT_EQ(e->domain(), "QZSQLiteController");
    }
}

TEST(QZSQLiteController, FailuresChainBehindTheCallersErrorAndSuccessLeavesItAlone) {
    testsupport::TempDir dir;
    auto c = make(dir, Variant::Application);
    NSErrorPtr earlier = NSErrorCustom::errorWithDomain("Caller", 1, 1, "earlier", {});

    NSErrorPtr slot = earlier;
    EXPECT_TRUE(c->runCommand(std::string("CREATE TABLE t(a UNIQUE);"), &slot));
    EXPECT_EQ(slot, earlier);

    EXPECT_FALSE(c->runCommand(std::string("CREATE TABLE (;"), &slot));
    ASSERT_NE(slot, earlier);
    EXPECT_EQ(chained(slot), earlier);
    EXPECT_EQ(slot->userInfo().count(kNSErrorCustomKeyLineNumber), 1u);

    // A constraint failure fails at the step and again at the finalise: the finalise error is newest and
    // holds the step error.
    ASSERT_TRUE(c->runCommand(std::string("INSERT INTO t VALUES(1);"), nullptr));
    NSErrorPtr twice;
    EXPECT_FALSE(c->runCommand(std::string("INSERT INTO t VALUES(1);"), &twice));
    ASSERT_TRUE(twice);
    EXPECT_EQ(twice->code(), SQLITE_CONSTRAINT);
    NSErrorPtr step = chained(twice);
    ASSERT_TRUE(step);
    EXPECT_EQ(step->code(), SQLITE_CONSTRAINT);
    EXPECT_EQ(reason(step), "UNIQUE constraint failed: t.a");
    EXPECT_NE(step->userInfo().at(kNSErrorCustomKeyLineNumber),
              twice->userInfo().at(kNSErrorCustomKeyLineNumber));
}

TEST(QZSQLiteController, BoundArgumentsReachSQLiteUnchanged) {
    testsupport::TempDir dir;
    auto c = make(dir, Variant::MemoStore);
    NSErrorPtr error;
    ASSERT_TRUE(c->runCommand(std::string("CREATE TABLE t(s, i, d, b, n);"), &error));
    const std::string tricky = "it's \"quoted\"; DROP TABLE t; --";
    ASSERT_TRUE(c->runCommand(
        std::string("INSERT INTO t VALUES(?, ?, ?, ?, ?);"),
        Array{tricky, Value(std::int64_t{1} << 40), 2.5, platform::Bytes{0, 1, 2}, nullptr}, &error))
        << reason(error);
    EXPECT_EQ(c->integerResultWithCommand(std::string("SELECT COUNT(*) FROM t WHERE s = ? AND n IS NULL;"),
                                          Array{tricky}, &error),
              1);
    EXPECT_FALSE(error);

    struct Case {
        const char* sql;
        Array args;
    } refused[] = {
        {"INSERT INTO t(s) VALUES(?);", {}},
        {"INSERT INTO t(s) VALUES(?);", {Value(1), Value(2)}},
        {"INSERT INTO t(s) VALUES(?);", {platform::Date{5}}},
    };
    for (const auto& r : refused) {
        NSErrorPtr e;
        EXPECT_FALSE(c->runCommand(std::string(r.sql), r.args, &e));
        ASSERT_TRUE(e);
        EXPECT_EQ(e->code(), 2);
    }
    EXPECT_EQ(c->recordCountWithTableName("t", nullptr), 1);
}

TEST(QZSQLiteController, IntegerResults) {
    testsupport::TempDir dir;
    auto c = make(dir, Variant::Application);
    NSErrorPtr error;
    ASSERT_TRUE(c->runCommand(std::string("CREATE TABLE t(a);"), &error));
    EXPECT_EQ(c->integerResultWithCommand(std::string("SELECT a FROM t;"), &error), -1);
    ASSERT_TRUE(error);  // no row

    error = nullptr;
    EXPECT_EQ(c->integerResultWithCommand(std::nullopt, &error), -1);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), 2);

    // Column 0 is read as a signed 32-bit integer.
    EXPECT_EQ(c->integerResultWithCommand(std::string("SELECT 4294967297;"), nullptr), 1);
    EXPECT_EQ(c->integerResultWithCommand(std::string("SELECT -5;"), nullptr), -5);
    EXPECT_EQ(c->recordCountWithCommand(std::string("SELECT 12;"), nullptr), 12);
}

TEST(QZSQLiteController, TableNamesReachSQLOnlyAsIdentifiers) {
    testsupport::TempDir dir;
    auto c = make(dir, Variant::MemoStore);
    ASSERT_TRUE(c->runCommand(std::string("CREATE TABLE \"we\"\"ird\"(a);"), nullptr));
    ASSERT_TRUE(c->runCommand(std::string("CREATE TABLE keep(a);"), nullptr));
    NSErrorPtr error;
    EXPECT_EQ(c->recordCountWithTableName("we\"ird", &error), 0);
    EXPECT_FALSE(error);

    EXPECT_EQ(c->recordCountWithTableName("keep; DROP TABLE keep", &error), -1);
    ASSERT_TRUE(error);
    EXPECT_EQ(reason(error), "no such table: keep; DROP TABLE keep");
    EXPECT_EQ(c->recordCountWithTableName("keep", nullptr), 0);

    for (const std::string& bad : {std::string(), std::string("keep\0x", 6)}) {
        NSErrorPtr e;
        EXPECT_EQ(c->recordCountWithTableName(bad, &e), -1);
        ASSERT_TRUE(e);
        EXPECT_EQ(e->code(), 2);
    }
}

TEST(QZSQLiteController, TransactionsBracketStatements) {
    testsupport::TempDir dir;
    auto c = make(dir, Variant::MemoStore);
    NSErrorPtr error;
    ASSERT_TRUE(c->runCommand(std::string("CREATE TABLE t(a);"), &error));
    ASSERT_TRUE(c->beginTransactionWithError(&error));
    ASSERT_TRUE(c->runCommand(std::string("INSERT INTO t VALUES(1);"), &error));
    ASSERT_TRUE(c->rollbackTransactionWithError(&error));
    EXPECT_EQ(c->recordCountWithTableName("t", &error), 0);
    ASSERT_TRUE(c->beginTransactionWithError(&error));
    ASSERT_TRUE(c->runCommand(std::string("INSERT INTO t VALUES(1);"), &error));
    ASSERT_TRUE(c->endTransactionWithError(&error));
    ASSERT_TRUE(c->beginTransactionWithError(&error));
    ASSERT_TRUE(c->commitTransactionWithError(&error));
    EXPECT_EQ(c->recordCountWithTableName("t", &error), 1);
    EXPECT_FALSE(c->commitTransactionWithError(&error));  // none open
}

TEST(QZSQLiteController, CancelInterruptsARunningStatement) {
    testsupport::TempDir dir;
    auto c = make(dir, Variant::Application);
    ASSERT_TRUE(c->openWithError(nullptr));
    std::atomic<bool> done{false};
    NSErrorPtr error;
    std::int64_t result = 0;
    std::thread worker([&] {
        result = c->integerResultWithCommand(
            std::string(
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT MAX(i) FROM n;"),
            &error);
        done = true;
    });
    while (!done) {
        c->cancel();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    worker.join();
    EXPECT_EQ(result, -1);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), SQLITE_INTERRUPT);
}

TEST(QZSQLiteController, CloseFailsWhileAStatementIsOpen) {
    testsupport::TempDir dir;
    auto c = make(dir, Variant::MemoStore);
    ASSERT_TRUE(c->openWithError(nullptr));
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(c->dbHandle(), "SELECT 1;", -1, &statement, nullptr), SQLITE_OK);
    NSErrorPtr error;
    EXPECT_FALSE(c->closeWithError(&error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), SQLITE_BUSY);
    EXPECT_NE(c->dbHandle(), nullptr);
    sqlite3_finalize(statement);
    EXPECT_TRUE(c->closeWithError(nullptr));
}

TEST(QZSQLiteController, RemoveDeletesTheFilesOfItsBuild) {
    {
        testsupport::TempDir dir;
        auto c = make(dir, Variant::Application);
        c->incrementDeleteCount();
        ASSERT_TRUE(c->openWithError(nullptr));
        ASSERT_TRUE(fs::exists(c->plistPath()));
        NSErrorPtr error;
        EXPECT_TRUE(c->removeWithError(&error)) << reason(error);
        EXPECT_FALSE(fs::exists(c->dbPath()));
        EXPECT_FALSE(fs::exists(c->plistPath()));
        EXPECT_EQ(c->dbHandle(), nullptr);
        EXPECT_FALSE(c->removeWithError(&error));  // nothing left to delete
        EXPECT_EQ(error->code(), 1);
    }
    {
        testsupport::TempDir dir;
        auto c = make(dir, Variant::MemoStore);
        ASSERT_TRUE(c->openWithError(nullptr));
        NSErrorPtr error;
        EXPECT_TRUE(c->removeWithError(&error));
        EXPECT_FALSE(fs::exists(c->dbPath()));
        EXPECT_EQ(fs::directory_iterator(dir.path()), fs::directory_iterator());
    }
}

TEST(QZSQLiteController, DeleteCountDrivesCompaction) {
    testsupport::TempDir dir;
    auto c = make(dir, Variant::Application);
    EXPECT_TRUE(c->statusObjectForKey("DeleteCount").isNull());
    EXPECT_FALSE(fs::exists(c->plistPath()));  // no file before the first change
    c->incrementDeleteCount();
    EXPECT_EQ(c->statusObjectForKey("DeleteCount").int64Value(), 1);

    c->setStatusObject(Value(2999), "DeleteCount");
    c->incrementDeleteCount();
    EXPECT_FALSE(c->needsCompact());  // 3000
    c->incrementDeleteCount();
    EXPECT_TRUE(c->needsCompact());  // 3001

    NSErrorPtr error;
    ASSERT_TRUE(c->compactWithError(&error)) << reason(error);
    EXPECT_FALSE(c->needsCompact());
    EXPECT_EQ(c->statusObjectForKey("DeleteCount").int64Value(), 0);

    // Unsigned 32-bit arithmetic.
    c->setStatusObject(Value(std::int64_t{4294967295}), "DeleteCount");
    c->incrementDeleteCount();
    EXPECT_EQ(c->statusObjectForKey("DeleteCount").int64Value(), 0);

    // Other keys live beside it; a null value removes one.
    c->setStatusObject(Value("x"), "Other");
    EXPECT_EQ(c->statusObjectForKey("Other"), Value("x"));
    c->setStatusObject(Value(), "Other");
    EXPECT_TRUE(c->statusObjectForKey("Other").isNull());
    EXPECT_EQ(c->statusObjectForKey("DeleteCount").int64Value(), 0);

    // An unreadable status file reads as no status.
    std::ofstream(c->plistPath()) << "not a property list";
    EXPECT_TRUE(c->statusObjectForKey("DeleteCount").isNull());
}

TEST(QZSQLiteController, MemoStoreBuildKeepsNoStatus) {
    testsupport::TempDir dir;
    auto c = make(dir, Variant::MemoStore);
    c->setStatusObject(Value(5000), "DeleteCount");
    for (int i = 0; i < 3; ++i)
        c->incrementDeleteCount();
    EXPECT_TRUE(c->statusObjectForKey("DeleteCount").isNull());
    EXPECT_FALSE(c->needsCompact());
    NSErrorPtr error;
    EXPECT_TRUE(c->compactWithError(&error));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(QZSQLiteController, ColumnReaders) {
    testsupport::TempDir dir;
    auto c = make(dir, Variant::Application);
    ASSERT_TRUE(c->openWithError(nullptr));
    sqlite3_stmt* s = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(c->dbHandle(), "SELECT 'h\xC3\xA9', NULL, x'', x'00ff', 2.5, 4294967298;",
                                 -1, &s, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    EXPECT_EQ(QZSQLiteController::stringFromStatement(s, 0), std::optional<std::string>("h\xC3\xA9"));
    EXPECT_EQ(QZSQLiteController::stringFromStatement(s, 1), std::nullopt);
    EXPECT_EQ(QZSQLiteController::dataFromStatement(s, 1), std::nullopt);
    EXPECT_EQ(QZSQLiteController::dataFromStatement(s, 2), std::nullopt);  // zero-length blob
    EXPECT_EQ(QZSQLiteController::dataFromStatement(s, 3), (platform::Bytes{0x00, 0xff}));
    EXPECT_DOUBLE_EQ(QZSQLiteController::doubleFromStatement(s, 4), 2.5);
    EXPECT_EQ(QZSQLiteController::integerFromStatement(s, 5), 2);
    sqlite3_finalize(s);

    EXPECT_EQ(QZSQLiteController::formattedString(std::string("it's")), "it''s");
    EXPECT_EQ(QZSQLiteController::formattedString(std::nullopt), "");
}

}  // namespace foundation
