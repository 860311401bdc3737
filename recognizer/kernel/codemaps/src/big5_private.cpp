// Big5 user-defined areas and their private-use code points (the layout Big5 and HKSCS share).
#include <hwrcodemaps/code_maps.h>

namespace hwr::codemaps {

// Numbers a Big5 code's cell within its 157-cell row and adds the base of its lead byte's block,
// giving 0 outside the user-defined areas.
uint16_t big5_private_code(uint16_t big5) {
    const int lead = big5 >> 8, trail = big5 & 0xFF;
    int cell;
    // The 63 low trail bytes take cells 0 to 62, the 94 high ones 63 to 156.
    if (trail >= 0x40 && trail <= 0x7E)
        cell = trail - 0x40;
    else if (trail >= 0xA1 && trail <= 0xFE)
        cell = trail - 0xA1 + 63;
    else
        return 0;
    if (lead >= 0xFA && lead <= 0xFE) return static_cast<uint16_t>(0xE000 + (lead - 0xFA) * 157 + cell);
    if (lead >= 0x8E && lead <= 0xA0) return static_cast<uint16_t>(0xE311 + (lead - 0x8E) * 157 + cell);
    if (lead >= 0x81 && lead <= 0x8D) return static_cast<uint16_t>(0xEEB8 + (lead - 0x81) * 157 + cell);
    if (lead >= 0xC6 && lead <= 0xC8) {
        // This block starts at cell 63, hence the subtraction below.
        if (lead == 0xC6 && cell < 63) return 0;
        return static_cast<uint16_t>(0xF6B1 + (lead - 0xC6) * 157 + cell - 63);
    }
    return 0;
}

}  // namespace hwr::codemaps
