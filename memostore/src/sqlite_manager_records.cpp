// SqliteManager: reading memos and categories, writing them, memberships and the built-in categories.
#include <sqlite3.h>

#include <unordered_map>

#include "foundation/sqlite_statement.h"
#include "memostore/sqlite_manager.h"
#include "platform/diagnostics.h"

namespace memostore {

using platform::Array;
using platform::NSUUID;
using platform::reportDiagnostic;
using platform::Value;

namespace {

Value text(const std::optional<std::string>& s) {
    return s ? Value(*s) : Value();
}
Value flag(bool b) {
    return Value(b ? 1 : 0);
}
// The SQL here matches GUIDs as text, and SQLite compares text case-sensitively by default, so
// rows must be written and looked up in the same lowercase form.
Value guidText(const NSUUID& guid) {
    return Value(guid.lowercaseString());
}

// Casting a NaN or an out-of-range double to an integer is undefined in C++, so those cases are
// settled first: NaN gives 0 and values near the ends saturate. Otherwise the fraction is dropped
// toward zero, 12.9 to 12 and -12.9 to -12.
std::int64_t truncatedCoordinate(double v) {
    if (!(v == v)) return 0;
    if (v >= 9.2e18) return INT64_MAX;
    if (v <= -9.2e18) return INT64_MIN;
    return static_cast<std::int64_t>(v);
}

std::optional<NSUUID> guidFromColumn(sqlite3_stmt* statement, int column) {
    auto s = foundation::QZSQLiteController::stringFromStatement(statement, column);
    return s ? NSUUID::fromString(*s) : std::nullopt;
}

}  // namespace

// Works on a writable store and on a read-only one. An empty result can mean no rows or a file
// that did not open.
std::vector<TagPtr> SqliteManager::LoadTags() {
    std::vector<TagPtr> tags;
    if (!(available_ || readOnly_) || !openCurrentFile()) return tags;
    foundation::SqliteStatement q(sqliteController_->dbHandle(), tagQuery());
    bool skipped = false;
    while (q.nextRow()) {
        auto guid = guidFromColumn(q.get(), 0);
        if (!guid) {
            skipped = true;
            continue;
        }
        tags.push_back(
            std::make_shared<Tag>(*guid, foundation::QZSQLiteController::stringFromStatement(q.get(), 1)));
    }
    if (skipped) reportDiagnostic("Categories whose GUID is not a UUID were left out");
    return tags;
}

// Column numbers are positions in the SELECT built by memoQuery, 0 for GUID up to 11 for PinnerY,
// so the two must change together. A null result tells LoadNotes to skip the row.
MemoPtr SqliteManager::GetMemoFromSqliteSegment(sqlite3_stmt* s) {
    auto guid = guidFromColumn(s, 0);
    if (!guid) return nullptr;
    // A NULL time reads as 0 ticks, so the date is never absent: it becomes 62135596800 seconds
    // before 1970.
    auto date = [s](int column) { return std::optional(ticksToDate(sqlite3_column_int64(s, column))); };
    auto yes = [s](int column) { return sqlite3_column_int64(s, column) == 1; };
    MemoPoint pinner{static_cast<double>(sqlite3_column_int64(s, 10)),
                     static_cast<double>(sqlite3_column_int64(s, 11))};
    // The three dates go in the reverse of their column order: NotifyTime (7), LastModifyTime (6),
    // CreateTime (5). A swap would still compile.
    return std::make_shared<Memo>(
        *guid, foundation::QZSQLiteController::stringFromStatement(s, 1),
        foundation::QZSQLiteController::stringFromStatement(s, 2),
        foundation::QZSQLiteController::stringFromStatement(s, 3), yes(8), date(7), date(6), date(5),
        hexToColor(foundation::QZSQLiteController::stringFromStatement(s, 4)), yes(9), pinner);
}

// Each memo gets the very Tag objects passed in, so the categories have to be loaded first. A
// membership whose category is not in that list is dropped without a report.
std::vector<MemoPtr> SqliteManager::LoadNotes(const std::vector<TagPtr>& tags) {
    std::vector<MemoPtr> memos;
    if (!(available_ || readOnly_) || !openCurrentFile()) return memos;
    foundation::SqliteStatement q(sqliteController_->dbHandle(), memoQuery());
    // A memo in k categories comes as k rows; the maps find the memo already read and the category object.
    std::unordered_map<NSUUID, MemoPtr> byGuid;
    std::unordered_map<NSUUID, TagPtr> tagByGuid;
    for (const auto& tag : tags)
        if (tag) tagByGuid.emplace(tag->GUID(), tag);
    bool skipped = false;
    while (q.nextRow()) {
        MemoPtr memo = GetMemoFromSqliteSegment(q.get());
        if (!memo) {
            skipped = true;
            continue;
        }
        // emplace leaves an existing entry alone. A memo in categories A and B gives two rows: the
        // first adds the memo with A, the second builds another Memo that is thrown away, and B
        // goes to the first object.
        auto [it, added] = byGuid.emplace(memo->GUID(), memo);
        if (added)
            memos.push_back(memo);
        else
            memo = it->second;
        auto tagText = foundation::QZSQLiteController::stringFromStatement(q.get(), 12);
        if (!tagText || tagText->empty()) continue;
        auto tagGuid = NSUUID::fromString(*tagText);
        if (!tagGuid) continue;
        auto tag = tagByGuid.find(*tagGuid);
        if (tag == tagByGuid.end()) continue;
        auto list = memo->Tags();
        list.push_back(tag->second);
        memo->setTags(std::move(list));
    }
    if (skipped) reportDiagnostic("Memos whose GUID is not a UUID were left out");
    return memos;
}

// Writes the Note row only; memberships go through addTagToNote. The GUID column is not unique, so
// adding a memo twice would make two rows.
bool SqliteManager::addNote(const Memo& memo) {
    const MemoPoint pinner = memo.PinnerPoint();
    return run(
        "Add Note Failed",
        "INSERT INTO Note (GUID, Title, Summary, Location, BackgroundColor, CreateTime, LastModifyTime, "
        "NotifyTime, UseNotify, PinnerOnDesktop, PinnerX, PinnerY) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
        "?);",
        Array{guidText(memo.GUID()), text(memo.Title()), text(memo.Summary()), text(memo.Location()),
              colorToHex(memo.BackgroundColor()), Value(dateToTicks(memo.CreateTime())),
              Value(dateToTicks(memo.LastModifyTime())), Value(dateToTicks(memo.NotifyTime())),
              flag(memo.UseNotify()), flag(memo.IsPinnerOnDesktop()), Value(truncatedCoordinate(pinner.x)),
              Value(truncatedCoordinate(pinner.y))});
}

// Ord is left to its default of 9999, which sorts a new category behind those with lower
// positions. Name is unique in the table, so a name already in use makes the insert fail.
bool SqliteManager::addTag(const Tag& tag) {
    return run("Add Tag Failed", "INSERT INTO Tag (GUID, Name) VALUES (?, ?);",
               Array{guidText(tag.GUID()), text(tag.Title())});
}

bool SqliteManager::removeNote(const Memo& memo) {
    return run("remove Note Failed", "DELETE FROM Note WHERE GUID = ?;", Array{guidText(memo.GUID())});
}

// Memberships go too, so no relation row keeps pointing at the deleted category. The result says
// only that the store was writable.
bool SqliteManager::removeTag(const Tag& tag) {
    if (!available_) return false;
    const Array guid{guidText(tag.GUID())};
    run("remove Note Failed", "DELETE FROM Tag WHERE GUID = ?;", guid);
    run("remove Note Failed", "DELETE FROM Note_Tag_Rel WHERE TagGUID = ?;", guid);
    return true;
}

bool SqliteManager::updateNote(Memo& memo) {
    // The stamp must come before the argument list, which reads it back from the memo. The memo
    // keeps the new time even when the write fails.
    memo.setLastModifyTime(platform::Date::now());
    const MemoPoint pinner = memo.PinnerPoint();
    return run(
        "Update tag Failed",
        "UPDATE Note SET Title = ?, Summary = ?, Location = ?, BackgroundColor = ?, LastModifyTime = ?, "
        "NotifyTime = ?, UseNotify = ?, PinnerOnDesktop = ?, PinnerX = ?, PinnerY = ? WHERE GUID = ?;",
        Array{text(memo.Title()), text(memo.Summary()), text(memo.Location()),
              colorToHex(memo.BackgroundColor()), Value(dateToTicks(memo.LastModifyTime())),
              Value(dateToTicks(memo.NotifyTime())), flag(memo.UseNotify()), flag(memo.IsPinnerOnDesktop()),
              Value(truncatedCoordinate(pinner.x)), Value(truncatedCoordinate(pinner.y)),
              guidText(memo.GUID())});
}

bool SqliteManager::updateTag(const Tag& tag) {
    return run("Update tag Failed", "UPDATE Tag SET Name = ? WHERE GUID = ?;",
               Array{text(tag.Title()), guidText(tag.GUID())});
}

void SqliteManager::setPositionWithTag(const Tag& tag, std::int64_t position) {
    run("Add Note Failed", "UPDATE Tag SET Ord = ? WHERE GUID = ?;",
        Array{Value(position), guidText(tag.GUID())});
}

// The position is the index in the vector. A null entry still uses up its number: A, null, B gives
// 0 and 2, which keeps the order.
bool SqliteManager::updateTagPosition(const std::vector<TagPtr>& tags) {
    if (!available_) return false;
    for (size_t i = 0; i < tags.size(); ++i)
        if (tags[i]) setPositionWithTag(*tags[i], static_cast<std::int64_t>(i));
    return true;
}

bool SqliteManager::isTagExist(const Tag& tag) {
    return count("SELECT COUNT(*) FROM Tag WHERE GUID = ?;", Array{guidText(tag.GUID())}) > 0;
}

// The memo object is changed first and the rows after, and it is not put back if an insert fails.
// True means the store was writable, not that each row arrived.
bool SqliteManager::addTagToNote(Memo& memo, const std::vector<TagPtr>& tags) {
    if (!available_) return false;
    auto list = memo.Tags();
    for (const auto& tag : tags)
        if (tag && !isContainObject(list, *tag)) list.push_back(tag);
    memo.setTags(std::move(list));

    const Value memoGuid = guidText(memo.GUID());
    BeginTransaction();
    for (const auto& tag : tags) {
        if (!tag) continue;
        const Value tagGuid = guidText(tag->GUID());
        // Note_Tag_Rel has no unique constraint, so this count is what prevents a second row for
        // the same pair, which LoadNotes would turn into a repeated category.
        if (count("SELECT COUNT(*) FROM Note_Tag_Rel WHERE TagGUID = ? AND NoteGUID = ?;",
                  Array{tagGuid, memoGuid}) <= 0)
            run("Add Note Tag Failed", "INSERT INTO Note_Tag_Rel (NoteGUID, TagGUID) VALUES (?, ?);",
                Array{memoGuid, tagGuid});
    }
    EndTransaction();
    return true;
}

bool SqliteManager::removeTagFromNote(Memo& memo, const std::vector<TagPtr>& tags) {
    if (!available_) return false;
    auto list = memo.Tags();
    for (const auto& tag : tags) {
        if (!tag) continue;
        // Null entries in the memo's own list stay where they are.
        std::erase_if(list, [&](const TagPtr& t) { return t && t->isEqual(tag.get()); });
    }
    memo.setTags(std::move(list));

    const Value memoGuid = guidText(memo.GUID());
    BeginTransaction();
    for (const auto& tag : tags)
        if (tag)
            run("Remove Note Tag Failed", "DELETE FROM Note_Tag_Rel WHERE NoteGUID = ? AND TagGUID = ?;",
                Array{memoGuid, guidText(tag->GUID())});
    EndTransaction();
    return true;
}

// Built-in categories are looked up by GUID, so a renamed one counts as present and keeps its
// name. Positions are set again on each call, replacing those updateTagPosition gave them.
void SqliteManager::CheckDefault() {
    if (!available_) return;
    const std::pair<NSUUID, const char*> builtIn[] = {{archiveUUID(), "Archive"},
                                                      {calendarUUID(), "Calendar"},
                                                      {emailUUID(), "Email"},
                                                      {appUUID(), "Application"}};
    // Matched to builtIn by index. Negative positions sort before the 0, 1, 2 of updateTagPosition
    // and the default 9999, giving Archive, Calendar, Email, Application.
    const std::int64_t order[] = {-999, -5, -4, -1};
    // One commit for the whole check rather than one per statement.
    BeginTransaction();
    for (size_t i = 0; i < 4; ++i) {
        Tag tag(builtIn[i].first, std::string(builtIn[i].second));
        if (!isTagExist(tag)) addTag(tag);
        setPositionWithTag(tag, order[i]);
    }
    EndTransaction();
}

}  // namespace memostore
