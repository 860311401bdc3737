// The progress values of the document analysis: process-wide, shared by the plain and the English build.
#include <cstdint>

namespace hwr {

uint16_t wProgress = 0;
uint16_t wProgress_Remaing = 0;

}  // namespace hwr
