// MemoPageFiles: page copies written under temporary names and put in place once their memo is stored.
#include "memostore/memo_page_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "memostore/sqlite_manager.h"
#include "platform/ns_uuid.h"

namespace memostore {

namespace {

// Writes all of `size` bytes; false on the first failed write.
bool writeAll(int fd, const char* data, std::size_t size) {
    for (std::size_t done = 0; done < size;) {
        ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

MemoPageFiles::MemoPageFiles(const Memo& memo) : memo_(memo) {}

MemoPageFiles::~MemoPageFiles() {
    discard();
}

template <class Write>
bool MemoPageFiles::addWith(std::int64_t index, std::string* why, Write write) {
    auto fail = [why](const std::string& reason) {
        if (why) *why = reason;
        return false;
    };
    if (index < 0 || hasPage(index)) return fail("page " + std::to_string(index) + " is already there");
    std::error_code ec;
    std::filesystem::create_directories(SqliteManager::getMemoImageFolder(), ec);
    Page page{index, {}, memo_.getImagePathWithIndex(index)};
    page.copy = page.final + kCopySuffix + "XXXXXX";
    int fd = ::mkostemp(page.copy.data(), O_CLOEXEC);
    if (fd < 0) return fail("cannot create a page file beside " + page.final + ": " + std::strerror(errno));
    std::string reason;
    bool ok = write(fd, &reason);
    if (ok && ::fsync(fd) != 0) {
        reason = std::strerror(errno);
        ok = false;
    }
    if (::close(fd) != 0 && ok) {
        reason = std::strerror(errno);
        ok = false;
    }
    if (!ok) {
        ::unlink(page.copy.c_str());
        return fail("cannot write " + page.copy + ": " + reason);
    }
    pages_.push_back(std::move(page));
    return true;
}

bool MemoPageFiles::addPage(std::int64_t index, const void* data, std::size_t size, std::string* why) {
    return addWith(index, why, [&](int fd, std::string* reason) {
        if (writeAll(fd, static_cast<const char*>(data), size)) return true;
        *reason = std::strerror(errno);
        return false;
    });
}

bool MemoPageFiles::addPageFromFile(std::int64_t index, const std::string& source, std::string* why) {
    int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        if (why) *why = "cannot read " + source + ": " + std::strerror(errno);
        return false;
    }
    bool ok = addWith(index, why, [&](int fd, std::string* reason) {
        char buffer[1 << 16];
        for (;;) {
            ssize_t n = ::read(in, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                *reason = "reading " + source + ": " + std::strerror(errno);
                return false;
            }
            if (n == 0) return true;
            if (!writeAll(fd, buffer, static_cast<std::size_t>(n))) {
                *reason = std::strerror(errno);
                return false;
            }
        }
    });
    ::close(in);
    return ok;
}

bool MemoPageFiles::hasPage(std::int64_t index) const {
    for (const auto& page : pages_)
        if (page.index == index) return true;
    return false;
}

bool MemoPageFiles::commit() {
    bool all = true;
    for (const auto& page : pages_)
        all = ::rename(page.copy.c_str(), page.final.c_str()) == 0 && all;
    pages_.clear();
    return all;
}

void MemoPageFiles::discard() {
    for (const auto& page : pages_)
        ::unlink(page.copy.c_str());
    pages_.clear();
}

std::string MemoPageFiles::finalNameOfCopy(const std::string& fileName) {
    // "<guid>.png" or "<guid>-<n>.png", then the suffix and at least one character.
    const std::size_t suffix = fileName.find(std::string(".png") + kCopySuffix);
    if (suffix == std::string::npos || suffix < 36) return {};
    if (fileName.size() <= suffix + 4 + std::strlen(kCopySuffix)) return {};
    const std::string final = fileName.substr(0, suffix + 4);
    if (!platform::NSUUID::fromString(final.substr(0, 36))) return {};
    const std::string page = final.substr(36, final.size() - 40);
    if (page.empty()) return final;
    if (page.size() < 2 || page[0] != '-') return {};
    for (std::size_t i = 1; i < page.size(); ++i)
        if (page[i] < '0' || page[i] > '9') return {};
    return final;
}

}  // namespace memostore
