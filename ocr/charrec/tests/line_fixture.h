// A page for character-recognition tests: a node pool with one group and one line, a blank 1-bit page
// image, and fake alphabetic builds and CJK recognizers handed in.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "ocrcharrec/line_recognizers.h"
#include "ocrcore/engine_services.h"
#include "ocrcore/node_tree.h"
#include "ocrcore/ocr_image.h"

namespace ocr::testing {

struct Glyph {
    std::uint16_t code;
    PackedRect box;  // rows from the bottom
    std::uint16_t distance = 10;
};

class Page {
  public:
    explicit Page(int width = 400, int height = 100, std::uint32_t capacity = 512) : nodes_(capacity) {
        bListConstructor(nodes_.data(), &list_, capacity, capacity, 16);
        OcrImageCreate(&image_, width, height, 1, 300, 300);
        // Clear image: every bit set is background.
        std::memset(image_.bits, 0xFF, static_cast<std::size_t>(DibStride(width, 1) * height));
        group_ = RequestGroup(
            &list_, nullptr, nullptr,
            PackedRect{0, static_cast<std::int16_t>(height - 1), static_cast<std::int16_t>(width - 1), 0}, 0);
        group_->weight = kGroupHorizontal;
        line_ = RequestLine(&list_, group_, nullptr, nullptr, PackedRect{0, 0, 0, 0}, 0);
    }
    ~Page() { OcrImageRelease(&image_); }
    Page(const Page&) = delete;
    Page& operator=(const Page&) = delete;

    OcrNodeList* list() { return &list_; }
    OcrNode* line() { return line_; }
    OcrImage image() const { return image_; }

    // Appends characters and grows the line's box over them.
    OcrNode* Add(const Glyph& g) {
        OcrNode* last = line_->firstChild;
        while (last != nullptr && last->next != nullptr)
            last = last->next;
        OcrNode* c = RequestCharacter(&list_, line_, last, nullptr, g.box, 0);
        c->cand.count = 1;
        c->cand.codes[0] = g.code;
        c->cand.distances[0] = g.distance;
        if (last == nullptr) {
            line_->box = g.box;
        } else {
            line_->box.left = std::min(line_->box.left, g.box.left);
            line_->box.right = std::max(line_->box.right, g.box.right);
            line_->box.top = std::max(line_->box.top, g.box.top);
            line_->box.bottom = std::min(line_->box.bottom, g.box.bottom);
        }
        return c;
    }
    // Characters of the text, each `width` wide with `gap` blank columns between, rows 10 to 40.
    void AddText(const std::u16string& text, int width = 10, int gap = 2, int left = 10) {
        for (char16_t ch : text) {
            Add({static_cast<std::uint16_t>(ch),
                 PackedRect{static_cast<std::int16_t>(left), 40, static_cast<std::int16_t>(left + width - 1),
                            10}});
            left += width + gap;
        }
    }
    // Ink over a box (rows from the bottom).
    void Paint(PackedRect box) {
        const std::int64_t stride = DibStride(image_.header->biWidth, 1);
        for (int y = box.bottom; y <= box.top; ++y)
            for (int x = box.left; x <= box.right; ++x)
                image_.bits[y * stride + (x >> 3)] &= static_cast<std::uint8_t>(~(0x80 >> (x & 7)));
    }

    std::u16string Codes() const { return CodesOf(line_); }
    static std::u16string CodesOf(const OcrNode* line) {
        std::u16string s;
        for (const OcrNode* c = line->firstChild; c != nullptr; c = c->next)
            s.push_back(static_cast<char16_t>(c->cand.codes[0]));
        return s;
    }

