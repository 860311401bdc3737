// The Arabic build from the command line: its entries straight from the build, and the same line read
// through the engine's line driver, which puts it in reading order.
#include "arabic_textline.h"

#include <cstdio>
#include <iostream>
#include <stdexcept>
#include <vector>

#include "alphaline_arabic/arabic_build.h"
#include "line_tree.h"
#include "ocrcharrec/line_driver.h"
#include "pictures.h"
#include "truth_oracle.h"

namespace ocrtool {

int ArabicTextline(const std::string& path, int charset) {
    Picture picture, line;
    std::string error;
    if (!LoadPicture(path, &picture, &error) || !ConvertPicture(picture, 1, &line, &error)) {
        std::cerr << "error: " << error << "\n";
        return 1;
    }
    std::vector<std::uint8_t> result(6146, 0);
    alphaline::arabic::AcquireLineRecognizer(2);
    const int status = alphaline::arabic::RecognizeTextLine(result.data(), static_cast<std::int16_t>(charset),
                                                            2, line.image);
    std::vector<std::uint16_t> text(1024, 0);
    if (status) {
        try {
            LineTree tree(ocr::kGroupHorizontal);
            for (const ocr::PackedRect& box : InkRuns(line.image, false))
                tree.Add(box);
            const ocr::OcrModeMask mode = kArabicLanguage | (static_cast<ocr::OcrModeMask>(charset & 7) << 9);
            if (ocr::OcrRecogLineText(&tree.list, tree.line, mode, text.data(),
                                      static_cast<std::uint32_t>(text.size()), line.image) != 0)
                text[0] = 0;
        } catch (const std::runtime_error&) {
            text[0] = 0;  // more ink runs than the node pool holds: the driver has no reading
        }
    }
    alphaline::arabic::ReleaseLineRecognizer();
    if (!status) {
        std::cout << "status 0\n";
        return 1;
    }
    std::string reading;
    for (std::size_t i = 0; i < text.size() && text[i]; ++i)
        AppendUtf8(reading, text[i]);
    auto u16 = [&](std::size_t at) { return static_cast<unsigned>(result[at] | result[at + 1] << 8); };
    std::string entries;
    for (unsigned e = 0, count = u16(0); e < count; ++e) {
        const std::size_t at = 2 + 12 * e;
        char row[96];
        std::snprintf(row, sizeof row, "U+%04X %u %u %u %u %u\n", u16(at), u16(at + 2), u16(at + 4),
                      u16(at + 6), u16(at + 8), u16(at + 10));
        entries += row;
    }
    std::cout << reading << "\n" << entries;
    return 0;
}

}  // namespace ocrtool
