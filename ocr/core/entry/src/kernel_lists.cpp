// The DIB entries with character lists, and the barcode entry.
#include "ocrcore/kernel_lists.h"

#include <cstdlib>
#include <cstring>

#include "ocrcore/engine_services.h"
#include "ocrcore/image_tools.h"
#include "ocrcore/image_turn.h"
#include "ocrcore/kernel_codepages.h"
#include "ocrcore/line_rects.h"
#include "ocrcore/node_tree.h"

namespace ocr {

namespace {
std::uint8_t gFamilyFlag = 1;
std::uint8_t gSecondValue = 2;

struct BlockHeader {
    void* next;
};
}  // namespace

COCRChar::COCRChar(std::uint16_t n, const std::uint16_t* source, std::int32_t l, std::int32_t t,
                   std::int32_t r, std::int32_t b)
    : count(n > 30 ? 30 : n), left(l), top(t), right(r), bottom(b) {
    for (int i = 0; i < count; ++i)
        codes[i] = source[i];
    firstCode = count > 0 ? codes[0] : 0;
}

void* NodeBlockAlloc(void** chain, std::size_t count, std::size_t size) {
    auto* block = static_cast<BlockHeader*>(AllocZeroed(1, sizeof(BlockHeader) + count * size));
    if (block == nullptr) return nullptr;
    block->next = *chain;
    *chain = block;
    return block + 1;
}

void NodeBlockFreeChain(void** chain) {
    auto* block = static_cast<BlockHeader*>(*chain);
    while (block != nullptr) {
        auto* next = static_cast<BlockHeader*>(block->next);
        std::free(block);
        block = next;
    }
    *chain = nullptr;
}

template <typename T, typename A>
typename CSDKList<T, A>::Node* CSDKList<T, A>::NewNode(Node* prev, Node* next) {
    if (free_ == nullptr) {
        auto* nodes = static_cast<Node*>(NodeBlockAlloc(&blocks_, blockSize_, sizeof(Node)));
        if (nodes == nullptr) return nullptr;
        for (std::uint32_t i = 0; i < blockSize_; ++i) {
            nodes[i].next = free_;
            free_ = &nodes[i];
        }
    }
    Node* node = free_;
    free_ = node->next;
    node->prev = prev;
    node->next = next;
    node->element = T{};
    return node;
}

template <typename T, typename A>
typename CSDKList<T, A>::Node* CSDKList<T, A>::AddTail(A element) {
    Node* node = NewNode(tail_, nullptr);
    if (node == nullptr) return nullptr;
    node->element = element;
    if (tail_ != nullptr) {
        tail_->next = node;
    } else {
        head_ = node;
    }
    tail_ = node;
    ++count_;
    return node;
}

template <typename T, typename A>
void CSDKList<T, A>::RemoveAll() {
    head_ = tail_ = nullptr;
    count_ = 0;
    free_ = nullptr;
    NodeBlockFreeChain(&blocks_);
}

template <typename T, typename A>
void CSDKList<T, A>::DeleteAll() {
    if (count_ == 0) return;
    for (Node* n = head_; n != nullptr; n = n->next)
        delete n->element;
    RemoveAll();
}

template class CSDKList<COCRChar*, COCRChar*>;

void KernelRecordsToCharList(COCRCharList* list, const std::uint16_t* records, bool convert,
                             const KernelDibRequest* request) {
    if (list == nullptr) return;
    list->DeleteAll();
    int cp = -1;
    if (convert && request != nullptr) cp = KernelCodePageIndex(request->inputCodePage);
    std::size_t i = 0;
    while (records != nullptr && i + 5 <= kKernelOutputUnits && records[i] != 0xFFFF) {
        const auto left = static_cast<std::int16_t>(records[i]);
        const auto top = static_cast<std::int16_t>(records[i + 1]);
        const auto right = static_cast<std::int16_t>(records[i + 2]);
        const auto bottom = static_cast<std::int16_t>(records[i + 3]);
        const std::uint16_t n = records[i + 4];
        if (i + 5 + n > kKernelOutputUnits) break;
        const bool empty = static_cast<std::uint16_t>(right + 1) == static_cast<std::uint16_t>(left) ||
                           std::abs(bottom - top) == 65535;
        if (!empty) {
            std::uint16_t codes[30] = {};
            const std::uint16_t kept = n > 30 ? 30 : n;
            std::memcpy(codes, records + i + 5, 2u * kept);
            if (cp >= 0) ToFullWidth(codes, kept < 10 ? kept : 10, cp);
            auto* c = new COCRChar(kept, codes, left, top, right, bottom);
            if (list->AddTail(c) == nullptr) delete c;
        }
        i += 5u + n;
    }
}

void KernelOutputToCharList(const void* image, std::int32_t* status, KernelParams* params,
                            const KernelLineOutput* output, const KernelDibRequest* request,
                            KernelListResult* result) {
    if (result == nullptr || status == nullptr) return;
    std::memset(result, 0, sizeof(KernelListResult));
    if (*status >= 5 || *status < 0) return;
    const auto* header = static_cast<const foundation::tagBITMAPINFOHEADER*>(image);
    if (*status >= 1 && DibBlockTurnedCopy(&result->image, *status, header) == 1) {
        const auto* h = static_cast<const foundation::tagBITMAPINFOHEADER*>(result->image);
        result->width = static_cast<std::uint32_t>(h->biWidth);
        result->height = static_cast<std::uint32_t>(h->biHeight);
    }
    result->list = new COCRCharList(10);
    if (params != nullptr && output != nullptr) params->direction = output->format;
    KernelRecordsToCharList(result->list, output != nullptr ? output->records : nullptr, false, request);
    result->orientation = static_cast<std::uint32_t>(*status);
    *status = 0;
}

namespace {
// The request checks, the kernel image and the conversion shared by the DIB entries; `run` makes the line
// output from the image and the parameters.
template <typename Run>
std::int32_t RunDibEntry(const KernelDibRequest* request, KernelListResult* result, Run run) {
    if (request == nullptr || request->dib == nullptr) return kKernelNoPixels;
    if (request->option == 0) return kKernelNoOption;
    KernelParams params;
    BuildKernelParams(&params, request->option, request->inputCodePage, request->outputCodePage,
                      request->flow);
    void* image = CopyDibBlock(request->dib);
    if (image == nullptr) return -1;
    KernelLineOutput output;
    std::int32_t status = run(&image, &params, &output);
    KernelOutputToCharList(image, &status, &params, &output, request, result);
    std::free(image);
    KernelOutputFree(&output);
    return status;
}
}  // namespace

std::int32_t KernelRecognizeDib(const KernelDibRequest* request, KernelListResult* result) {
    return RunDibEntry(request, result, [](void** image, KernelParams* params, KernelLineOutput* output) {
        return RunGlimmetProcess(image, params, gFamilyFlag != 0, output);
    });
}

std::int32_t KernelExtractLineRectsDib(const KernelDibRequest* request, const std::uint16_t* records,
                                       std::size_t recordUnits, KernelListResult* result) {
    return RunDibEntry(request, result, [&](void** image, KernelParams* params, KernelLineOutput* output) {
        return LineRectsFromCharRecords(*image, params, gFamilyFlag != 0, records, recordUnits, output);
    });
}

int KernelListResultFree(KernelListResult* result) {
    if (result == nullptr) return -1;
    std::free(result->image);
    if (result->list != nullptr) {
        result->list->DeleteAll();
        delete result->list;
    }
    std::memset(result, 0, sizeof(KernelListResult));
    return 0;
}

int KernelBinarizeDib(const foundation::tagBITMAPINFOHEADER* dib, void** out) {
    if (out == nullptr) return 0;
    OcrImage image;
    KernelImageToOneBit(dib, &image);
    *out = image.header;
    return 0;
}

void KernelSetFamilyFlag(std::uint8_t second, std::uint8_t familyFlag) {
    gSecondValue = second;
    gFamilyFlag = familyFlag;
}

std::uint8_t KernelFamilyFlag() {
    return gFamilyFlag;
}

int KernelStubTrue() {
    return 1;
}
int KernelStubTrueToo() {
    return 1;
}

bool OcrRecogBarcodeWith(BarcodeDecoder decode, const foundation::tagBITMAPINFOHEADER* dib,
                         std::uint32_t mode, std::uint16_t* out) {
    if (dib == nullptr || decode == nullptr) return false;
    OcrImage converted;
    const foundation::tagBITMAPINFOHEADER* header = dib;
    if (dib->biBitCount != 1) {
        if (KernelImageToOneBit(dib, &converted) == 0) return false;
        header = converted.header;
    }
    auto* base = reinterpret_cast<std::uint8_t*>(const_cast<foundation::tagBITMAPINFOHEADER*>(header));
    OcrImage image{const_cast<foundation::tagBITMAPINFOHEADER*>(header),
                   reinterpret_cast<foundation::tagRGBQUAD*>(base + 40),
                   base + 40 + KernelPaletteBytes(header->biBitCount)};
    char text[255] = {};
    bool read = decode(image, text, static_cast<std::uint16_t>(mode & 0xFFFF));
    // The text-line binariser takes a picture darker than it is light for light print on dark ground and
    // inverts it with its edges drawn in, which wipes out the narrow spaces of a bar-heavy symbol (2 of 5).
    // A clean two-level picture is read again from its own two levels, its darker one as ink.
    OcrImage twoLevel;
    if (!read && dib->biBitCount != 1 && KernelTwoLevelToOneBit(dib, &twoLevel) == 1) {
        std::memset(text, 0, sizeof(text));
        read = decode(twoLevel, text, static_cast<std::uint16_t>(mode & 0xFFFF));
        std::free(twoLevel.header);
    }
    if (read && out != nullptr) {
        text[sizeof(text) - 1] = 0;
        std::size_t i = 0;
        for (; text[i] != 0; ++i)
            out[i] = static_cast<std::uint16_t>(static_cast<std::int16_t>(static_cast<signed char>(text[i])));
        out[i] = 0;
    }
    if (header != dib) std::free(converted.header);
    return read;
}

}  // namespace ocr
