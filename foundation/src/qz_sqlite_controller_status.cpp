// QZSQLiteController: the status file beside the database (the deletion count behind compaction). It holds
// one dictionary, kept as JSON like the program's other property lists, read whole on every query and
// replaced whole through a temporary file on every change. The memo store's build keeps no such file.
#include "foundation/qz_sqlite_controller.h"
#include "platform/file_io.h"
#include "platform/json_value.h"

namespace foundation {

using platform::Value;

namespace {

std::optional<platform::Dictionary> readStatus(const std::string& path) {
    if (path.empty()) return std::nullopt;
    auto bytes = platform::readWholeFile(path);
    if (!bytes) return std::nullopt;
    auto v = platform::decodeJson(std::string(bytes->begin(), bytes->end()));
    if (!v || !v->dictionary()) return std::nullopt;
    return *v->dictionary();
}

bool writeStatus(const std::string& path, const platform::Dictionary& status) {
    return platform::writeFileAtomically(path, platform::encodeJson(Value(status)), 0644);
}

}  // namespace

Value QZSQLiteController::statusObjectForKey(const std::string& key) const {
    if (variant_ == Variant::MemoStore) return {};
    auto status = readStatus(plistPath_);
    if (!status) return {};
    auto it = status->find(key);
    return it == status->end() ? Value() : it->second;
}

void QZSQLiteController::setStatusObject(const Value& object, const std::string& key) {
    if (variant_ == Variant::MemoStore || key.empty() || plistPath_.empty()) return;
    platform::Dictionary status = readStatus(plistPath_).value_or(platform::Dictionary{});
    if (object.isNull())
        status.erase(key);
    else
        status[key] = object;
    writeStatus(plistPath_, status);
}

void QZSQLiteController::incrementDeleteCount() {
    const auto count = static_cast<std::uint32_t>(statusObjectForKey(kDeleteCountKey).int64Value());
    setStatusObject(Value(static_cast<std::int64_t>(static_cast<std::uint32_t>(count + 1u))),
                    kDeleteCountKey);
}

bool QZSQLiteController::needsCompact() const {
    return static_cast<std::uint32_t>(statusObjectForKey(kDeleteCountKey).int64Value()) > kCompactThreshold;
}

bool QZSQLiteController::compactWithError(NSErrorPtr* error) {
    if (!runCommand(std::string("VACUUM;"), error)) return false;
    setStatusObject(Value(0), kDeleteCountKey);
    return true;
}

}  // namespace foundation
