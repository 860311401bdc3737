// Set-up of the document context's tree.
#include "ocrlayout/da_context.h"

namespace ocr {

int DaContextInit(DaContext* context) {
    if (context == nullptr) return 0;
    context->scratchPtr = nullptr;
    return bListConstructor(context->nodes, &context->list, kDocumentPoolCapacity, kDocumentPoolCapacity, 100);
}

}  // namespace ocr
