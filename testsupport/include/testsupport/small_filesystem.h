// A small file system of a test's own: a tmpfs of a few kilobytes mounted on a temporary folder, which the
// test fills up or makes read-only to see how a writer meets a full disk or a read-only folder. Mounting
// needs the right to mount; without it `mounted()` is false and the test skips.
#pragma once

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "testsupport/temp_dir.h"

namespace testsupport {

class SmallFilesystem {
  public:
    explicit SmallFilesystem(std::size_t bytes) {
        const std::string options = "size=" + std::to_string(bytes) + ",mode=0700";
        if (::mount("tmpfs", dir_.path().c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0)
            mounted_ = true;
        else
            error_ = std::strerror(errno);
    }
    ~SmallFilesystem() {
        if (mounted_) ::umount2(dir_.path().c_str(), MNT_DETACH);
    }
    SmallFilesystem(const SmallFilesystem&) = delete;
    SmallFilesystem& operator=(const SmallFilesystem&) = delete;

    bool mounted() const { return mounted_; }
    // Why the mount failed, for the skip message.
    const std::string& error() const { return error_; }
    const std::filesystem::path& path() const { return dir_.path(); }
    std::filesystem::path operator/(const std::string& name) const { return dir_.path() / name; }

    // Writes a filler file until no byte is left; true when the file system is then full.
    bool fill() {
        const int fd =
            ::open((dir_.path() / "filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0) return false;
        const std::vector<char> block(4096, 'x');
        for (std::size_t n = block.size(); n > 0; n /= 2)
            while (::write(fd, block.data(), n) == static_cast<ssize_t>(n)) {
            }
        const bool full = ::write(fd, block.data(), 1) < 0 && errno == ENOSPC;
        ::close(fd);
        return full;
    }
    // Takes back the space the filler held.
    void empty() {
        std::error_code ec;
        std::filesystem::remove(dir_.path() / "filler", ec);
    }
    bool makeReadOnly() {
        return ::mount(nullptr, dir_.path().c_str(), nullptr, MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV,
                       nullptr) == 0;
    }

  private:
    TempDir dir_{"small-fs"};
    bool mounted_ = false;
    std::string error_;
};

}  // namespace testsupport
