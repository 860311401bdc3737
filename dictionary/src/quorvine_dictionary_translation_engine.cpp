// The own dictionary database and engine type 6. Each source language has its table and source column,
// each target language its column; the word is bound as a parameter and compared without letter case.
#include "dictionary/quorvine_dictionary_translation_engine.h"

#include <cstdio>
#include <map>

#include "foundation/sqlite_statement.h"
#include "platform/bundle.h"
#include "platform/main_loop.h"
#include "platform/once.h"

namespace dictionary {

namespace {

// Looks words up in a SQLite dictionary file that ships with the application's resources.
// initWithError opens and checks the file, sharedInstance keeps one controller for the whole
// process, and the static lookup methods go through it. The engine class only forwards to those
// static methods, and its dictionary and translation lookups run the same query. Queries on one
// controller take turns behind queryMu_.
void reportQuorvineError(NSErrorPtr* error, unsigned long line, const std::string& message,
                         bool onlyWhenEmpty) {
    foundation::NSErrorCustom::makeError(
        error, QuorvineDictionaryDataController::kClassName, foundation::kErrorCodeParameterInvalidity, line,
        platform::Value(message), onlyWhenEmpty, false, "%s", foundation::kReasonParameterInvalidity);
}

struct SourceTable {
    const char* table;
    const char* column;
};

}  // namespace

// A null result means the file is missing or cannot be opened. A wrong version is only reported:
// the controller is still returned, so a filled error does not by itself mean failure.
std::unique_ptr<QuorvineDictionaryDataController> QuorvineDictionaryDataController::initWithError(
    NSErrorPtr* error) {
    std::string folder = platform::resourceDirectory();
    std::string name = kFileName;
    std::unique_ptr<QuorvineDictionaryDataController> controller(new QuorvineDictionaryDataController(
        folder + "/" + name + ".db", folder + "/" + name + ".plist", Variant::Application));
    // The empty folder is tested as well, because the path built from it would point at the file
    // system root.
    if (folder.empty() || !controller->isExist()) {
        reportQuorvineError(error, __LINE__, "dbFile:" + name + " not exist", false);
        return nullptr;
    }
    if (!controller->openWithError(error)) {
        // The last argument is true because openWithError was given the same error slot and may
        // already have put a more exact error there.
        reportQuorvineError(error, __LINE__, "dbFile:" + name + " open failed.", true);
        return nullptr;
    }
    // The version is read only when the caller wants errors; with a null slot a database of any
    // version is accepted silently.
    if (error) {
        std::int32_t major = 0, minor = 0;
        // Remembered to see whether getVersionMajor changed the slot. If it did not, the version
        // message is passed with onlyWhenEmpty set; if it did, the message is passed without it.
        NSErrorPtr before = *error;
        if (!controller->getVersionMajor(&major, &minor, error)) {
            reportQuorvineError(error, __LINE__, "getVersionMajor failed.", true);
        } else if (major != 1 || minor != 0) {
            reportQuorvineError(error, __LINE__,
                                "wrong db version(" + std::to_string(major) + ", " + std::to_string(minor) +
                                    "), should be (1, 0)",
                                *error == before);
        }
    }
    return controller;
}

QuorvineDictionaryDataController::~QuorvineDictionaryDataController() {
    // A destructor has nobody to report to, so the close gets no error slot.
    closeWithError(nullptr);
}

// Equal languages return the string itself without a query, also when both are absent. The error
// slot is not used: an unknown language, a statement that cannot be prepared and a word that is
// not found all give nothing.
OptString QuorvineDictionaryDataController::translateWithString(const OptString& string,
                                                                const OptString& from, const OptString& to,
                                                                NSErrorPtr*) {
    if (!string) return std::nullopt;
    if (from == to) return string;
    // Chinese sources are listed with their orientation suffix, targets without it, so a bare
    // "MLS_ChineseSimplified" works as a target but not as a source. From "MLS_English" to
    // "MLS_ChineseSimplified" the query selects CHS from tbTransEng where English equals the word.
    // SQLite's NOCASE folds ASCII letters only.
    static const std::map<std::string, SourceTable> kSources = {
        {"MLS_ChineseTraditional(Landscape)", {"tbTransCHT", "CHT"}},
        {"MLS_ChineseTraditional(Portrait)", {"tbTransCHT", "CHT"}},
        {"MLS_ChineseSimplified(Landscape)", {"tbTransCHS", "CHS"}},
        {"MLS_ChineseSimplified(Portrait)", {"tbTransCHS", "CHS"}},
        {"MLS_English", {"tbTransEng", "English"}},
    };
    static const std::map<std::string, const char*> kTargets = {
        {"MLS_ChineseTraditional", "CHT"}, {"MLS_ChineseSimplified", "CHS"}, {"MLS_English", "English"}};
    if (!from || !to) return std::nullopt;
    auto source = kSources.find(*from);
    auto target = kTargets.find(*to);
    if (source == kSources.end() || target == kTargets.end()) return std::nullopt;
    // Table and column names come from the tables above, never from the caller.
    std::string sql = std::string("SELECT ") + target->second + " FROM " + source->second.table + " WHERE " +
                      source->second.column + " = ? COLLATE NOCASE";
    // Declared before the statement, so the statement is destroyed first, while the lock is still
    // held.
    std::lock_guard lock(queryMu_);
    foundation::SqliteStatement statement(dbHandle(), sql);
    if (!statement.prepared()) return std::nullopt;
    statement.bind(1, *string);
    OptString result;
    // With several matches the last row that has text wins; a row without text does not clear an
    // earlier result.
    while (statement.nextRow())
        if (OptString text = statement.text(0)) result = text;
    return result;
}

// Created once, at the first call, and never deleted. If creation fails, the null pointer is kept
// and no later call tries again.
QuorvineDictionaryDataController* QuorvineDictionaryDataController::sharedInstance() {
    static QuorvineDictionaryDataController* instance = [] {
        QuorvineDictionaryDataController* made = nullptr;
        // The block writes to a local variable by reference, which holds only because the call
        // waits until the block has run.
        platform::MainLoop::main().postAndWait([&] { made = initWithError(nullptr).release(); });
        return made;
    }();
    return instance;
}

OptString QuorvineDictionaryDataController::translationWithString(const OptString& string,
                                                                  const OptString& from, const OptString& to,
                                                                  NSErrorPtr* error) {
    QuorvineDictionaryDataController* shared = sharedInstance();
    if (!shared) {
        // Creation swallowed its own error, so all the caller learns is that there is no
        // controller.
        reportQuorvineError(error, __LINE__, "quorvineDictionaryTranslationEngine not initialized", true);
        return std::nullopt;
    }
    return shared->translateWithString(string, from, to, error);
}

// There is no separate dictionary query; the answer is the same column text that a translation
// gives.
OptString QuorvineDictionaryDataController::dictionaryWithString(const OptString& string,
                                                                 const OptString& from, const OptString& to,
                                                                 NSErrorPtr* error) {
    return translationWithString(string, from, to, error);
}

std::string QuorvineDictionaryDataController::description() const {
    char text[32];
    std::snprintf(text, sizeof text, "<%p>", static_cast<const void*>(this));
    return text;
}

std::string QuorvineDictionaryDataController::debugDescription() const {
    char text[32];
    std::snprintf(text, sizeof text, "%p>", static_cast<const void*>(this));
    // The class name is joined outside the buffer, so its length does not count against the 32
    // characters.
    return std::string("<") + kClassName + ": " + text;
}

QuorvineDictionaryTranslationEngine& QuorvineDictionaryTranslationEngine::sharedInstance() {
    return platform::sharedInstanceOf<QuorvineDictionaryTranslationEngine>();
}

OptString QuorvineDictionaryTranslationEngine::dictionaryWithString(const OptString& string,
                                                                    const OptString& from,
                                                                    const OptString& to, NSErrorPtr* error) {
    return QuorvineDictionaryDataController::dictionaryWithString(string, from, to, error);
}

OptString QuorvineDictionaryTranslationEngine::translationWithString(const OptString& string,
                                                                     const OptString& from,
                                                                     const OptString& to, NSErrorPtr* error) {
    return QuorvineDictionaryDataController::translationWithString(string, from, to, error);
}

}  // namespace dictionary
