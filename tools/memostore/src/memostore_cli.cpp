// The memostore command's subcommands over MemoDataManager.
#include "memostore_cli.h"

#include <ctime>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>

#include "memostore/memo_data_manager.h"
#include "memostore/sqlite_manager.h"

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
    "  backup                                 copy the database to its backup file\n"
    "  restore                                put the backup back over the database\n";

struct Failure {
    int code;
    std::string message;
};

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

void add(const std::vector<std::string>& args, std::ostream& out) {
    auto memo = std::make_shared<memostore::Memo>();
    std::vector<std::string> categories, images;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--title" || a == "--summary" || a == "--location" || a == "--category") {
            if (i + 1 >= args.size()) throw Failure{2, a + " needs a value"};
            const std::string& v = args[++i];
            if (a == "--title") memo->setTitle(v);
            if (a == "--summary") memo->setSummary(v);
            if (a == "--location") memo->setLocation(v);
            if (a == "--category") categories.push_back(v);
        } else if (a.rfind("--", 0) == 0) {
            throw Failure{2, "unknown option " + a};
        } else {
            images.push_back(a);
        }
    }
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

    std::error_code ec;
    fs::create_directories(memostore::SqliteManager::getMemoImageFolder(), ec);
    for (size_t i = 0; i < images.size(); ++i) {
        fs::copy_file(images[i], memo->getImagePathWithIndex(static_cast<std::int64_t>(i)),
                      fs::copy_options::overwrite_existing, ec);
        if (ec) {
            for (size_t j = 0; j < i; ++j)
                fs::remove(memo->getImagePathWithIndex(static_cast<std::int64_t>(j)), ec);
            throw Failure{1, "cannot copy " + images[i] + ": " + ec.message()};
        }
    }
    if (!tags.empty()) session.manager().addTagToMemo(memo, tags);
    if (!session.manager().addMemo(memo)) throw Failure{1, "the memo was not stored"};
    out << memoJson(*memo).dump() << "\n";
}

void runCommand(const std::vector<std::string>& args, std::ostream& out) {
    if (args.empty()) throw Failure{2, ""};
    const std::string& command = args[0];
    const std::vector<std::string> rest(args.begin() + 1, args.end());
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
        add(rest, out);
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
        Session session;
        session.manager().removeMemo(session.memo(rest[0]));
    } else if (command == "backup") {
        expectArgs(0);
        { Session session; }  // makes the store when there is none yet
        if (!memostore::SqliteManager::copyDatabaseToBackup()) throw Failure{1, "the backup failed"};
        out << json{{"backup", memostore::SqliteManager::getBackupPath()}}.dump() << "\n";
    } else if (command == "restore") {
        expectArgs(0);
        if (!fs::exists(memostore::SqliteManager::getBackupPath()))
            throw Failure{1, "there is no backup to restore"};
        if (!memostore::SqliteManager::restoreDatabaseFromBackup()) throw Failure{1, "the restore failed"};
        Session session;
        out << json{{"database", memostore::SqliteManager::getDatabasePath()}}.dump() << "\n";
    } else {
        throw Failure{2, "unknown command " + command};
    }
}

}  // namespace

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    try {
        runCommand(args, out);
        return 0;
    } catch (const Failure& f) {
        if (!f.message.empty()) err << "memostore: " << f.message << "\n";
        if (f.code == 2) err << kUsage;
        return f.code;
    }
}

}  // namespace memostore_cli
