#include "dev_faces.h"

namespace ocreval {

namespace {

constexpr const char* kEnglish = "the English trainer draws it";
constexpr const char* kSecond = "the Western European, Greek and Cyrillic trainers draw it";
constexpr const char* kNone = "no trainer draws it";
constexpr const char* kGentium = "Gentium Plus's design, which the Western European trainer draws";
constexpr const char* kGentiumAll = "Gentium Plus's design, which the Greek and Vietnamese trainers draw";
constexpr const char* kLiberation = "Liberation 2's outlines, which the Greek and Vietnamese trainers draw";
constexpr const char* kNoList = "no list names it";

// Greek and Vietnamese faces apart from the trained and held-out ones, across the style families.
std::vector<HeldOutFace> GreekFaces() {
    return {
        {"Tinos", "serif", false, false, "fonts-croscore", kLiberation},
        {"Gentium Book Plus", "serif", false, false, "fonts-sil-gentiumplus", kGentiumAll},
        {"FreeSans", "sans", false, false, "fonts-freefont-ttf", kNoList},
        {"Noto Sans Mono", "monospace", false, false, "fonts-noto-mono", kNoList},
        {"Cousine", "monospace", false, false, "fonts-croscore", kLiberation},
        {"Tinos", "bold", true, false, "fonts-croscore", kLiberation},
        {"Gentium Book Plus", "italic", false, true, "fonts-sil-gentiumplus", kGentiumAll},
    };
}

std::vector<HeldOutFace> VietnameseFaces() {
    return {
        {"Tinos", "serif", false, false, "fonts-croscore", kLiberation},
        {"Gentium Book Plus", "serif", false, false, "fonts-sil-gentiumplus", kGentiumAll},
        {"FreeSans", "sans", false, false, "fonts-freefont-ttf", kNoList},
        {"Noto Sans Mono", "monospace", false, false, "fonts-noto-mono", kNoList},
        {"Tinos", "bold", true, false, "fonts-croscore", kLiberation},
        {"Tinos", "italic", false, true, "fonts-croscore", kLiberation},
    };
}

// Chinese faces of the Kai, FangSong, Song and Hei families that are neither Arphic's Kai nor Noto's Serif.
// The traditional trainer draws no FangSong or cwTeX Ming face; the cwTeX faces hold no simplified
// characters.
constexpr const char* kBothChinese = "the traditional and simplified trainers draw it";
constexpr const char* kSimplifiedOnly = "the simplified trainer draws it, the traditional one does not";
constexpr const char* kSimplified = "the simplified trainer draws it";

std::vector<HeldOutFace> TraditionalFaces() {
    return {
        {"TW-Kai", "kai", false, false, "fonts-cns11643-kai", kBothChinese},
        {"cwTeXKai", "kai", false, false, "fonts-cwtex-kai", kBothChinese},
        {"cwTeXFangSong", "fangsong", false, false, "fonts-cwtex-fs", kSimplifiedOnly},
        {"cwTeXMing", "song", false, false, "fonts-cwtex-ming", kSimplifiedOnly},
        {"WenQuanYi Zen Hei", "hei", false, false, "fonts-wqy-zenhei", kBothChinese},
    };
}

std::vector<HeldOutFace> SimplifiedFaces() {
    return {
        {"TW-Kai", "kai", false, false, "fonts-cns11643-kai", kBothChinese},
        {"LXGW WenKai", "kai", false, false, "fonts-lxgw-wenkai", kBothChinese},
        {"AR PL SungtiL GB", "song", false, false, "fonts-arphic-gbsn00lp", kSimplified},
        {"WenQuanYi Zen Hei", "hei", false, false, "fonts-wqy-zenhei", kBothChinese},
    };
}

// Japanese faces: Takao's are IPA's outlines (the Japanese trainer draws IPAGothic and IPAMincho), set on a
// full-width grid with little leading; Motoya's rounded gothic is drawn by no trainer.
constexpr const char* kIpa = "IPA's outlines, which the Japanese trainer draws";
constexpr const char* kNoTrainer = "no trainer draws it";

std::vector<HeldOutFace> JapaneseFaces() {
    return {
        {"TakaoGothic", "gothic", false, false, "fonts-takao-gothic", kIpa},
        {"TakaoMincho", "mincho", false, false, "fonts-takao-mincho", kIpa},
        {"MotoyaLMaru", "rounded", false, false, "fonts-motoya-l-maruberi", kNoTrainer},
    };
}

// Korean faces apart from the Nanum ones the held-out list samples: the Korean trainer draws Baekmuk Batang
// and Gulim and UnBatang, not Baekmuk Dotum, the newspaper myeongjo UnShinmun or the pen hand UnPen. UnPen
// stands in for the held-out brush face, which no dev face shares the style of: a hand set square on a fixed
// pitch, whose strokes vary and reach past the syllable's body. UnPilgi, UnPilgia and UnPenheulim set their
// syllables narrow or wide by their shape and read far worse (drawn alone at 50 px: 0.26, 0.34 and 0.18
// top-1 against UnPen's 0.64).
std::vector<HeldOutFace> KoreanFaces() {
    return {
        {"Baekmuk Dotum", "gothic", false, false, "fonts-baekmuk", kNoTrainer},
        {"UnShinmun", "myeongjo", false, false, "fonts-unfonts-extra", kNoTrainer},
        {"UnPen", "pen", false, false, "fonts-unfonts-extra", kNoTrainer},
    };
}

constexpr const char* kTlwgTypo = "Tlwg Typo's design, which the Thai trainer draws";

// Thai faces apart from the trained ones (Loma, Garuda, Kinnari, Waree, Umpush, Tlwg Typo and the loopless
// Sawasdee) and the held-out ones: a looped hand-lettered face and a looped monospace face.
std::vector<HeldOutFace> ThaiFaces() {
    return {
        {"Purisa", "looped", false, false, "fonts-tlwg-purisa-ttf", kNoTrainer},
        {"Tlwg Typist", "monospace", false, false, "fonts-tlwg-typist-ttf", kTlwgTypo},
    };
}

// Arabic faces apart from the trained ones (Amiri, Scheherazade, Noto Naskh Arabic and the Kacst book, naskh,
// office and letter faces) and the held-out ones: two square, heavy Kufi-like display faces, a plain sans
// one, a Naskh text face with the written hand's leaning alef and lam (SIL's Harmattan would be nearer
// Lateef, but shares the held-out face's design), and a square text Kufi of even strokes and flat joins.
std::vector<HeldOutFace> ArabicFaces() {
    return {
        {"AlArabiya", "kufi", false, false, "fonts-arabeyes", kNoTrainer},
        {"Tarablus", "kufi", false, false, "fonts-arabeyes", kNoTrainer},
        {"KacstOne", "sans", false, false, "fonts-kacst-one", kNoTrainer},
        {"Furat", "naskh", false, false, "fonts-arabeyes", kNoTrainer},
        {"Mashq", "kufi", false, false, "fonts-arabeyes", kNoTrainer},
    };
}

}  // namespace

std::vector<HeldOutFace> DevFaces(FaceScript script) {
    if (script == FaceScript::Japanese) return JapaneseFaces();
    if (script == FaceScript::Korean) return KoreanFaces();
    if (script == FaceScript::Thai) return ThaiFaces();
    if (script == FaceScript::Arabic) return ArabicFaces();
    if (script == FaceScript::Greek) return GreekFaces();
    if (script == FaceScript::Vietnamese) return VietnameseFaces();
    if (script == FaceScript::ChineseTraditional) return TraditionalFaces();
    if (script == FaceScript::ChineseSimplified) return SimplifiedFaces();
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
