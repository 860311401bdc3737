// JSON form of Values, as the settings files keep them: bytes and dates, which JSON lacks, are written as
// one-key objects {"$data": "<base64>"} and {"$date": <seconds since 1970>}; objects are not written.
#pragma once

#include <optional>
#include <string>

#include "platform/value.h"

namespace platform {

std::string encodeJson(const Value& value, int indent = 2);
// nullopt when the text is not JSON.
std::optional<Value> decodeJson(const std::string& text);

}  // namespace platform
