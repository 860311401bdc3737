// The held-out faces of each script. No list of tools/ocrtrain names any of these families; where a face
// shares a design with a trained one, `shares` says so, so that a figure taken on it is read with that in
// mind.
#include "held_out_faces.h"

namespace ocreval {

namespace {

constexpr const char* kUrw = "URW's Latin design (Nimbus), which the English trainer draws";

const std::vector<HeldOutFace>& Latin() {
    static const std::vector<HeldOutFace> faces = {
        {"FreeSerif", "serif", false, false, "fonts-freefont-ttf", kUrw},
        {"Linux Libertine O", "serif", false, false, "fonts-linuxlibertine", ""},
        {"PT Sans", "sans", false, false, "fonts-paratype", ""},
        {"Roboto Slab", "slab", false, false, "fonts-roboto-slab", ""},
        {"PT Mono", "monospace", false, false, "fonts-paratype", ""},
        {"PT Sans Narrow", "condensed", false, false, "fonts-paratype", ""},
        {"PT Serif", "bold", true, false, "fonts-paratype", ""},
        {"Linux Libertine O", "italic", false, true, "fonts-linuxlibertine", ""},
    };
    return faces;
}

const std::vector<HeldOutFace>& Greek() {
    static const std::vector<HeldOutFace> faces = {
        {"FreeSerif", "serif", false, false, "fonts-freefont-ttf", ""},
        {"GFS Didot", "serif", false, false, "fonts-gfs-didot", ""},
        {"Linux Libertine O", "serif", false, false, "fonts-linuxlibertine", ""},
        {"Roboto Slab", "slab", false, false, "fonts-roboto-slab", ""},
        {"FreeMono", "monospace", false, false, "fonts-freefont-ttf", ""},
        {"GFS Didot", "bold", true, false, "fonts-gfs-didot", ""},
        {"GFS Didot", "italic", false, true, "fonts-gfs-didot", ""},
    };
    return faces;
}

const std::vector<HeldOutFace>& Vietnamese() {
    static const std::vector<HeldOutFace> faces = {
        {"Noto Serif", "serif", false, false, "fonts-noto-core",
         "the second-generation alphabetic trainers draw it (the Vietnamese one does not)"},
        {"Linux Libertine O", "serif", false, false, "fonts-linuxlibertine", ""},
        {"Roboto Slab", "slab", false, false, "fonts-roboto-slab", ""},
        {"PT Sans", "sans", false, false, "fonts-paratype", ""},
    };
    return faces;
}

}  // namespace

std::vector<HeldOutFace> HeldOutFaces(FaceScript script) {
    switch (script) {
        case FaceScript::Latin:
        case FaceScript::Cyrillic:
            return Latin();
        case FaceScript::Greek:
            return Greek();
        case FaceScript::Vietnamese:
            return Vietnamese();
        case FaceScript::ChineseTraditional:
            return {{"Noto Serif CJK TC", "song", false, false, "fonts-noto-cjk", ""},
                    {"AR PL UKai TW", "kai", false, false, "fonts-arphic-ukai",
                     "Arphic's Kai, as AR PL KaitiM Big5 is"}};
        case FaceScript::ChineseSimplified:
            return {{"Noto Serif CJK SC", "song", false, false, "fonts-noto-cjk", ""},
                    {"AR PL UKai CN", "kai", false, false, "fonts-arphic-ukai",
                     "Arphic's Kai, as AR PL KaitiM GB is"}};
        case FaceScript::Japanese:
            return {{"Noto Serif CJK JP", "mincho", false, false, "fonts-noto-cjk", ""},
                    {"VL Gothic", "gothic", false, false, "fonts-vlgothic", ""}};
        case FaceScript::Korean:
            return {{"Noto Serif CJK KR", "myeongjo", false, false, "fonts-noto-cjk", ""},
                    {"NanumBarunGothic", "gothic", false, false, "fonts-nanum", "the Nanum family's maker"},
                    {"NanumSquareRound", "rounded", false, false, "fonts-nanum", "the Nanum family's maker"},
                    {"UnGungseo", "brush", false, false, "fonts-unfonts-core", ""}};
        case FaceScript::Thai:
            return {{"Noto Serif Thai", "looped", false, false, "fonts-noto-core", ""},
                    {"Noto Looped Thai", "looped", false, false, "fonts-noto-core", ""},
                    {"Norasi", "looped", false, false, "fonts-thai-tlwg", ""},
                    {"Laksaman", "looped", false, false, "fonts-thai-tlwg", ""},
                    {"Noto Sans Thai", "loopless", false, false, "fonts-noto-core", ""}};
        case FaceScript::Arabic:
            return {{"Noto Sans Arabic", "sans", false, false, "fonts-noto-core", ""},
                    {"Noto Kufi Arabic", "kufi", false, false, "fonts-noto-core", ""},
                    {"Lateef", "naskh", false, false, "fonts-sil-lateef", ""}};
    }
    return {};
}

}  // namespace ocreval
