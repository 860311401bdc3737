// Build selection of the kernel sources. Every source is compiled twice: the plain build and, with
// HWR_ENGLISH_BUILD, the English build. HWR_EXPORT names an exported entry point of the current build and
// HWR_NAMESPACE_BEGIN/END wrap the build's internals, so both builds link into one library.
#pragma once

#ifdef HWR_ENGLISH_BUILD
#define HWR_EXPORT(name) name##_eng
#define HWR_BUILD_NS eng
#define HWR_IS_ENGLISH 1
#else
#define HWR_EXPORT(name) name
#define HWR_BUILD_NS plain
#define HWR_IS_ENGLISH 0
#endif

#define HWR_NAMESPACE_BEGIN \
    namespace hwr {         \
    namespace HWR_BUILD_NS {
#define HWR_NAMESPACE_END \
    }                     \
    }

namespace hwr {
namespace HWR_BUILD_NS {
inline constexpr bool kEnglishBuild = HWR_IS_ENGLISH != 0;
}
}  // namespace hwr
