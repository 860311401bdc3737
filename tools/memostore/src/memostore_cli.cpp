// The memostore command's subcommands over MemoDataManager.
#include "memostore_cli.h"

#include <ctime>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>

#include "memostore/memo_data_manager.h"
#include "memostore/memo_page_files.h"
#include "memostore/sqlite_manager.h"
#include "toolcli/command_line.h"

namespace memostore_cli {

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

constexpr const char* kUsage =
    "usage: memostore <command> [arguments]\n"
    "  init                                   create or open the store under $HOME\n"
    "  add [--title T] [--summary S] [--location L] [--category NAME]... IMAGE...\n"
    "                                         a new memo whose pages are the images, in order\n"
    "  list                                   memos as JSON lines\n"
    "  categories                             categories as JSON lines, in store order\n"
    "  archive GUID                           file the memo under Archive\n"
    "  remove GUID                            remove the memo (its page images stay)\n"
    "  backup [FILE]                          copy the database to FILE, a new file (by default\n"
    "                                         NoteDefault_Backup_<time>.sqlite beside the database)\n"
    "  restore [FILE]                         put FILE (by default the newest of those backups, else\n"
    "                                         the backup of the last start) in place of the database\n";

struct Failure {
    int code;
    std::string message;
};

// Thrown when reading the command line ends the run: after --help, or once a usage error is said.
struct CommandLineEnded {
    int status;
};

// Reads a subcommand's arguments with its options declared on `line`; answers the other arguments.
std::vector<std::string> readArguments(toolcli::CommandLine& line, const std::vector<std::string>& args,
                                       std::ostream& out, std::ostream& err) {
    if (auto status = line.parse(args, out, err)) throw CommandLineEnded{*status};
    return line.arguments();
}

std::string isoDate(const std::optional<platform::Date>& date) {
    if (!date) return {};
    std::time_t t = static_cast<std::time_t>(date->secondsSince1970);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return text;
}

json memoJson(const memostore::Memo& memo) {
    json categories = json::array();
    for (const auto& tag : memo.Tags())
        categories.push_back(tag->Title() ? json(*tag->Title()) : json(nullptr));
    json pages = json::array();
    for (std::int64_t i = 0; fs::exists(memo.getImagePathWithIndex(i)); ++i)
        pages.push_back(memo.getImagePathWithIndex(i));
    auto text = [](const std::optional<std::string>& s) { return s ? json(*s) : json(nullptr); };
    json j = {{"guid", memo.GUID().lowercaseString()},
              {"title", text(memo.Title())},
              {"summary", text(memo.Summary())},
              {"location", text(memo.Location())},
              {"created", isoDate(memo.CreateTime())},
              {"modified", isoDate(memo.LastModifyTime())},
              {"color", memostore::SqliteManager::colorToHex(memo.BackgroundColor())},
              {"categories", categories},
              {"archived", memo.isArchive()},
              {"pages", pages}};
    if (memo.UseNotify()) j["notify"] = isoDate(memo.NotifyTime());
    if (memo.IsPinnerOnDesktop()) j["pinned"] = {memo.PinnerPoint().x, memo.PinnerPoint().y};
    return j;
}

class Session {
  public:
    Session() {
        if (!manager_.isStoreAvailable())
            throw Failure{
                1, "the memo store at " + memostore::SqliteManager::getDatabasePath() + " cannot be used"};
    }
    memostore::MemoDataManager& manager() { return manager_; }

    memostore::MemoPtr memo(const std::string& guidText) {
        auto guid = platform::NSUUID::fromString(guidText);
        if (!guid) throw Failure{2, "not a GUID: " + guidText};
        auto memo = memostore::SqliteManager::FindMemo(*guid, manager_.getMemos());
        if (!memo) throw Failure{1, "no memo " + guidText};
        return memo;
    }

