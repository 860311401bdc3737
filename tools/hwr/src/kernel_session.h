// A plain-build kernel handle set up from the --data, --type and --box options, as the recognise command
// sets it up, for the line, page and on-line-time commands; and the text of kernel codes.
#pragma once

#include <hwrkernel/hwr_api.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "commands.h"
#include "data_file.h"
#include "user_files.h"

namespace hwrtool {

struct SessionOptions {
    std::string data;
    uint32_t type = 0;
    bool typeGiven = false;
    uint32_t width = 1000, height = 1000;
    UserFilePaths files;
    bool trace = false;        // --trace: each line pass reported to stderr
    void* userDict = nullptr;  // the English word recogniser's user dictionary buffer, when one is given
};

// While alive and `on`, reports each rule pass of a line to `err` as {"pass": NAME, "path": [codes]}.
class LineTraceScope {
  public:
    LineTraceScope(HWRData* h, std::ostream& err, bool on);
    ~LineTraceScope();
    LineTraceScope(const LineTraceScope&) = delete;
    LineTraceScope& operator=(const LineTraceScope&) = delete;

  private:
    HWRData* h_;
    std::ostream& err_;
    bool on_;
};

// Parses --data DATA [--type HEX] [--box W,H] [--trace] [--ai FILE] [--multi-ai FILE] [--learn FILE]; false
// with `error` set on a bad or missing option.
bool parseSessionOptions(const Args& args, SessionOptions* o, std::string* error);

// The checks of `hwr dump` on a mapped data file, run by every command that loads one: "" when the file
// holds, else "damaged data file PATH: " and its first fault.
std::string DataFileDamage(const DataFile& file, const std::string& path);

class KernelSession {
  public:
    // Maps the data file and sets the handle up; on failure ok() is false and error() says why.
    explicit KernelSession(const SessionOptions& o);
    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    HWRData* handle() { return &h_; }
    // Writes back the user files the session changed; false with `error` set on failure.
    bool save(std::string* error) { return files_.save(error); }

  private:
    std::unique_ptr<DataFile> file_;
    std::vector<uint8_t> ram_;
    UserFiles files_;
    HWRData h_{};
    std::string error_;
};

// The recogniser class's type for the English kernel.
inline constexpr uint32_t kEnglishType = 0x7B;

// The English kernel set up as the recogniser class sets it up (its type kEnglishType unless --type gives
// one).
class EnglishSession {
  public:
    explicit EnglishSession(const SessionOptions& o);
    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    HWRData* handle() { return &h_; }
    // Writes back the user files the session changed; false with `error` set on failure.
    bool save(std::string* error) { return files_.save(error); }

  private:
    std::unique_ptr<DataFile> file_;
    std::vector<uint8_t> ram_;
    UserFiles files_;
    HWRData h_{};
    std::string error_;
};

// The exit status of a command that ran with `session`: its user files written back (an error there makes
// it 1), otherwise `status`.
int finishSession(KernelSession& session, int status, std::ostream& err);

// UTF-16 of a UTF-8 argument (code points beyond U+FFFF as surrogate pairs); false for bad UTF-8.
bool utf16Of(const std::string& s, std::vector<uint16_t>* out);

// UTF-8 of kernel codes (private-use codes beyond U+FFFF converted to their code points).
std::string utf8Of(HWRData* h, const uint16_t* codes, int n);

}  // namespace hwrtool
