// QZSQLiteController: naming the files, opening, closing, removing and creating the database.
#include "foundation/qz_sqlite_controller.h"

#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>

#include "qz_sqlite_controller_slot.h"

namespace foundation {

namespace fs = std::filesystem;

namespace {

const char* extensionFor(QZSQLiteController::Variant variant) {
    return variant == QZSQLiteController::Variant::MemoStore ? ".sqlite" : ".db";
}

std::string joined(const std::string& folder, const std::string& file) {
    return (fs::path(folder) / file).string();
}

}  // namespace

QZSQLiteController::QZSQLiteController(std::string dbPath, std::string plistPath, Variant variant)
    : dbPath_(std::move(dbPath)), plistPath_(std::move(plistPath)), variant_(variant) {}

std::unique_ptr<QZSQLiteController> QZSQLiteController::initWithFileName(const std::string& fileName,
                                                                         const std::string& path,
                                                                         NSErrorPtr* error, Variant variant) {
    ControllerErrorSlot scope(error);
    if (fileName.empty() || path.empty()) {
        scope.fail(kClassName, kErrorCodeParameterInvalidity, __LINE__, kReasonParameterInvalidity);
        return nullptr;
    }
    std::string db = joined(path, fileName + extensionFor(variant));
    std::string plist = variant == Variant::Application ? joined(path, fileName + ".plist") : std::string();
    return std::unique_ptr<QZSQLiteController>(new QZSQLiteController(db, plist, variant));
}

std::unique_ptr<QZSQLiteController> QZSQLiteController::initWithFullFilePath(const std::string& fullFilePath,
                                                                             NSErrorPtr* error) {
    ControllerErrorSlot scope(error);
    if (fullFilePath.empty()) {
        scope.fail(kClassName, kErrorCodeParameterInvalidity, __LINE__, kReasonParameterInvalidity);
        return nullptr;
    }
    return std::unique_ptr<QZSQLiteController>(new QZSQLiteController(fullFilePath, {}, Variant::MemoStore));
}

bool QZSQLiteController::isExistFileName(const std::string& fileName, const std::string& path,
                                         Variant variant) {
    if (fileName.empty() || path.empty()) return false;
    std::error_code ec;
    return fs::exists(joined(path, fileName + extensionFor(variant)), ec);
}

QZSQLiteController::~QZSQLiteController() {
    closeWithError(nullptr);
}

bool QZSQLiteController::isExist() const {
    std::error_code ec;
    return fs::exists(dbPath_, ec);
}

bool QZSQLiteController::openWithError(NSErrorPtr* error) {
    if (handle_.load()) return true;
    ControllerErrorSlot scope(error);
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(dbPath_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) {
        // Another connection's lock is waited for, not reported at once as a failure.
        sqlite3_busy_timeout(db, kBusyTimeoutMilliseconds);
        handle_.store(db);
        return true;
    }
    if (db) {
        scope.fail(className(), rc, __LINE__, sqlite3_errmsg(db));
        sqlite3_close(db);
    } else {
        scope.fail(className(), rc, __LINE__,
                   "SQLite is unable to allocate memory to hold the sqlite3 object");
    }
    return false;
}

bool QZSQLiteController::closeWithError(NSErrorPtr* error) {
    sqlite3* db = handle_.load();
    if (!db) return true;
    ControllerErrorSlot scope(error);
    int rc = sqlite3_close(db);
    if (rc != SQLITE_OK) {
        scope.fail(className(), rc, __LINE__, sqlite3_errmsg(db));
        return false;
    }
    handle_.store(nullptr);
    return true;
}

bool QZSQLiteController::removeWithError(NSErrorPtr* error) {
    ControllerErrorSlot scope(error);
    if (closeWithError(scope.slot())) {
        if (::unlink(dbPath_.c_str()) != 0) {
            scope.fail(className(), kErrorCodeOperationFailed, __LINE__, kReasonOperationFailed);
        } else if (variant_ == Variant::Application && ::unlink(plistPath_.c_str()) != 0) {
            scope.fail(className(), kErrorCodeOperationFailed, __LINE__, kReasonOperationFailed);
        }
    }
    return scope.ok();
}

bool QZSQLiteController::createWithCommands(const std::vector<std::string>& commands, NSErrorPtr* error) {
    ControllerErrorSlot scope(error);
    bool failed = !openWithError(scope.slot());
    for (size_t i = 0; !failed && i < commands.size(); ++i)
        failed = !runCommand(commands[i], scope.slot());
    // The Version table follows only when every statement of this call succeeded, whatever the caller's
    // slot held on entry.
    if (!failed) failed = !runCommand(std::string(kVersionTableCommand), scope.slot());
    if (failed) removeWithError(scope.slot());
    return scope.ok();
}

}  // namespace foundation