  private:
    std::vector<OcrNode> nodes_;
    OcrNodeList list_{};
    OcrImage image_{};
    OcrNode* group_ = nullptr;
    OcrNode* line_ = nullptr;
};

// One entry of a fake build's answer, rows from the top of the line image.
struct FakeEntry {
    std::uint16_t code;
    std::uint16_t confidence;
    std::uint16_t x1, x2, y1, y2;
};

// What the fake builds answer and what they were given.
struct FakeBuilds {
    std::vector<FakeEntry> entries;
    int answer = 1;
    int calls = 0;
    std::uint16_t mask = 0;
    int subLanguage = -1;
    int imageWidth = 0, imageHeight = 0;
    int inkRows = 0;    // rows of the line image that hold ink
    bool wide = false;  // 12-byte entries
};

inline FakeBuilds& Fakes() {
    static FakeBuilds fakes;
    return fakes;
}

inline int FakeRecognizeTextLine(std::uint8_t* result, std::uint16_t mask, int subLanguage, OcrImage image) {
    FakeBuilds& f = Fakes();
    ++f.calls;
    f.mask = mask;
    f.subLanguage = subLanguage;
    f.imageWidth = image.header->biWidth;
    f.imageHeight = image.header->biHeight;
    f.inkRows = 0;
    const std::int64_t stride = DibStride(f.imageWidth, 1);
    for (int y = 0; y < f.imageHeight; ++y)
        for (int x = 0; x < f.imageWidth; ++x)
            if (!(image.bits[y * stride + (x >> 3)] & (0x80 >> (x & 7)))) {
                ++f.inkRows;
                break;
            }
    if (f.answer == 0) return 0;
    const std::size_t n = f.entries.size();
    result[0] = static_cast<std::uint8_t>(n & 0xFF);
    result[1] = static_cast<std::uint8_t>(n >> 8);
    std::uint8_t* p = result + 2;
    auto put16 = [&](std::uint16_t v) {
        *p++ = static_cast<std::uint8_t>(v & 0xFF);
        *p++ = static_cast<std::uint8_t>(v >> 8);
    };
    for (std::size_t i = 0; i < n && i < 512; ++i) {
        const FakeEntry& e = f.entries[i];
        if (f.wide) {
            put16(e.code);
            put16(e.confidence);
        } else {
            *p++ = static_cast<std::uint8_t>(e.code);
            *p++ = static_cast<std::uint8_t>(e.confidence);
        }
        put16(e.x1);
        put16(e.x2);
        put16(e.y1);
        put16(e.y2);
    }
    return 1;
}

// The tests' line recognizers: the fake build for every alphabetic build, and the Chinese recognizer a
// test gives (none: the line is not read).
class FakeLineRecognizers final : public LineRecognizers {
  public:
    using Chinese = int (*)(OcrNodeList*, OcrNode*, int, int, std::uint16_t, int, OcrImage, int, int, int);
    Chinese chinese = nullptr;

    int CocrRecogLine(OcrNodeList* list, OcrNode* line, int direction, int orientation, std::uint16_t flags,
                      int variantA, OcrImage page, int variantB, int simplified,
                      int reserved) const override {
        return chinese != nullptr ? chinese(list, line, direction, orientation, flags, variantA, page,
                                            variantB, simplified, reserved)
                                  : 0;
    }
    int JocrRecogLine(OcrNodeList*, OcrNode*, int, int, std::uint16_t, int, OcrImage) const override {
        return 0;
    }
    int KocrRecogLine(OcrNodeList*, OcrNode*, int, int, std::uint16_t, int, OcrImage) const override {
        return 0;
    }
    int RecognizeTextLine(AlphaBuild, std::uint8_t* result, std::uint16_t mask, int subLanguage,
                          OcrImage image) const override {
        return FakeRecognizeTextLine(result, mask, subLanguage, image);
    }
};

inline FakeLineRecognizers& Recognizers() {
    static FakeLineRecognizers recognizers;
    return recognizers;
}

// Language services whose load answers `loads`; the rest answer as the stand-ins do.
struct FakeLanguage final : StandInLanguageServices {
    int loads = 1;
    int OcrLoadLanguage(OcrModeMask) const override { return loads; }
};

inline FakeLanguage& Language() {
    static FakeLanguage language;
    return language;
}

// Hands in the fake recognizers (no Chinese one) and language services whose load answers 1.
inline void InstallFakes() {
    Fakes() = FakeBuilds{};
    Recognizers() = FakeLineRecognizers{};
    OcrUseLineRecognizers(&Recognizers());
    Language() = FakeLanguage{};
    OcrUseLanguage(&Language());
}

}  // namespace ocr::testing
