// QZLogController: the log file, its rollover, data dumps and section timing.
#include "foundation/qz_log_controller.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <vector>

#include "foundation/ns_date_format.h"
#include "platform/file_io.h"

namespace foundation {

namespace fs = std::filesystem;

namespace {

// Seconds from 1970 to the platform's reference date, 2001-01-01 00:00:00 UTC.
constexpr double kReferenceDateOffset = 978307200.0;

// Start times of the timed sections, shared by the process; every new controller starts a fresh table.
std::mutex& sectionMutex() {
    static std::mutex mu;
    return mu;
}
std::map<std::string, double>& sectionStarts() {
    static std::map<std::string, double> starts;
    return starts;
}

std::string vformat(const char* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n <= 0) return {};
    std::vector<char> buf(static_cast<size_t>(n) + 1);
    std::vsnprintf(buf.data(), buf.size(), format, args);
    return std::string(buf.data(), static_cast<size_t>(n));
}

bool writeAll(int fd, const char* p, size_t n) {
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

}  // namespace

QZLogController::QZLogController() : QZLogController(platform::Date::now) {}

QZLogController::QZLogController(Clock clock)
    : clock_(clock ? std::move(clock) : Clock(platform::Date::now)) {
    std::lock_guard<std::mutex> lock(sectionMutex());
    sectionStarts().clear();
}

QZLogController::~QZLogController() {
    {
        std::lock_guard<std::recursive_mutex> lock(mu_);
        closeFileLocked();
        atPath_.clear();
        fileName_.clear();
        filePath_.clear();
    }
    std::lock_guard<std::mutex> lock(sectionMutex());
    sectionStarts().clear();
}

QZLogController& QZLogController::shareLogController() {
    static QZLogController* shared = new QZLogController();
    return *shared;
}

std::string QZLogController::atPath() const {
    std::lock_guard<std::recursive_mutex> lock(mu_);
    return atPath_;
}
std::string QZLogController::fileName() const {
    std::lock_guard<std::recursive_mutex> lock(mu_);
    return fileName_;
}
std::string QZLogController::filePath() const {
    std::lock_guard<std::recursive_mutex> lock(mu_);
    return filePath_;
}

void QZLogController::setFileName(const std::string& name, const std::string& atPath) {
    std::lock_guard<std::recursive_mutex> lock(mu_);
    if (name.empty() || atPath.empty() || !fileName_.empty() || !atPath_.empty()) return;
    fileName_ = name;
    atPath_ = atPath;
}

bool QZLogController::createFile() {
    std::lock_guard<std::recursive_mutex> lock(mu_);
    return createFileLocked();
}

bool QZLogController::createFileLocked() {
    if (atPath_.empty() || fileName_.empty()) return false;
    std::error_code ec;
    if (!fs::is_directory(atPath_)) {
        fs::create_directories(atPath_, ec);
        if (!fs::is_directory(atPath_)) return false;
    }
    auto stamp = NSDateFormat::stringWithFormat(clock_(), "yyMMdd_HHmmss");
    if (!stamp) return false;
    const std::string base = (fs::path(atPath_) / (*stamp + "-" + fileName_)).string();
    // O_EXCL: a name already taken gets the next suffix, so a rollover within one second keeps the old file.
    int fd = -1;
    std::string path;
    for (int suffix = 0; suffix < 1000 && fd < 0; ++suffix) {
        path = base + (suffix ? "-" + std::to_string(suffix) : "") + ".txt";
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST) return false;
    }
    if (fd < 0) return false;
    filePath_ = path;
    closeFileLocked();
    fd_ = fd;
    return true;
}

void QZLogController::closeFile() {
    std::lock_guard<std::recursive_mutex> lock(mu_);
    closeFileLocked();
}

void QZLogController::closeFileLocked() {
    if (fd_ < 0) return;
    ::fsync(fd_);
    ::close(fd_);
    fd_ = -1;
}

void QZLogController::renewLogFile() {
    std::lock_guard<std::recursive_mutex> lock(mu_);
    closeFileLocked();
    createFileLocked();
}

bool QZLogController::isFileExist() const {
    std::lock_guard<std::recursive_mutex> lock(mu_);
    std::error_code ec;
    return !filePath_.empty() && fs::exists(filePath_, ec);
}

