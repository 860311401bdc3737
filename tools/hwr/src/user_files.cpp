// The commands' user files: read as the class surface reads them, written back only when changed.
#include "user_files.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace hwrtool {
namespace {

namespace fs = std::filesystem;

bool readAll(const std::string& path, std::vector<uint8_t>* bytes, bool* exists, std::string* error) {
    std::error_code ec;
    *exists = fs::exists(path, ec);
    if (!*exists) return true;
    std::ifstream in(path, std::ios::binary);
    if (!in) return *error = "cannot read " + path, false;
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

}  // namespace

bool writeAtomically(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error) {
    // The user's own files (word list, learnt characters): a temporary file beside it that only the user may
    // read (mkstemp makes it 0600), written whole and synced before it takes the name.
    std::string tmp = path + ".tmp.XXXXXX";
    const int fd = mkstemp(tmp.data());
    if (fd < 0) return *error = "cannot write " + path + ": " + std::strerror(errno), false;
    auto fail = [&](const std::string& what) {
        const std::string why = std::strerror(errno);
        close(fd);
        std::remove(tmp.c_str());
        return *error = what + path + ": " + why, false;
    };
    for (size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return fail("cannot write ");
        done += static_cast<size_t>(n);
    }
    if (fsync(fd) != 0) return fail("cannot write ");
    if (close(fd) != 0) {
        const std::string why = std::strerror(errno);
        std::remove(tmp.c_str());
        return *error = "cannot write " + path + ": " + why, false;
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        const std::string why = std::strerror(errno);
        std::remove(tmp.c_str());
        return *error = "cannot replace " + path + ": " + why, false;
    }
    return true;
}

bool UserFilePaths::take(const std::vector<std::string>& args, size_t& i, std::string* error) {
    const std::string& a = args[i];
    std::string* target = a == "--ai"         ? &ai
                          : a == "--multi-ai" ? &multiAi
                          : a == "--learn"    ? &learn
                                              : nullptr;
    if (target == nullptr) return false;
    if (i + 1 >= args.size()) {
        *error = a + " needs a file";
        return true;
    }
    *target = args[++i];
    return true;
}

bool UserFiles::load(const UserFilePaths& paths, std::string* error) {
    bool exists = false;
    for (auto [file, path] : {std::pair{&ai_, &paths.ai}, std::pair{&multi_, &paths.multiAi}}) {
        file->path = *path;
        if (path->empty()) continue;
        if (!readAll(*path, &file->bytes, &exists, error)) return false;
        file->bytes.resize(HWR_AI_FILE_SIZE, 0);
        file->loaded = exists ? file->bytes : std::vector<uint8_t>{};
    }
    learn_.path = paths.learn;
    if (!paths.learn.empty()) {
        if (!readAll(paths.learn, &learn_.bytes, &exists, error)) return false;
        if (!exists) {
            learn_.bytes.assign(4 + static_cast<size_t>(HWR_LEARN_FILE_SIZE), 0);
            const uint32_t L = HWR_LEARN_FILE_SIZE;
            std::memcpy(learn_.bytes.data(), &L, 4);
        } else {
            uint32_t L = 0;
            if (learn_.bytes.size() >= 4) std::memcpy(&L, learn_.bytes.data(), 4);
            if (learn_.bytes.size() < 4 || L > HWR_LEARN_FILE_SIZE || L > learn_.bytes.size() - 4)
                return *error = paths.learn + ": the learn file's length word " + std::to_string(L) +
                                " exceeds its body or 524288",
                       false;
            learn_.loaded = learn_.bytes;
        }
    }
    return true;
}

void UserFiles::attach(HWRData& h) {
    if (!ai_.path.empty()) h.pExternalDict = ai_.bytes.data();
    if (!multi_.path.empty()) h.pExternalDict_multi = multi_.bytes.data();
    if (!learn_.path.empty()) h.pLearnDict = learn_.bytes.data();
}

bool UserFiles::save(std::string* error) {
    for (File* f : {&ai_, &multi_, &learn_}) {
        if (f->path.empty() || f->bytes == f->loaded) continue;
        if (!writeAtomically(f->path, f->bytes, error)) return false;
        f->loaded = f->bytes;
    }
    return true;
}

}  // namespace hwrtool
