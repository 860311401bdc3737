// HexColor: colours that the windows name as hexadecimal RGB strings ("41585c").
#pragma once

#include <optional>
#include <string>

#include "platform/color.h"

namespace tolvane {

struct HexColor {
    // The string scanned as a hexadecimal integer (leading blanks and "0x" allowed, scanning stops at the
    // first other character); red, green and blue are its bits 16-23, 8-15 and 0-7, alpha is 1. An absent
    // string or one without hexadecimal digits gives black.
    static platform::Color colorWithHexColorString(const std::optional<std::string>& hex);
};

}  // namespace tolvane
