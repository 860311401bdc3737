// Size of the work memory a caller allocates for one handle of this build.
#include <hwrkernel/hwr_api.h>

#include "../build.h"

extern "C" int64_t HWR_EXPORT(QZHWRGetRamSize)(void) {
    return hwr::HWR_BUILD_NS::kEnglishBuild ? HWR_RAM_SIZE_ENG : HWR_RAM_SIZE;
}
