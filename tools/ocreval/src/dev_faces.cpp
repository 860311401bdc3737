#include "dev_faces.h"

namespace ocreval {

namespace {

constexpr const char* kEnglish = "the English trainer draws it";
constexpr const char* kSecond = "the Western European, Greek and Cyrillic trainers draw it";
constexpr const char* kNone = "no trainer draws it";
constexpr const char* kGentium = "Gentium Plus's design, which the Western European trainer draws";

}  // namespace

std::vector<HeldOutFace> DevFaces(FaceScript script) {
    if (script != FaceScript::Latin) return {};
    // Serif faces that join f with i, l and f, monospace faces with a footed r and a tailed l.
    return {
        {"TeX Gyre Pagella", "serif", false, false, "fonts-texgyre", kEnglish},
        {"EB Garamond", "serif", false, false, "fonts-ebgaramond", kSecond},
        {"Gentium Book Plus", "serif", false, false, "fonts-sil-gentiumplus", kGentium},
        {"Open Sans", "sans", false, false, "fonts-open-sans", kSecond},
        {"TeX Gyre Cursor", "monospace", false, false, "fonts-texgyre", kEnglish},
        {"Noto Sans Mono", "monospace", false, false, "fonts-noto-mono", kNone},
        {"TeX Gyre Termes", "bold", true, false, "fonts-texgyre", kEnglish},
        {"EB Garamond", "italic", false, true, "fonts-ebgaramond", kSecond},
    };
}

}  // namespace ocreval
