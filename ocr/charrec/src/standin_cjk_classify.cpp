// Stand-ins for the classifier entries of cjk_classify_entry.h until the classifiers are linked: the cell
// classifier answers "no data file", the code-to-class mappings follow the files' class layouts (the
// Japanese kana block, which needs the classifier's kana table, gives -1).
#include "ocrcharrec/cjk_classify_entry.h"

namespace ocr {

int CocrRecogCharInLine(const CharBitmapDesc*, CharCandidates*, const std::uint8_t*) {
    return -2;
}

int CocrCodeToClass(EngineCharCode code, std::uint16_t charset) {
    const int lead = code & 0xFF, trail = code >> 8, x = lead << 8 | trail;
    if ((charset & 0x10) != 0) {
        if (x < 0xA440 || x > 0xF9DC || (x >= 0xC67F && x <= 0xC93F)) return -1;
        const int k = trail < 0x7F ? trail : trail - 34;
        const int j = 157 * lead + k - 25812;
        return j < 5401 ? j : j - 408;
    }
    if (x < 0xB0A1 || x > 0xF7FE || (x >= 0xD7FA && x <= 0xD8A0)) return -1;
    return x <= 0xD7F9 ? 94 * lead + trail - 16705 : 94 * lead + trail - 16710;
}

int JocrCodeToClass(EngineCharCode code) {
    const int lead = code & 0xFF, trail = code >> 8, x = lead << 8 | trail, c = trail < 0x7F ? 1 : 0;
    if (lead == 0x81) return x == 0x8157 ? 0 : x == 0x8158 ? 1 : x == 0x81A7 ? 2 : -1;
    if (lead < 0x88) return -1;
    if (x >= 0x889F && x <= 0x9872) return 188 * lead + trail + c - 25580;
    if (x >= 0x989F && x <= 0x9FFC) return 188 * lead + trail + c - 25623;
    if (x >= 0xE040 && x <= 0xEAA4) return 188 * lead + trail + c + 27881 - 65536;
    return -1;
}

int KocrCodeToClass(EngineCharCode code) {
    const int lead = code & 0xFF, trail = code >> 8, v = lead << 8 | trail;
    if (v < 0xB0A1 || v > 0xFDFE || (v >= 0xC8FF && v <= 0xCAA0)) return -1;
    return (v < 0xC8FF ? 94 * lead + trail + 48831 : 94 * lead + trail + 48737) & 0xFFFF;
}

}  // namespace ocr
