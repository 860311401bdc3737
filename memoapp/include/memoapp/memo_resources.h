// What every memo window takes from the application's resources and the memo's files: localised texts,
// named images at a size, the colour tables of "MemoColorList.plist", the localised date pattern, page
// image files, and the look of text labels.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "memostore/memo.h"
#include "platform/button.h"
#include "platform/image.h"
#include "platform/text_field.h"
#include "platform/value.h"

namespace memoapp {

// The text for `key` in the application's string table; the key itself when the table lacks it.
std::string localized(const std::string& key);
// The title of a window the application names by its role: "Quorvine Jotwall - <role>", both localised.
std::string windowTitle(const std::string& role);

// The named image of the resource directory drawn at `size`; null when the resources do not hold it.
platform::ImagePtr namedImage(const std::string& name, platform::Size size);
platform::ImagePtr namedImage(const std::string& name);
// The name an image was loaded by through namedImage; "" for any other image.
std::string nameOfImage(const platform::ImagePtr& image);

// The dictionary under `key` ("FillColor", "BorderColor") of the property list "MemoColorList.plist":
// lower-case memo colour to hexadecimal colour. Empty when the file or the key is missing. Read with
// libxml2, without network or entities.
std::map<std::string, std::string> memoColorTable(const std::string& key);
std::map<std::string, std::string> readMemoColorTable(const std::string& path, const std::string& key);

// The date in the localised "DateFormatter" pattern with the symbols "AM" and "PM"; empty for no date.
std::string formatMemoDate(const std::optional<platform::Date>& date);
// The day key of a creation time: "yyyy/MM/dd" in the local time zone.
std::string dayKeyOf(const std::optional<platform::Date>& date);
// The same key in the time zone the C library last read (tzset): for many dates at once, after one tzset.
std::string dayKeyInReadZone(const std::optional<platform::Date>& date);

// Whether the file of page `index` of the memo exists (readable as a PNG or not).
bool pageFileExists(const memostore::Memo& memo, long index);
// The page's image; an empty image when the file is missing or holds no readable PNG.
platform::ImagePtr loadPageImage(const memostore::Memo& memo, long index);
// "ic_multi-page-%02ld" for the page number.
std::string pageBadgeName(long number);

// A text field made a plain label: no bezel, no background, not editable, not selectable.
void setLabelFromTextField(platform::TextField& field);
// The field's text in "Lucida Grande" at `size` in the colour of the hexadecimal string.
void setTextField(platform::TextField& field, const std::string& text, double size, const std::string& hex);

// A borderless momentary-change button that shows only its image and, while pressed, its alternate image,
// both named images drawn at 24 x 24.
std::shared_ptr<platform::Button> imageOnlyButton(platform::Rect frame, const std::string& image,
                                                  const std::string& alternate);

// The text of an optional record string ("" when absent).
inline std::string textOf(const std::optional<std::string>& s) {
    return s ? *s : std::string();
}

}  // namespace memoapp
