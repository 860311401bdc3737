// The kernel's entries on packed DIB blocks with their results as lists of character objects, and the
// barcode entry: a colour or gray picture binarised by the kernel's binariser and handed to the barcode
// reader through the engine's service table.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ocrcore/engine_entry.h"
#include "ocrcore/glimmet_process.h"
#include "ocrcore/kernel_entry.h"

namespace ocr {

class COCRChar {
  public:
    COCRChar(std::uint16_t count, const std::uint16_t* codes, std::int32_t left, std::int32_t top,
             std::int32_t right, std::int32_t bottom);
    virtual ~COCRChar() = default;

    std::uint32_t one = 1;
    std::uint16_t count = 0;
    std::uint16_t codes[30] = {};
    std::uint16_t constant1 = 1;
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
    std::uint16_t firstCode = 0;
    std::uint16_t zero = 0;
    std::uint16_t constant12 = 12;
};

// A doubly linked list whose nodes come from blocks of `blockSize` nodes allocated on demand and released
// only all together.
template <typename T, typename A>
class CSDKList {
  public:
    struct Node {
        Node* next;
        Node* prev;
        T element;
    };
    explicit CSDKList(std::uint32_t blockSize = 10) : blockSize_(blockSize == 0 ? 10 : blockSize) {}
    CSDKList(const CSDKList&) = delete;
    CSDKList& operator=(const CSDKList&) = delete;
    virtual ~CSDKList() { RemoveAll(); }

    Node* AddTail(A element);
    void RemoveAll();
    // Deletes every element through its virtual destructor, then RemoveAll.
    void DeleteAll();
    Node* head() const { return head_; }
    Node* tail() const { return tail_; }
    std::uint32_t count() const { return count_; }

  private:
    Node* NewNode(Node* prev, Node* next);
    Node* head_ = nullptr;
    Node* tail_ = nullptr;
    std::uint32_t count_ = 0;
    Node* free_ = nullptr;
    void* blocks_ = nullptr;
    std::uint32_t blockSize_;
};

using COCRCharList = CSDKList<COCRChar*, COCRChar*>;

struct KernelDibRequest {
    KernelOptionWord option;
    std::uint32_t reserved;
    std::uint32_t inputCodePage;
    std::uint32_t outputCodePage;
    std::uint32_t flow;
    const foundation::tagBITMAPINFOHEADER* dib;
};

struct KernelListResult {
    std::uint32_t orientation;
    void* image;
    std::uint64_t reserved;
    std::uint32_t width;
    std::uint32_t height;
    COCRCharList* list;
};
static_assert(sizeof(KernelListResult) == 40);

// Generic node-block operations (offered): a block of `count` nodes of `size` bytes chained after `chain`.
void* NodeBlockAlloc(void** chain, std::size_t count, std::size_t size);
void NodeBlockFreeChain(void** chain);

std::int32_t KernelRecognizeDib(const KernelDibRequest* request, KernelListResult* result);
std::int32_t KernelExtractLineRectsDib(const KernelDibRequest* request, const std::uint16_t* records,
                                       std::size_t recordUnits, KernelListResult* result);
int KernelListResultFree(KernelListResult* result);
int KernelBinarizeDib(const foundation::tagBITMAPINFOHEADER* dib, void** out);
void KernelSetFamilyFlag(std::uint8_t second, std::uint8_t familyFlag);
std::uint8_t KernelFamilyFlag();
int KernelStubTrue();
int KernelStubTrueToo();

void KernelOutputToCharList(const void* image, std::int32_t* status, KernelParams* params,
                            const KernelLineOutput* output, const KernelDibRequest* request,
                            KernelListResult* result);
void KernelRecordsToCharList(COCRCharList* list, const std::uint16_t* records, bool convert,
                             const KernelDibRequest* request);

// The barcode entry's pictures as the reader takes them (OcrRecogBarcode, barcode/barcode_decode.h, hands
// in the barcode reader; a test may hand in its own): true when `decode` read a code, its text then in
// `out` as 16-bit units (each byte sign-extended) ending in 0. A picture that is not 1 bit is made 1 bit by
// the kernel's binariser first, and a clean two-level one is tried again from its own two levels.
using BarcodeDecoder = bool (*)(OcrImage image, void* result, std::uint16_t mode);
bool OcrRecogBarcodeWith(BarcodeDecoder decode, const foundation::tagBITMAPINFOHEADER* dib,
                         std::uint32_t mode, std::uint16_t* out);

}  // namespace ocr