bool QZLogController::logWithMask(std::uint32_t mask, const char* format, ...) {
    va_list args;
    va_start(args, format);
    bool r = logWithMaskV(mask, format, args);
    va_end(args);
    return r;
}

bool QZLogController::logWithMaskV(std::uint32_t mask, const char* format, va_list args) {
    std::lock_guard<std::recursive_mutex> lock(mu_);
    if (!format || (mask & mask_) == 0) return false;
    std::string message = vformat(format, args);
    auto stamp = NSDateFormat::stringWithFormat(clock_(), "yy/MM/dd HH:mm:ss:SSS");
    std::string line = "[" + stamp.value_or("") + "] " + message + "\r\n";
    if (toConsole_) {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fflush(stdout);
    }
    if (toFile_) writeLine(line);
    return true;
}

bool QZLogController::writeLine(const std::string& line) {
    if (!isFileExist()) {
        closeFileLocked();
        createFileLocked();
    }
    if (fd_ < 0) return false;
    if (::lseek(fd_, 0, SEEK_END) < 0 || !writeAll(fd_, line.data(), line.size())) return false;
    off_t offset = ::lseek(fd_, 0, SEEK_CUR);
    if (offset >= kRolloverSize) createFileLocked();
    return true;
}

bool QZLogController::logWithMaskDataName(std::uint32_t mask, const std::string& dataName,
                                          const platform::Bytes& data) {
    std::lock_guard<std::recursive_mutex> lock(mu_);
    if (dataName.empty() || (mask & mask_) == 0 || atPath_.empty()) return false;
    auto stamp = NSDateFormat::stringWithFormat(clock_(), "HHmmss");
    if (!stamp) return false;
    const fs::path path = fs::path(atPath_) / (*stamp + "-" + dataName);
    return platform::writeFileAtomically(path.string(), data.data(), data.size(), 0644);
}

double QZLogController::secondsSinceReferenceDate() const {
    return clock_().secondsSince1970 - kReferenceDateOffset;
}

void QZLogController::startLogCostTime(const std::string& key) {
    if (key.empty()) return;
    double now = secondsSinceReferenceDate();
    std::lock_guard<std::mutex> lock(sectionMutex());
    sectionStarts()[key] = now;
}

bool QZLogController::logWithKey(const std::string& key, std::uint32_t mask, const char* format, ...) {
    if (key.empty() || !format) return false;
    double now = secondsSinceReferenceDate();
    double start = 0;
    {
        std::lock_guard<std::mutex> lock(sectionMutex());
        auto it = sectionStarts().find(key);
        if (it != sectionStarts().end()) start = it->second;
        sectionStarts()[key] = now;
    }
    va_list args;
    va_start(args, format);
    std::string message = vformat(format, args);
    va_end(args);
    char cost[64];
    std::snprintf(cost, sizeof cost, " - (cost: %f s)", now - start);
    message += cost;
    return logWithMask(mask, "%s", message.c_str());
}

void QZLogController::stopLogCostTime(const std::string& key) {
    std::lock_guard<std::mutex> lock(sectionMutex());
    sectionStarts().erase(key);
}

namespace QZLog {

bool logWithMask(std::uint32_t mask, const char* format, ...) {
    va_list args;
    va_start(args, format);
    bool r = QZLogController::shareLogController().logWithMaskV(mask, format, args);
    va_end(args);
    return r;
}

bool logWithMaskDataName(std::uint32_t mask, const std::string& dataName, const platform::Bytes& data) {
    return QZLogController::shareLogController().logWithMaskDataName(mask, dataName, data);
}

void startLogCostTime(const std::string& key) {
    QZLogController::shareLogController().startLogCostTime(key);
}

bool logWithKey(const std::string& key, std::uint32_t mask, const char* format, ...) {
    if (!format) return false;
    va_list args;
    va_start(args, format);
    std::string message = vformat(format, args);
    va_end(args);
    return QZLogController::shareLogController().logWithKey(key, mask, "%s", message.c_str());
}

void stopLogCostTime(const std::string& key) {
    QZLogController::shareLogController().stopLogCostTime(key);
}

}  // namespace QZLog

}  // namespace foundation
