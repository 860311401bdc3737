// The Latin letters and digits of the fonts and the drawn forms, packed quickly into a data file, for the
// tests that read the builder's letter forms back through the kernel.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "hwrdata/char_metadata.h"
#include "hwrdata/drawn_forms.h"
#include "hwrdata/hershey.h"
#include "hwrdata/latin_glyphs.h"
#include "hwrdata/packer.h"
#include "hwrdata/source_char.h"

namespace hwrdata {

// An ASCII letter or digit: the characters these tests build and read.
inline bool isAsciiLetterOrDigit(char32_t c) {
    return c < 0x80 && std::isalnum(static_cast<int>(c));
}

// The print and script fonts' letters and digits, and with `drawn` the drawn forms' after them. Empty, with a
// test failure, when a font does not load.
inline std::vector<SourceChar> fontLetters(bool drawn) {
    std::string error;
    auto print = loadHersheyFont(defaultHersheyDirectory(), "futural", &error);
    auto script = print ? loadHersheyFont(defaultHersheyDirectory(), "scripts", &error) : std::nullopt;
    EXPECT_TRUE(script) << error;
    if (!script) return {};
    std::vector<std::string> errors;
    std::vector<SourceChar> chars;
    for (auto& c : buildLatin(*print, *script, &errors))
        if (isAsciiLetterOrDigit(c.code)) chars.push_back(std::move(c));
    if (drawn)
        for (auto& c : buildDrawnForms(&errors))
            if (isAsciiLetterOrDigit(c.code)) chars.push_back(std::move(c));
    return chars;
}

// `chars` packed for a quick test: eight writers of each form, two templates a form, the standard projection
// and no HMM. Empty, with a test failure, when packing fails.
inline std::vector<uint8_t> quickLetterFile(const std::vector<SourceChar>& chars) {
    PackOptions options;
    options.writers = 8;
    options.projectionWriters = 8;
    options.templatesPerForm = 2;
    options.trainProjection = false;  // the standard projection keeps these tests quick
    options.hmm = false;
    std::string error;
    auto bytes = packDataFile(chars, CharMetadata::fromRecords({}), options, nullptr, &error);
    EXPECT_TRUE(bytes) << error;
    return bytes ? *bytes : std::vector<uint8_t>{};
}

// The real letters of the UJI writers 1 mod 4, which the builder takes its real forms from.
inline std::string realLettersPath() {
    return (std::filesystem::path(__FILE__).parent_path() /
            "../../../data/handwriting/uji-writers-1mod4.jsonl")
        .lexically_normal()
        .string();
}

}  // namespace hwrdata
