// The document context: the caller-owned block in which document analysis builds its tree. The node list
// header, its 16,384 nodes right behind it, a scratch area for the callers and the scratch pointer.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ocrcore/node_tree.h"

namespace ocr {

inline constexpr std::size_t kDaScratchSize = 6144;

struct DaContext {
    OcrNodeList list;
    OcrNode nodes[kDocumentPoolCapacity];
    std::uint8_t scratch[kDaScratchSize];
    std::uint8_t* scratchPtr;
};
static_assert(offsetof(DaContext, nodes) == 56);
static_assert(offsetof(DaContext, scratch) == 2359352);
static_assert(offsetof(DaContext, scratchPtr) == 2365496);
static_assert(sizeof(DaContext) == 2365504);

inline constexpr std::int32_t kDaContextSize = static_cast<std::int32_t>(sizeof(DaContext));

// Sets up the context's tree: the whole pool carved at once, growth chunk 100.
int DaContextInit(DaContext* context);

}  // namespace ocr