  private:
    memostore::MemoDataManager manager_;
};

void add(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    auto memo = std::make_shared<memostore::Memo>();
    std::vector<std::string> categories;
    toolcli::CommandLine line("memostore", kUsage);
    line.option("--title", [&](const std::string& v) { memo->setTitle(v); })
        .option("--summary", [&](const std::string& v) { memo->setSummary(v); })
        .option("--location", [&](const std::string& v) { memo->setLocation(v); })
        .option("--category", &categories);
    const std::vector<std::string> images = readArguments(line, args, out, err);
    if (images.empty()) throw Failure{2, "add needs at least one image"};
    for (const auto& image : images)
        if (!fs::is_regular_file(image)) throw Failure{1, "no image file " + image};

    Session session;
    std::vector<memostore::TagPtr> tags;
    for (const auto& name : categories) {
        memostore::TagPtr found;
        for (const auto& tag : session.manager().getTags())
            if (tag->Title() == name) found = tag;
        if (!found) throw Failure{1, "no category " + name};
        tags.push_back(found);
    }
    session.manager().getMemos();

    // The copies get their final names only once the memo is stored; otherwise they go with `pages`.
    memostore::MemoPageFiles pages(*memo);
    for (size_t i = 0; i < images.size(); ++i) {
        std::string why;
        if (!pages.addPageFromFile(static_cast<std::int64_t>(i), images[i], &why))
            throw Failure{1, "cannot copy " + images[i] + ": " + why};
    }
    if (!tags.empty()) session.manager().addTagToMemo(memo, tags);
    if (!session.manager().addMemo(memo)) throw Failure{1, "the memo was not stored"};
    if (!pages.commit())
        throw Failure{1, "the memo was stored, but its pages are put in place by a start at least " +
                             std::to_string(memostore::SqliteManager::kStalePageCopySeconds) + " s from now"};
    out << memoJson(*memo).dump() << "\n";
}

std::string absolute(const std::string& file) {
    std::error_code ec;
    fs::path p = fs::absolute(file, ec);
    return ec ? file : p.lexically_normal().string();
}

// Backups of its own that no start overwrites.
void backup(const std::vector<std::string>& rest, std::ostream& out) {
    if (rest.size() > 1) throw Failure{2, "backup takes at most one file"};
    { Session session; }  // makes the store when there is none yet
    std::string why;
    std::string file = rest.empty() ? memostore::SqliteManager::newBackupPath() : absolute(rest[0]);
    // A name of the same millisecond as another program's backup: the next millisecond's name.
    for (int attempt = 0; !memostore::SqliteManager::writeBackup(file, &why); ++attempt) {
        if (!rest.empty() || attempt == 3) throw Failure{1, "the backup failed: " + why};
        file = memostore::SqliteManager::newBackupPath();
    }
    out << json{{"backup", file}}.dump() << "\n";
}

void restore(const std::vector<std::string>& rest, std::ostream& out) {
    if (rest.size() > 1) throw Failure{2, "restore takes at most one file"};
    std::string file = rest.empty() ? memostore::SqliteManager::newestBackupPath() : absolute(rest[0]);
    if (file.empty() && fs::exists(memostore::SqliteManager::getBackupPath()))
        file = memostore::SqliteManager::getBackupPath();
    if (file.empty()) throw Failure{1, "there is no backup to restore"};
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) throw Failure{1, "no backup file " + file};
    if (fs::equivalent(file, memostore::SqliteManager::getDatabasePath(), ec))
        throw Failure{1, file + " is the database itself"};
    std::string why;
    if (!memostore::SqliteManager::restoreBackup(file, &why)) throw Failure{1, "the restore failed: " + why};
    Session session;
    out << json{{"database", memostore::SqliteManager::getDatabasePath()}, {"restoredFrom", file}}.dump()
        << "\n";
}

void runCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    toolcli::CommandLine top("memostore", kUsage);
    top.stopAtArgument();
    if (auto status = top.parse(args, out, err)) throw CommandLineEnded{*status};
    if (top.remaining().empty()) throw Failure{2, ""};
    const std::string command = top.remaining()[0];
    const std::vector<std::string> given(top.remaining().begin() + 1, top.remaining().end());
    // Every subcommand but add takes arguments alone; --help and unknown options are read the same way.
    toolcli::CommandLine line("memostore", kUsage);
    const std::vector<std::string> rest = command == "add" ? given : readArguments(line, given, out, err);
    auto expectArgs = [&](size_t n) {
        if (rest.size() != n) throw Failure{2, command + " takes " + std::to_string(n) + " argument(s)"};
    };
    if (command == "init") {
        expectArgs(0);
        Session session;
        json j = {{"database", memostore::SqliteManager::getDatabasePath()},
                  {"images", memostore::SqliteManager::getMemoImageFolder()}};
        if (fs::exists(memostore::SqliteManager::getBackupPath()))
            j["backup"] = memostore::SqliteManager::getBackupPath();
        out << j.dump() << "\n";
    } else if (command == "add") {
        add(rest, out, err);
    } else if (command == "list") {
        expectArgs(0);
        Session session;
        for (const auto& memo : session.manager().getMemos())
            out << memoJson(*memo).dump() << "\n";
    } else if (command == "categories") {
        expectArgs(0);
        Session session;
        for (const auto& tag : session.manager().getTags()) {
            json j = {{"guid", tag->GUID().lowercaseString()},
                      {"name", tag->Title() ? json(*tag->Title()) : json(nullptr)}};
            out << j.dump() << "\n";
        }
    } else if (command == "archive") {
        expectArgs(1);
        Session session;
        auto memo = session.memo(rest[0]);
        auto archive = session.manager().getArchiveTag();
        if (!archive) throw Failure{1, "the store has no Archive category"};
        session.manager().addTagToMemo(memo, {archive});
        if (!session.manager().updateMemo(memo)) throw Failure{1, "the memo was not updated"};
        out << memoJson(*memo).dump() << "\n";
    } else if (command == "remove") {
        expectArgs(1);
        // The data manager answers YES whatever the database says; the store itself tells a refused delete.
        memostore::SqliteManager store;
        if (!store.isAvailable())
            throw Failure{
                1, "the memo store at " + memostore::SqliteManager::getDatabasePath() + " cannot be used"};
        auto guid = platform::NSUUID::fromString(rest[0]);
        if (!guid) throw Failure{2, "not a GUID: " + rest[0]};
        auto memo = memostore::SqliteManager::FindMemo(*guid, store.LoadNotes(store.LoadTags()));
        if (!memo) throw Failure{1, "no memo " + rest[0]};
        if (!store.removeNote(*memo)) throw Failure{1, "the memo " + rest[0] + " was not removed"};
    } else if (command == "backup") {
        backup(rest, out);
    } else if (command == "restore") {
        restore(rest, out);
    } else {
        throw Failure{2, "unknown command " + command};
    }
}

}  // namespace

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    try {
        runCommand(args, out, err);
        return 0;
    } catch (const CommandLineEnded& e) {
        return e.status;
    } catch (const Failure& f) {
        if (f.code == 2 && f.message.empty())
            err << kUsage;
        else if (f.code == 2)
            err << toolcli::usageLine("memostore", f.message) << "\n";
        else
            err << "memostore: " << f.message << "\n";
        return f.code;
    }
}

}  // namespace memostore_cli
