// Resources and page files of the memo windows.
#include "memoapp/memo_resources.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "foundation/ns_date_format.h"
#include "memoapp/hex_color.h"
#include "platform/bundle.h"
#include "platform/localization.h"
#include "platform/plist_xml.h"
#include "platform/text_layout.h"

namespace memoapp {

namespace {

using platform::plistxml::named;
using platform::plistxml::nextElement;
using platform::plistxml::textOf;

// The value element that follows the key `name` in a plist dictionary, or null.
const xmlNode* valueForKey(const xmlNode* dict, const std::string& name) {
    for (const xmlNode* key = nextElement(dict->children); key; key = nextElement(key->next)) {
        const xmlNode* value = nextElement(key->next);
        if (!value) return nullptr;
        if (named(key, "key") && textOf(key) == name) return value;
        key = value;
    }
    return nullptr;
}

}  // namespace

std::string localized(const std::string& key) {
    return platform::localizedString(key);
}

std::string windowTitle(const std::string& role) {
    return localized("Quorvine Jotwall") + " - " + localized(role);
}

namespace {

std::map<const platform::Image*, std::string>& imageNames() {
    static std::map<const platform::Image*, std::string> names;
    return names;
}

}  // namespace

platform::ImagePtr namedImage(const std::string& name, platform::Size size) {
    // The board asks for the same few images for every tile: each is read once per size and shared, as
    // the views never draw into the images they show.
    static std::map<std::pair<std::string, std::pair<double, double>>, platform::ImagePtr> cache;
    auto key = std::make_pair(name, std::make_pair(size.width, size.height));
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    platform::ImagePtr image = platform::Image::named(name);
    if (image && size.width > 0 && size.height > 0) image->setSize(size);
    cache[key] = image;
    if (image) imageNames()[image.get()] = name;
    return image;
}

std::string nameOfImage(const platform::ImagePtr& image) {
    auto it = imageNames().find(image.get());
    return it == imageNames().end() ? std::string() : it->second;
}

platform::ImagePtr namedImage(const std::string& name) {
    return namedImage(name, {});
}

std::map<std::string, std::string> readMemoColorTable(const std::string& path, const std::string& key) {
    std::map<std::string, std::string> table;
    if (path.empty()) return table;
    xmlDoc* doc =
        xmlReadFile(path.c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!doc) return table;
    const xmlNode* root = xmlDocGetRootElement(doc);
    const xmlNode* dict = root && named(root, "plist") ? nextElement(root->children) : nullptr;
    const xmlNode* inner = dict && named(dict, "dict") ? valueForKey(dict, key) : nullptr;
    if (inner && named(inner, "dict")) {
        for (const xmlNode* k = nextElement(inner->children); k; k = nextElement(k->next)) {
            const xmlNode* v = nextElement(k->next);
            if (!v) break;
            if (named(k, "key") && named(v, "string")) table[textOf(k)] = textOf(v);
            k = v;
        }
    }
    xmlFreeDoc(doc);
    return table;
}

std::map<std::string, std::string> memoColorTable(const std::string& key) {
    return readMemoColorTable(platform::pathForResource("MemoColorList", "plist"), key);
}

std::string formatMemoDate(const std::optional<platform::Date>& date) {
    if (!date) return {};
    // The pattern is read in the POSIX locale, whose day-period symbols are "AM" and "PM".
    return foundation::NSDateFormat::stringWithFormat(*date, localized("DateFormatter")).value_or("");
}

std::string dayKeyOf(const std::optional<platform::Date>& date) {
    ::tzset();
    return dayKeyInReadZone(date);
}

std::string dayKeyInReadZone(const std::optional<platform::Date>& date) {
    if (!date) return {};
    // Years 1900 to 9999 through the C library's local time (a microsecond, where the date formatter takes a
    // hundred); earlier ones, before the Gregorian calendar or with an era, through the formatter.
    constexpr double kFrom = -2208988800.0, kUntil = 253402300800.0;  // 1900-01-01, 10000-01-01 UTC
    const double s = date->secondsSince1970;
    if (s >= kFrom + 86400 && s < kUntil - 86400) {
        const auto t = static_cast<std::time_t>(std::floor(s));
        std::tm local{};
        char key[16];
        if (::localtime_r(&t, &local) && local.tm_year + 1900 >= 1900 && local.tm_year + 1900 <= 9999 &&
            std::snprintf(key, sizeof key, "%04d/%02d/%02d", local.tm_year + 1900, local.tm_mon + 1,
                          local.tm_mday) == 10)
            return key;
    }
    return foundation::NSDateFormat::stringWithFormat(*date, "yyyy/MM/dd").value_or("");
}

bool pageFileExists(const memostore::Memo& memo, long index) {
    if (index < 0) return false;
    std::error_code ec;
    return std::filesystem::is_regular_file(memo.getImagePathWithIndex(index), ec);
}

platform::ImagePtr loadPageImage(const memostore::Memo& memo, long index) {
    platform::ImagePtr image;
    if (pageFileExists(memo, index)) image = platform::Image::fromPNGFile(memo.getImagePathWithIndex(index));
    return image ? image : platform::Image::make({0, 0});
}

std::string pageBadgeName(long number) {
    char name[40];
    std::snprintf(name, sizeof name, "ic_multi-page-%02ld", number);
    return name;
}

std::shared_ptr<platform::Button> imageOnlyButton(platform::Rect frame, const std::string& image,
                                                  const std::string& alternate) {
    auto button = std::make_shared<platform::Button>(frame);
    button->setBordered(false);
    button->setButtonType(platform::ButtonType::MomentaryChange);
    button->setImagePosition(platform::ImagePosition::ImageOnly);
    button->setTitle("");
    button->setImage(namedImage(image, {24, 24}));
    button->setAlternateImage(namedImage(alternate, {24, 24}));
    return button;
}

void setLabelFromTextField(platform::TextField& field) {
    field.setBezeled(false);
    field.setDrawsBackground(false);
    field.setEditable(false);
}

void setTextField(platform::TextField& field, const std::string& text, double size, const std::string& hex) {
    field.setFont({"Lucida Grande", size});
    field.setTextColor(HexColor::colorWithHexColorString(hex));
    field.setStringValue(text);
}

}  // namespace memoapp
