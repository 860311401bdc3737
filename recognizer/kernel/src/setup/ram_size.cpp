// Size of the work memory a caller allocates for one handle of this build.
#include <hwrkernel/hwr_api.h>

#include "setup/setup.h"

HWR_NAMESPACE_BEGIN

int64_t GetRAMSize() {
    return kRamSize;
}

HWR_NAMESPACE_END

extern "C" int64_t HWR_EXPORT(QZHWRGetRamSize)(void) {
    return hwr::HWR_BUILD_NS::GetRAMSize();
}
