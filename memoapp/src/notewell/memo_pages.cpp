// Page files crossing into and out of NotewellMac.
#include "notewell/memo_pages.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "foundation/qz_path_controller.h"
#include "memoapp/memo_resources.h"
#include "platform/file_io.h"
#include "platform/graphics_context.h"

namespace notewell {

std::optional<std::vector<std::string>> pagePathsOf(const platform::Dictionary& userInfo) {
    auto it = userInfo.find("filePath");
    if (it == userInfo.end() || !it->second.array()) return std::nullopt;
    std::vector<std::string> paths;
    for (const platform::Value& v : *it->second.array()) {
        if (!v.string()) return std::nullopt;
        paths.push_back(*v.string());
    }
    return paths;
}

namespace {

std::uint32_t bigEndian32(const std::uint8_t* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

// The PNG signature and an IHDR chunk of a size the page may have, read before anything is decoded.
bool pngHeaderFits(const platform::Bytes& b) {
    static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (b.size() < 33 || !std::equal(kSignature, kSignature + 8, b.begin())) return false;
    if (bigEndian32(&b[8]) != 13 || std::string(b.begin() + 12, b.begin() + 16) != "IHDR") return false;
    std::uint32_t w = bigEndian32(&b[16]), h = bigEndian32(&b[20]);
    return w >= 1 && h >= 1 && w <= std::uint32_t(kMaxPageSide) && h <= std::uint32_t(kMaxPageSide) &&
           std::uint64_t(w) * h <= kMaxPagePixels;
}

}  // namespace

std::optional<platform::Bytes> readHandedOverPage(const std::string& path, std::string* why) {
    auto fail = [why](const std::string& reason) -> std::optional<platform::Bytes> {
        if (why) *why = reason;
        return std::nullopt;
    };
    if (path.empty() || path[0] != '/') return fail("not an absolute path");
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return fail(errno == ELOOP ? "a symbolic link" : std::strerror(errno));
    struct stat st {};
    platform::Bytes bytes;
    std::string refused;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0)
        refused = "not a regular file";
    else if (std::size_t(st.st_size) > kMaxPageFileBytes)
        refused = "larger than 64 MiB";
    if (refused.empty()) {
        bytes.resize(std::size_t(st.st_size));
        std::size_t got = 0;
        while (got < bytes.size()) {
            ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += std::size_t(n);
        }
        if (got != bytes.size()) refused = "not read in full";
    }
    ::close(fd);
    if (!refused.empty()) return fail(refused);
    if (!pngHeaderFits(bytes))
        return fail("not a PNG image of at most 16384 pixels a side and " +
                    std::to_string(kMaxPagePixels / 1'000'000) + " megapixels");
    platform::NSErrorPtr error;
    platform::ImagePtr image = platform::Image::fromPNGData(bytes, &error);
    if (!image) return fail(error ? error->localizedDescription() : "PNG data not readable");
    if (image->pixelsWide() < 1 || image->pixelsWide() > kMaxPageSide || image->pixelsHigh() > kMaxPageSide)
        return fail("not a PNG image of at most 16384 pixels a side");
    return bytes;
}

bool storePageFile(const platform::Bytes& bytes, const std::string& path) {
    return platform::writeFileAtomically(path, bytes.data(), bytes.size(), 0600);
}

std::string exportFolderPath() {
    if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run && *run == '/')
        return (std::filesystem::path(run) / "Quorvine zavell History").string();
    return (std::filesystem::path(foundation::QZPathController::tempDirectory()) /
            ("Quorvine zavell History-" + std::to_string(::getuid())))
        .string();
}

bool prepareExportFolder(const std::string& folder, std::string* why) {
    auto fail = [why](const std::string& reason) {
        if (why) *why = reason;
        return false;
    };
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return fail("cannot be made");
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0) return fail("cannot be read");
    if (S_ISLNK(st.st_mode)) return fail("is a symbolic link");
    if (!S_ISDIR(st.st_mode)) return fail("is not a folder");
    if (st.st_uid != ::getuid()) return fail("belongs to another user");
    if ((st.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0) return fail("cannot be made private");
    return true;
}

std::vector<platform::ImagePtr> pagesForSending(const memostore::Memo& memo) {
    std::vector<platform::ImagePtr> pages;
    for (long i = 0; i < kSentPageLimit; ++i) {
        if (!memoapp::pageFileExists(memo, i)) continue;
        platform::ImagePtr image = platform::Image::fromFile(memo.getImagePathWithIndex(i));
        if (image && image->size().width > 0 && image->size().height > 0) pages.push_back(image);
    }
    return pages;
}

platform::ImagePtr mergeImages(const std::vector<platform::ImagePtr>& pages) {
    if (pages.empty()) return nullptr;
    double width = 0, height = 0;
    for (const auto& page : pages) {
        width = std::max(width, page->size().width);
        height += page->size().height;
    }
    auto merged = platform::Image::make({width, height});
    merged->drawInto([&](platform::GraphicsContext& g) {
        // The image's own coordinates have y up: page 0 goes at the top.
        double top = height;
        for (const auto& page : pages) {
            top -= page->size().height;
            g.drawImage(*page, {0, top, page->size().width, page->size().height});
        }
    });
    return merged;
}

platform::ImagePtr drawWhiteBackgroundFromImage(const platform::ImagePtr& image) {
    if (!image) return nullptr;
    auto out = platform::Image::make(image->size(), platform::Color::rgb(1, 1, 1));
    out->drawInto([&](platform::GraphicsContext& g) {
        g.drawImage(*image, {0, 0, image->size().width, image->size().height});
    });
    return out;
}

std::string memoTextForPasting(const memostore::Memo& memo) {
    std::string text;
    auto line = [&text](const std::string& label, const std::string& value) {
        if (!value.empty()) text += memoapp::localized(label) + "\xEF\xBC\x9A " + value + "\n";
    };
    line("Event Title", memoapp::textOf(memo.Title()));
    line("Location", memoapp::textOf(memo.Location()));
    line("Description", memoapp::textOf(memo.Summary()));
    return text;
}

std::string scriptStringLiteral(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '\\' || c == '"') out += '\\';
        out += c;
    }
    return out + "\"";
}

std::string outlookEventScript(const std::string& title, const std::string& location,
                               const std::string& summary, const std::vector<std::string>& attachments) {
    std::string s = "tell application \"Microsoft Outlook\"\n";
    s += "set theEvent to make new calendar event with properties {subject:" + scriptStringLiteral(title) +
         ", location:" + scriptStringLiteral(location) + ", content:" + scriptStringLiteral(summary) +
         ", start time:(current date), end time:(current date) + 3600}\n";
    for (std::size_t i = 0; i < attachments.size(); ++i) {
        std::string var = "x" + std::to_string(i + 1);
        s += "set " + var + " to POSIX file " + scriptStringLiteral(attachments[i]) + "\n";
        s += "make new attachment at end of attachments of theEvent with properties {file:" + var + "}\n";
    }
    s += "open theEvent\nend tell\n";
    return s;
}

}  // namespace notewell
