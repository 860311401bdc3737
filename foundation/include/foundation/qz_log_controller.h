// QZLogController: diagnostic lines under a 32-bit category mask, to standard output and to a rolling log
// file, data dumps beside the log, and timed sections.
//
// Log files live in `atPath` and are named "<yyMMdd_HHmmss>-<fileName>.txt" (local time of creation); each
// line is "[yy/MM/dd HH:mm:ss:SSS] message\r\n". Once a write takes a file past 2 MiB, the next file is
// begun. A file name that is already taken (two files begun within one second) gets "-1", "-2", ... before
// ".txt": an existing log is never overwritten. The clock is injectable so tests control the time stamps.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "platform/value.h"

namespace foundation {

class QZLogController {
  public:
    using Clock = std::function<platform::Date()>;
    // A file is finished once its size reaches this (more than 2 MiB).
    static constexpr std::int64_t kRolloverSize = 2097153;

    QZLogController();
    explicit QZLogController(Clock clock);
    ~QZLogController();
    QZLogController(const QZLogController&) = delete;
    QZLogController& operator=(const QZLogController&) = delete;

    static QZLogController& shareLogController();

    std::string atPath() const;
    std::string fileName() const;
    std::string filePath() const;
    bool toConsole() const { return toConsole_; }
    void setToConsole(bool on) { toConsole_ = on; }
    bool toFile() const { return toFile_; }
    void setToFile(bool on) { toFile_ = on; }
    std::uint32_t mask() const { return mask_; }
    void setMask(std::uint32_t mask) { mask_ = mask; }

    // Takes effect once: only when both are given and neither is set yet.
    void setFileName(const std::string& name, const std::string& atPath);
    // Begins a new log file (creating the folder when needed) and opens it; false when any step fails.
    bool createFile();
    void closeFile();
    void renewLogFile();
    bool isFileExist() const;

    // Writes one line when the masks share a bit; true when the line was built, whether or not the file
    // could be written.
    bool logWithMask(std::uint32_t mask, const char* format, ...) __attribute__((format(printf, 3, 4)));
    bool logWithMaskV(std::uint32_t mask, const char* format, va_list args);
    // Writes the bytes to "<HHmmss>-<name>" in `atPath`, atomically; the write's result.
    bool logWithMaskDataName(std::uint32_t mask, const std::string& dataName, const platform::Bytes& data);

    // Section timing (no lock: time a section from one thread at a time).
    void startLogCostTime(const std::string& key);
    // Logs the message with " - (cost: <seconds> s)" since the key's start, then restarts the key, so
    // successive calls measure laps. A key never started counts from the reference date (2001-01-01).
    bool logWithKey(const std::string& key, std::uint32_t mask, const char* format, ...)
        __attribute__((format(printf, 4, 5)));
    void stopLogCostTime(const std::string& key);

  private:
    bool createFileLocked();
    void closeFileLocked();
    bool writeLine(const std::string& line);
    double secondsSinceReferenceDate() const;

    Clock clock_;
    mutable std::recursive_mutex mu_;
    std::string atPath_;
    std::string fileName_;
    std::string filePath_;
    int fd_ = -1;
    bool toConsole_ = true;
    bool toFile_ = true;
    std::uint32_t mask_ = 1;
};

// The class-method forms, on the shared instance.
namespace QZLog {
bool logWithMask(std::uint32_t mask, const char* format, ...) __attribute__((format(printf, 2, 3)));
bool logWithMaskDataName(std::uint32_t mask, const std::string& dataName, const platform::Bytes& data);
void startLogCostTime(const std::string& key);
bool logWithKey(const std::string& key, std::uint32_t mask, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
void stopLogCostTime(const std::string& key);
}  // namespace QZLog

}  // namespace foundation
