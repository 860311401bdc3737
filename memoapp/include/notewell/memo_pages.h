// Page files crossing into and out of NotewellMac: the checks a page handed over by another program must
// pass before it is copied into the store, the per-user export folder, the merged image of a memo's pages
// and the script for Outlook.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "memostore/memo.h"
#include "platform/image.h"
#include "platform/value.h"

namespace notewell {

inline constexpr std::size_t kMaxPageFileBytes = 64u << 20;
inline constexpr int kMaxPageSide = 16384;
// The most pixels a handed-over page may have: a page's size (an A4 page at 300 dpi is 8.7 million), not
// the 100 million an image may have elsewhere, whose decoding takes half a minute and a gigabyte.
inline constexpr std::uint64_t kMaxPagePixels = 12'000'000;
inline constexpr long kSentPageLimit = 10;  // pages 0 to 9 are sent

// The "filePath" value of a notification's user info when it is an array of strings; none otherwise.
std::optional<std::vector<std::string>> pagePathsOf(const platform::Dictionary& userInfo);

// The bytes of a page file handed over by another program, when it is an absolute path naming a regular
// file (not a symbolic link) of at most 64 MiB that decodes as a PNG of at most 16384 pixels a side and
// kMaxPagePixels in all; none
// otherwise, with the reason in `why` (the image reader's own words when the bytes do not decode).
std::optional<platform::Bytes> readHandedOverPage(const std::string& path, std::string* why = nullptr);

// Writes page bytes through a temporary file and a rename, mode 0600.
bool storePageFile(const platform::Bytes& bytes, const std::string& path);

// The per-user export folder: $XDG_RUNTIME_DIR/"Quorvine zavell History", else "Quorvine zavell
// History-<uid>" in the temporary folder.
std::string exportFolderPath();
// Makes the folder (mode 0700) when missing; false with the reason when it is a symbolic link, not a
// folder, or another user's.
bool prepareExportFolder(const std::string& folder, std::string* why = nullptr);

// The memo's existing page images among pages 0 to 9, in page order.
std::vector<platform::ImagePtr> pagesForSending(const memostore::Memo& memo);
// One image as wide as the widest page and as high as all pages together, page 0 on top, each page at its
// own size against the left edge; null for no pages.
platform::ImagePtr mergeImages(const std::vector<platform::ImagePtr>& pages);
// The image drawn over white; null for null.
platform::ImagePtr drawWhiteBackgroundFromImage(const platform::ImagePtr& image);

// The memo's lines for pasting: "Event Title： ...", "Location： ...", "Description： ..." for the texts
// that are not empty, each ended by a newline, with the labels localised.
std::string memoTextForPasting(const memostore::Memo& memo);

// A script string literal: the text in double quotes with each backslash and double quote escaped.
std::string scriptStringLiteral(const std::string& text);
// The script that makes an Outlook calendar event from the texts, starting `start` (seconds since 1970)
// and lasting an hour, with the attachments in order, then opens it.
std::string outlookEventScript(const std::string& title, const std::string& location,
                               const std::string& summary, const std::vector<std::string>& attachments);

}  // namespace notewell
