// Keeps what the engine prints to standard output out of a command's own output: layout analysis writes a
// timing banner there, which the page and layout commands must not mix into the text they print.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace ocrtool {

// While it lives, file descriptor 1 goes to /dev/null; the C stream is flushed on both sides.
class QuietStandardOutput {
  public:
    QuietStandardOutput() {
        std::fflush(stdout);
        saved_ = dup(STDOUT_FILENO);
        const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0) dup2(null, STDOUT_FILENO);
        if (null >= 0) close(null);
    }
    ~QuietStandardOutput() {
        std::fflush(stdout);
        if (saved_ < 0) return;
        dup2(saved_, STDOUT_FILENO);
        close(saved_);
    }
    QuietStandardOutput(const QuietStandardOutput&) = delete;
    QuietStandardOutput& operator=(const QuietStandardOutput&) = delete;

  private:
    int saved_ = -1;
};

}  // namespace ocrtool
