// SqliteManager: the schema of version 1.1, the version check and the upgrade of older databases.
//
// The upgrade renames the old tables, creates the new ones, copies the rows across and records 1.1, all in
// one transaction: any failure rolls the database back to what it was. Rows that the new constraints would
// refuse are mended in the renamed tables first, so they still arrive: a repeated category name gets a
// numbered suffix, a missing GUID a new one, a missing colour the default colour.
#include <sqlite3.h>

#include <algorithm>
#include <set>
#include <utility>

#include "foundation/sqlite_statement.h"
#include "memostore/sqlite_manager.h"
#include "platform/diagnostics.h"

namespace memostore {

using platform::Array;
using platform::reportDiagnostic;
using platform::Value;

namespace {

// Entry i here is renamed to entry i of kTempTables, so both arrays must keep the same order and
// length.
const char* const kTables[] = {"Note", "Tag", "Note_Tag_Rel"};
const char* const kTempTables[] = {"TempOldNote", "TempOldTag", "TempOldNote_Tag_Rel"};

// Rows of an older file must satisfy these constraints to be copied: NOT NULL on GUID and
// BackgroundColor and UNIQUE on Name are what repairOldRows mends for. A constraint added here
// needs its own repair there, or one bad row rolls back the upgrade.
const std::vector<std::string>& tableCommands() {
    static const std::vector<std::string> kCommands = {
        "CREATE TABLE Note(id INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, GUID TEXT NOT NULL, Title TEXT, "
        "Summary TEXT, Location TEXT, BackgroundColor TEXT NOT NULL, CreateTime LONG, LastModifyTime LONG, "
        "NotifyTime LONG, UseNotify INTEGER, PinnerOnDesktop INTEGER DEFAULT 0, PinnerX INTEGER DEFAULT 0, "
        "PinnerY INTEGER DEFAULT 0);",
        "CREATE TABLE Tag(id INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, GUID TEXT NOT NULL, Name TEXT "
        "UNIQUE, "
        "Ord INTEGER DEFAULT 9999);",
        "CREATE TABLE Note_Tag_Rel(id INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, NoteGUID TEXT, TagGUID "
        "TEXT);",
    };
    return kCommands;
}

// The colour of a memo that has none: opaque white.
const std::string kDefaultColor = "ffffff";

}  // namespace

bool SqliteManager::BuildTable() {
    if (!available_) return false;
    foundation::NSErrorPtr error;
    if (sqliteController_->createWithCommands(tableCommands(), &error)) return true;
    reportDiagnostic(error ? error->description() : std::string());
    return false;
}

bool SqliteManager::createTablesOfNewDatabase() {
    if (!available_ || !run("Begin", kBeginWrite, {})) return false;
    bool ok = true;
    // Counted inside the transaction, so tables another program made just before are seen. A file
    // that already holds anything is left as it is and still counts as success.
    if (count("SELECT COUNT(*) FROM sqlite_master;", {}) == 0) {
        std::vector<std::string> commands = tableCommands();
        commands.push_back(foundation::QZSQLiteController::kVersionTableCommand);
        // After the first failure the short-circuit skips the remaining commands.
        for (const auto& command : commands)
            ok = ok && run("Create table", command, {});
        foundation::NSErrorPtr error;
        if (ok && !sqliteController_->setVersionMajor(1, 1, &error)) {
            reportDiagnostic(error ? error->description() : std::string());
            ok = false;
        }
    }
    run(ok ? "Commit" : "Rollback", ok ? "COMMIT;" : "ROLLBACK;", {});
    return ok;
}

// True means the file needs the upgrade, not that it is current: 0.9 and 1.0 give true, 1.1 and
// 2.0 give false. If the controller leaves the starting 1.0 untouched, the answer is true.
bool SqliteManager::CheckDatabaseVersion() {
    std::int32_t major = 1, minor = 0;
    sqliteController_->getVersionMajor(&major, &minor, nullptr);
    return major <= 0 || (major == 1 && minor <= 0);
}

// Views and indexes do not count, and the comparison is case-sensitive, so pass the name as it was
// created.
bool SqliteManager::IsTableExits(const std::string& tableName) {
    return count("SELECT COUNT(*) FROM sqlite_master WHERE type='table' AND name=?;", Array{tableName}) > 0;
}

namespace {

// The columns of `table` among `wanted`, in the order of `wanted`.
std::vector<std::string> presentColumns(sqlite3* db, const std::string& table,
                                        const std::vector<std::string>& wanted) {
    // A table that does not exist has no columns, so the result is then empty; memoQuery relies on
    // that. The order of `wanted` matters to tagQuery, which turns it into sort priority.
    std::set<std::string> have;
    foundation::SqliteStatement t(db, "SELECT name FROM pragma_table_info(?);");
    t.bind(1, table);
    while (t.nextRow())
        if (auto name = t.text(0)) have.insert(*name);
    std::vector<std::string> present;
    for (const auto& column : wanted)
        if (have.count(column)) present.push_back(column);
    return present;
}

// This list and the next serve twice: looksLikeVersion11 demands all their columns, and CopyData
// carries over whichever of them the old table has.
const std::vector<std::string> kNotePinColumns = {"PinnerOnDesktop", "PinnerX", "PinnerY"};
const std::vector<std::string> kTagOrderColumns = {"Ord"};

}  // namespace

// The tables already have the columns of 1.1, only the version row is missing.
bool SqliteManager::looksLikeVersion11() {
    sqlite3* db = sqliteController_->dbHandle();
    // One missing table is enough to say no: recordVersion11 creates only the version table, while
    // the upgrade creates all of them.
    if (!db || !IsTableExits("Note") || !IsTableExits("Tag") || !IsTableExits("Note_Tag_Rel")) return false;
    return presentColumns(db, "Note", kNotePinColumns).size() == kNotePinColumns.size() &&
           presentColumns(db, "Tag", kTagOrderColumns).size() == kTagOrderColumns.size();
}

bool SqliteManager::recordVersion11() {
    foundation::NSErrorPtr error;
    bool ok = sqliteController_->runCommand(std::string(kBeginWrite), &error) &&
              sqliteController_->runCommand(std::string(foundation::QZSQLiteController::kVersionTableCommand),
                                            &error) &&
              sqliteController_->setVersionMajor(1, 1, &error) &&
              sqliteController_->commitTransactionWithError(&error);
    if (!ok) {
        reportDiagnostic(error ? error->description() : std::string());
        // The result is ignored: the failure has already been reported, and if the transaction
        // never began there is nothing to undo.
        sqliteController_->rollbackTransactionWithError(nullptr);
    }
    return ok;
}

std::string SqliteManager::tagQuery() {
    const std::string kCurrent = "SELECT GUID, Name FROM Tag ORDER BY Ord ASC, id ASC;";
    sqlite3* db = sqliteController_->dbHandle();
    // UpdateDatabase refuses to run when available_ is false, so a file open only for reading can
    // still have an old layout; only then are the real columns looked up.
    if (available_ || !db) return kCurrent;
    // An older table may lack the order, or even the id: the rows then come in the order they were made.
    auto present = presentColumns(db, "Tag", {"Ord", "id"});
    // With both columns this gives "Ord ASC, id ASC", with only id "id ASC", and with neither the
    // query falls back to rowid.
    std::string order;
    for (const auto& column : present)
        order += (order.empty() ? "" : ", ") + column + " ASC";
    return "SELECT GUID, Name FROM Tag ORDER BY " + (order.empty() ? std::string("rowid ASC") : order) + ";";
}

// Whatever the layout, the result has 13 columns in fixed positions: 0 to 11 for
// GetMemoFromSqliteSegment and 12, the category GUID, for LoadNotes.
std::string SqliteManager::memoQuery() {
    const std::vector<std::string> kColumns = {
        "GUID",           "Title",      "Summary",   "Location",        "BackgroundColor", "CreateTime",
        "LastModifyTime", "NotifyTime", "UseNotify", "PinnerOnDesktop", "PinnerX",         "PinnerY"};
    sqlite3* db = sqliteController_->dbHandle();
    const bool current = available_ || !db;
    // Columns an older table lacks read as nothing (no pin, no reminder); so do the categories of a file
    // without the category tables.
    std::vector<std::string> present = current ? kColumns : presentColumns(db, "Note", kColumns);
    std::string select = "SELECT ";
    for (std::size_t i = 0; i < kColumns.size(); ++i) {
        bool have = std::find(present.begin(), present.end(), kColumns[i]) != present.end();
        // Placeholders keep the later positions from shifting: 0 from index 8 on (UseNotify and
        // the pin columns), NULL before that. A table without pin columns ends in "N.UseNotify, 0,
        // 0, 0".
        select += (i ? ", " : "") + (have ? "N." + kColumns[i] : std::string(i >= 8 ? "0" : "NULL"));
    }
    // Naming a missing table or column would make the whole statement fail, so the join is used
    // only when each part of it exists.
    const bool categories =
        current || (presentColumns(db, "Note_Tag_Rel", {"NoteGUID", "TagGUID"}).size() == 2 &&
                    presentColumns(db, "Tag", {"GUID"}).size() == 1);
    if (!categories) return select + ", NULL FROM Note AS N";
    // Left joins keep memos that have no category. Taking the GUID from Tag, not from the
    // relation, makes a membership of a deleted category read as NULL.
    return select +
           ", T.GUID FROM Note AS N LEFT JOIN Note_Tag_Rel AS R ON N.GUID=R.NoteGUID LEFT JOIN Tag AS T ON "
           "R.TagGUID=T.GUID";
}

bool SqliteManager::UpdateDatabase() {
    if (!available_ || !sqliteController_->openWithError(nullptr)) return false;
    std::int32_t major = 0, minor = 0;
    const bool hasVersionRow = sqliteController_->getVersionMajor(&major, &minor, nullptr);
    // Rebuilding such a database would only lose its pin and order columns.
    if (!hasVersionRow && looksLikeVersion11()) return recordVersion11();

    foundation::NSErrorPtr error;
    // From here on each way out must commit or roll back, or the transaction would stay open.
    if (!sqliteController_->runCommand(std::string(kBeginWrite), &error)) {
        reportDiagnostic(error ? error->description() : std::string());
        return false;
    }
    // Another program may have upgraded the file while this one waited for the lock.
    if (!CheckDatabaseVersion()) return sqliteController_->commitTransactionWithError(nullptr);
    // The order is fixed: leftovers must go before their names can be reused, the rename frees the
    // names for the new tables, and the old tables may be dropped only once their rows are copied.
    // The chain stops at the first failure.
    bool ok = DropTempTable() && RenameTable() && createTablesForUpgrade() && CopyData() && DropTempTable();
    if (ok) {
        // The version is written last and in the same transaction, so an interrupted upgrade
        // leaves the old tables and the old version, and the next call starts over.
        ok = sqliteController_->setVersionMajor(1, 1, &error) &&
             sqliteController_->commitTransactionWithError(&error);
        if (!ok) reportDiagnostic(error ? error->description() : std::string());
    }
    if (!ok) {
        foundation::NSErrorPtr rollbackError;
        if (!sqliteController_->rollbackTransactionWithError(&rollbackError))
            reportDiagnostic(rollbackError ? rollbackError->description() : std::string());
    }
    return ok;
}

bool SqliteManager::DropTempTable() {
    for (const char* table : kTempTables) {
        if (!IsTableExits(table)) continue;
        foundation::NSErrorPtr error;
        if (!sqliteController_->runCommand("DROP TABLE " + std::string(table), &error)) {
            reportDiagnostic(error ? error->description() : std::string());
            return false;
        }
    }
    return true;
}

// A table the old file lacks is skipped; CopyData skips it as well, and its new counterpart starts
// empty.
bool SqliteManager::RenameTable() {
    for (size_t i = 0; i < 3; ++i) {
        if (!IsTableExits(kTables[i])) continue;
        if (i == 0) reportDiagnostic("Note RENAME");
        foundation::NSErrorPtr error;
        if (!sqliteController_->runCommand(
                "ALTER TABLE " + std::string(kTables[i]) + " RENAME TO " + kTempTables[i] + ";", &error)) {
            reportDiagnostic(error ? error->description() : std::string());
            return false;
        }
    }
    return true;
}

// Unlike BuildTable, a failure here must leave the file alone: the transaction rolls it back.
bool SqliteManager::createTablesForUpgrade() {
    // Taken as a copy, since the list behind tableCommands is shared and must not gain the version
    // command.
    std::vector<std::string> commands = tableCommands();
    commands.push_back(foundation::QZSQLiteController::kVersionTableCommand);
    for (const auto& command : commands) {
        foundation::NSErrorPtr error;
        if (!sqliteController_->runCommand(command, &error)) {
            reportDiagnostic(error ? error->description() : std::string());
            return false;
        }
    }
    return true;
}

bool SqliteManager::repairOldRows() {
    sqlite3* db = sqliteController_->dbHandle();
    auto step = [&](const std::string& sql, const Array& arguments) {
        foundation::NSErrorPtr error;
        if (sqliteController_->runCommand(sql, arguments, &error)) return true;
        reportDiagnostic(error ? error->description() : std::string());
        return false;
    };
    // Row ids are collected before the updates, so that no SELECT is still walking the table while
    // its rows change.
    auto rowsWhere = [&](const std::string& sql) {
        std::vector<std::int64_t> rows;
        foundation::SqliteStatement t(db, sql);
        while (t.nextRow())
            rows.push_back(t.integer(0));
        return rows;
    };
    for (const char* table : {"TempOldNote", "TempOldTag"}) {
        if (!IsTableExits(table)) continue;
        // Updated row by row because each needs a GUID of its own; one UPDATE with a bound value
        // would give them all the same.
        for (std::int64_t row : rowsWhere("SELECT rowid FROM " + std::string(table) + " WHERE GUID IS NULL;"))
            if (!step("UPDATE " + std::string(table) + " SET GUID=? WHERE rowid=?;",
                      Array{platform::NSUUID().lowercaseString(), Value(row)}))
                return false;
    }
    if (IsTableExits("TempOldNote") &&
        !step("UPDATE TempOldNote SET BackgroundColor=? WHERE BackgroundColor IS NULL;",
              Array{kDefaultColor}))
        return false;
    if (IsTableExits("TempOldTag")) {
        // Later rows with a name already taken become "<name> 2", "<name> 3", ...: the first keeps its name.
        std::vector<std::pair<std::int64_t, std::string>> named;
        {
            // NULL names are left out: SQLite lets a UNIQUE column hold many of them, and a
            // std::string cannot be made from a null pointer. The order by rowid decides which
            // duplicate counts as the first.
            foundation::SqliteStatement t(
                db, "SELECT rowid, Name FROM TempOldTag WHERE Name IS NOT NULL ORDER BY rowid;");
            while (t.nextRow())
                named.emplace_back(sqlite3_column_int64(t.get(), 0),
                                   reinterpret_cast<const char*>(sqlite3_column_text(t.get(), 1)));
        }
        // Filled with every name before the renaming starts, so a suffix cannot collide with a
        // later row. For "Work", "Work", "Work 2" the second row skips "Work 2" and becomes "Work
        // 3", and the third keeps its name.
        std::set<std::string> taken;
        for (const auto& [row, name] : named)
            taken.insert(name);
        std::set<std::string> seen;
        for (const auto& [row, name] : named) {
            // seen holds the names passed so far, taken all those in use. The set compares bytes
            // just as the UNIQUE column does, so "work" and "Work" are not duplicates.
            if (seen.insert(name).second) continue;
            std::string renamed;
            // The condition does the work: it builds the next candidate and goes on while that is
            // taken, leaving the free name in renamed.
            for (int n = 2; taken.count(renamed = name + " " + std::to_string(n)); ++n) {
            }
            taken.insert(renamed);
            seen.insert(renamed);
            reportDiagnostic("Category \"" + name + "\" appears again; the copy is named \"" + renamed +
                             "\"");
            if (!step("UPDATE TempOldTag SET Name=? WHERE rowid=?;", Array{renamed, Value(row)}))
                return false;
        }
    }
    return true;
}

// Repairs come first: a single row the new constraints refuse would make its INSERT fail and undo
// the whole upgrade.
bool SqliteManager::CopyData() {
    if (!repairOldRows()) return false;
    sqlite3* db = sqliteController_->dbHandle();
    auto joined = [](const std::vector<std::string>& columns) {
        std::string s;
        for (const auto& c : columns)
            s += "," + c;
        return s;
    };
    std::vector<std::string> copies;
    if (IsTableExits("TempOldNote")) {
        // Pin columns of an old table that already had them are kept.
        const std::string columns =
            "id,GUID,Title,Summary,Location,BackgroundColor,CreateTime,LastModifyTime,"
            "NotifyTime,UseNotify" +
            joined(presentColumns(db, "TempOldNote", kNotePinColumns));
        // The same list on both sides pairs columns by name, whatever their order in the old
        // table. Columns left out take the defaults of the new one, 0 for the pins.
        copies.push_back("INSERT INTO Note (" + columns + ") SELECT " + columns + " FROM TempOldNote;");
    }
    if (IsTableExits("TempOldTag")) {
        // Without an old Ord each category gets 9999, and the copied id, tagQuery's second sort
        // key, settles their order.
        const std::string columns =
            "id,GUID,Name" + joined(presentColumns(db, "TempOldTag", kTagOrderColumns));
        copies.push_back("INSERT INTO Tag (" + columns + ") SELECT " + columns + " FROM TempOldTag;");
    }
    if (IsTableExits("TempOldNote_Tag_Rel"))
        copies.push_back(
            "INSERT INTO Note_Tag_Rel (id, NoteGUID, TagGUID) SELECT id, NoteGUID, TagGUID FROM "
            "TempOldNote_Tag_Rel;");
    for (const auto& copy : copies) {
        foundation::NSErrorPtr error;
        if (!sqliteController_->runCommand(copy, &error)) {
            reportDiagnostic(error ? error->description() : std::string());
            return false;
        }
    }
    return true;
}

}  // namespace memostore
