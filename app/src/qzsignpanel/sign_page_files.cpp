// The memo panel's page files.
#include "qzsignpanel/sign_page_files.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "foundation/qz_path_controller.h"
#include "platform/diagnostics.h"
#include "platform/file_io.h"
#include "platform/ns_uuid.h"

namespace tolvane {

namespace fs = std::filesystem;

namespace {

// Creates each missing folder of `path` for the user alone; existing folders keep their permissions.
bool makeUserFolders(const fs::path& path) {
    fs::path partial;
    for (const auto& part : path) {
        partial /= part;
        if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    std::error_code ec;
    return fs::is_directory(path, ec);
}

}  // namespace

std::optional<std::string> signPageDirectory() {
    auto library = foundation::QZPathController::libraryDirectory();
    if (!library) return std::nullopt;
    const fs::path dir = fs::path(*library) / "Quorvine" / "QZSignPanel" / "Pages";
    if (!makeUserFolders(dir)) {
        platform::reportDiagnostic("The memo panel cannot make its page folder " + dir.string() + ": " +
                                   std::strerror(errno));
        return std::nullopt;
    }
    return dir.string();
}

std::optional<std::string> writeSignPage(const platform::Image& image) {
    auto dir = signPageDirectory();
    if (!dir) return std::nullopt;
    const std::string path =
        (fs::path(*dir) / ("page-" + platform::NSUUID().lowercaseString() + ".png")).string();
    const platform::Bytes png = image.pngData();
    if (png.empty() || !platform::writeFileAtomically(path, png.data(), png.size(), 0600)) {
        platform::reportDiagnostic("The memo panel cannot save a page as " + path);
        return std::nullopt;
    }
    return path;
}

}  // namespace tolvane
