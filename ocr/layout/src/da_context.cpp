// Set-up of the document context's tree.
#include "ocrlayout/da_context.h"

#include <cstring>

namespace ocr {

int DaContextInit(DaContext* context) {
    if (context == nullptr) return 0;
    // Zero-filled: later stages copy node fields that a request leaves as the pool held them.
    std::memset(context->nodes, 0, sizeof(context->nodes));
    context->scratchPtr = nullptr;
    return bListConstructor(context->nodes, &context->list, kDocumentPoolCapacity, kDocumentPoolCapacity,
                            100);
}

}  // namespace ocr
