// Seeds of what NotewellMac takes from other programs: Post signals marshalled as the session sends them
// (user info written by the platform's own writer, with page paths and values of every kind) followed by a
// page file, and the keyed archives of the dictionary preferences as the registry stores them.
#include <dbus/dbus.h>

#include <cstdlib>
#include <string>

#include "dictionary/qz_language_preference.h"
#include "dictionary/stardict.h"
#include "platform/dbus_values.h"
#include "platform/image.h"
#include "platform/keyed_coder.h"
#include "seed_writer.h"

namespace seeds {

namespace {

Bytes postSignal(const platform::Dictionary& info) {
    DBusMessage* msg = dbus_message_new_signal("/com/quorvine/DistributedNotification",
                                               "com.quorvine.DistributedNotification", "Post");
    if (msg == nullptr) return {};
    DBusMessageIter it;
    dbus_message_iter_init_append(msg, &it);
    const char* name = "QZMemoNotificationDefault";
    const char* object = "com.quorvine.tolvanemac";
    Bytes out;
    if (dbus_message_iter_append_basic(&it, DBUS_TYPE_STRING, &name) &&
        dbus_message_iter_append_basic(&it, DBUS_TYPE_STRING, &object) &&
        platform::appendUserInfo(&it, info)) {
        dbus_message_set_serial(msg, 7);
        char* bytes = nullptr;
        int length = 0;
        if (dbus_message_marshal(msg, &bytes, &length)) {
            out.assign(bytes, bytes + length);
            dbus_free(bytes);
        }
    }
    dbus_message_unref(msg);
    return out;
}

void postSeeds() {
    const Bytes page = platform::Image::make({12, 9}, platform::Color::rgb(1, 1, 1, 1))->pngData();
    platform::Dictionary pages;
    pages["filePath"] = platform::Value(platform::Array{platform::Value(std::string("/tmp/page-0.png")),
                                                        platform::Value(std::string("/tmp/page-1.png"))});
    platform::Dictionary every = pages;
    every["count"] = platform::Value(int64_t{3});
    every["ratio"] = platform::Value(0.5);
    every["on"] = platform::Value(true);
    every["bytes"] = platform::Value(platform::Bytes{1, 2, 3});
    platform::Dictionary inner;
    inner["title"] = platform::Value(std::string("Groceries"));
    every["inner"] = platform::Value(inner);
    for (const auto& [name, info] : {std::pair{"pages", pages}, std::pair{"every-kind", every}}) {
        Bytes seed = {0};
        const Bytes msg = postSignal(info);
        if (msg.empty()) return fail("D-Bus Post seed");
        seed.insert(seed.end(), msg.begin(), msg.end());
        seed.insert(seed.end(), page.begin(), page.end());
        put("notewell_post", name, seed);
    }
}

void archiveSeeds() {
    dictionary::QZSpecialDictionaryPreference imported;
    imported.addDictionaryModel(dictionary::BaseSpecialDictionaryModel::modelWithDisplayName("Plain", "A1"));
    imported.addDictionaryModel(
        dictionary::StarDictDictionaryModel::modelWithDisplayName("Star", "B2", "dict"));
    imported.setCurrentDictionaryID("B2");
    dictionary::QZLanguagePreference languages;
    languages.setEngineType(dictionary::kEngineTypeGoogle);
    languages.setFromLanguage("en");
    languages.setToLanguage("ja");
    for (const auto& [name, object] :
         {std::pair<const char*, const platform::KeyedCoding*>{"imported-dictionaries", &imported},
          std::pair<const char*, const platform::KeyedCoding*>{"language-preference", &languages}}) {
        const std::string text = platform::KeyedArchiver::archivedDataWithRootObject(*object);
        if (text.empty()) return fail(std::string("keyed archive seed ") + name);
        put("notewell_post", name, std::string(1, '\1') + text);
    }
}

}  // namespace

void messageSeeds() {
    postSeeds();
    archiveSeeds();
}

}  // namespace seeds
