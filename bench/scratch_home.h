// A home folder of the benchmark's own, removed when it ends: while it lives HOME points at a new temporary
// folder, with the documents folder ("Documents") and the configuration folder ("config") inside it.
#pragma once

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace bench {

class ScratchHome {
  public:
    explicit ScratchHome(const std::string& prefix) {
        std::string tmpl = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (!mkdtemp(tmpl.data())) {
            std::perror("mkdtemp");
            std::abort();
        }
        path_ = tmpl;
        setenv("HOME", path_.c_str(), 1);
        setenv("XDG_DOCUMENTS_DIR", documents().c_str(), 1);
        setenv("XDG_CONFIG_HOME", (path_ + "/config").c_str(), 1);
    }
    ~ScratchHome() { std::filesystem::remove_all(path_); }
    ScratchHome(const ScratchHome&) = delete;
    ScratchHome& operator=(const ScratchHome&) = delete;

    std::string documents() const { return path_ + "/Documents"; }

  private:
    std::string path_;
};

}  // namespace bench
