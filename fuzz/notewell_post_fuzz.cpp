// What NotewellMac takes from other programs: a distributed notification's D-Bus message as the session
// hands it over (the Post signal's two names and its a{sv} user info), its page paths read as the hand-off
// reads page files, and the keyed archives the dictionary keeps in user defaults (the lists of imported
// dictionaries and the language preferences). The first byte picks the kind. For a message, the bytes
// after it are the page file: every path the message names is taken as that file in a private folder.
#include <dbus/dbus.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "dictionary/qz_language_preference.h"
#include "dictionary/stardict.h"
#include "fuzz_support.h"
#include "notewell/memo_pages.h"
#include "platform/dbus_values.h"
#include "platform/diagnostics.h"

namespace {

constexpr const char* kInterface = "com.quorvine.DistributedNotification";

void message(const uint8_t* data, size_t size) {
    const int needed =
        dbus_message_demarshal_bytes_needed(reinterpret_cast<const char*>(data), static_cast<int>(size));
    if (needed <= 0 || static_cast<size_t>(needed) > size) return;
    DBusError error;
    dbus_error_init(&error);
    DBusMessage* msg = dbus_message_demarshal(reinterpret_cast<const char*>(data), needed, &error);
    dbus_error_free(&error);
    if (msg == nullptr) return;
    // As the session's filter takes a notification: the signal and its signature, then the arguments.
    DBusMessageIter it;
    if (dbus_message_is_signal(msg, kInterface, "Post") && dbus_message_has_signature(msg, "ssa{sv}") &&
        dbus_message_iter_init(msg, &it)) {
        const char* name = nullptr;
        const char* object = nullptr;
        dbus_message_iter_get_basic(&it, &name);
        dbus_message_iter_next(&it);
        dbus_message_iter_get_basic(&it, &object);
        dbus_message_iter_next(&it);
        const platform::Dictionary info = platform::readUserInfo(&it);
        if (auto paths = notewell::pagePathsOf(info)) {
            const std::filesystem::path page = fuzzsupport::scratchDir() / "page.png";
            fuzzsupport::writeFile(page, data + needed, size - static_cast<size_t>(needed));
            for (size_t i = 0; i < paths->size() && i < 4; ++i)
                (void)notewell::readHandedOverPage((*paths)[i].empty() ? std::string() : page.string());
        }
    }
    dbus_message_unref(msg);
}

void archive(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string reason;
    if (auto pref =
            platform::KeyedUnarchiver::unarchiveObjectOfClass<dictionary::QZSpecialDictionaryPreference>(
                text, &reason)) {
        (void)pref->currentDictionaryName();
        for (const auto& model : pref->dictionaryModelArray())
            if (model) (void)model->debugDescription();
        (void)platform::KeyedArchiver::archivedDataWithRootObject(*pref);
    }
    if (auto pref =
            platform::KeyedUnarchiver::unarchiveObjectOfClass<dictionary::QZLanguagePreference>(text)) {
        (void)pref->snapshot();
        (void)platform::KeyedArchiver::archivedDataWithRootObject(*pref);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool registered = [] {
        platform::setDiagnosticSink([](const std::string&) {});
        dictionary::BaseSpecialDictionaryModel::registerClass();
        dictionary::StarDictDictionaryModel::registerClass();
        dictionary::QZLanguagePreference::registerClass();
        dictionary::QZSpecialDictionaryPreference::registerClass();
        return true;
    }();
    (void)registered;
    if (size == 0) return 0;
    if (data[0] == 0)
        message(data + 1, size - 1);
    else
        archive(data + 1, size - 1);
    fuzzsupport::clearScratch();
    return 0;
}
