// Writes the Korean recognizer's syllable tables as C++ source: the open-bar syllables, the look-alike
// table and the two bar tables. The keys are kept here as the syllables they are; each value is made from
// its key's jamo (s = code - 0xAC00: initial s / 588, vowel s % 588 / 28, final s % 28) by the table's
// vowel rule, and every syllable is turned into its KS X 1001 code (lead byte high) through iconv EUC-KR.
// Usage: ko_tables_gen OUT.cpp
#include <iconv.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/utf8.h"

namespace {

// Vowel indices of the jamo order.
enum Vowel : int {
    A = 0,
    AE = 1,
    YA = 2,
    YAE = 3,
    EO = 4,
    E = 5,
    YEO = 6,
    YE = 7,
    O = 8,
    WA = 9,
    WAE = 10,
    OE = 11,
    U = 13,
    WEO = 14,
    WE = 15,
    WI = 16,
    EU = 18,
    UI = 19,
    I = 20,
};

const char* const kOpenBar = "가갸기끼리마먀미바뱌비사시아야이카캬키";
const char* const kLookalikeKeys =
    "괴괵괸괼굄굅굇굉기긱긴긷길긺김깁깃깅깆깊꾀꾈꾕끼끽낀낄낌낍낏낑뇌뇔니닉닌닐닒님닙닛닝되된될디딕딘딛딜딤딥"
    "딧딨"
    "딩딪뙤띠띤띨띰띱띳띵뢰뢴리릭린릴림립릿링뫼묀묑미믹민믿밀밂밈밉밋밍뵈뵌비빅빈빌빎빔빕빗빙삐삑삔삘삠삡삣삥"
    "시"
    "식신싣실심십싯싱쐬쐰씨씩씬씰씸씽외왹왼욀욈욉욋욍이익인일읽읾잃임입잇있잉잎죄죌죕지직진짇질짊짐집짓징짖찌"
    "찍"
    "찐찔찜찝찡치칙친칠침칩칫칭키킥킨킬킴킵킷킹퇴퇸티틱틴틸팀팁팃팅푀피픽핀필핌핍핏핑회획횐횔횟횡희히힉힌힐힘"
    "힙"
    "힛힝";
const char* const kBarAKeys =
    "가갸고과그까꼬꽈꾸나노누다도돠두드따똬뜨라로마모무바보봐빠뽀사샤소솨수싸쏘쏴쑤쓰아야오와우으자쟈조좌짜쪼"
    "쫘"
    "쭈차초추카코콰쿠타토톼투트파포푸하호화후흐";
const char* const kBarBKeys =
    "거겨고궈그꺼껴꼬꾸꿔너녀노누눠더뎌도두둬드떠뜨러려로뤄머며모무뭐버벼보붜뻐뽀서셔소수숴써쏘쑤쒀쓰어여오워"
    "으"
    "저져조줘쩌쪼쭈처쳐초추춰커켜코쿠쿼터텨토투퉈트퍼펴포푸허혀호후훠흐";

std::vector<char32_t> Decode(const char* utf8) {
    std::vector<char32_t> out;
    for (const auto* p = reinterpret_cast<const unsigned char*>(utf8); *p != 0;) {
        char32_t c;
        int extra;
        if (*p < 0x80)
            c = *p, extra = 0;
        else if (*p < 0xE0)
            c = *p & 0x1F, extra = 1;
        else if (*p < 0xF0)
            c = *p & 0x0F, extra = 2;
        else
            c = *p & 0x07, extra = 3;
        ++p;
        for (int k = 0; k < extra && *p != 0; ++k, ++p)
            c = (c << 6) | (*p & 0x3F);
        out.push_back(c);
    }
    return out;
}

bool gFailed = false;

// The KS X 1001 code of one character, lead byte high, through iconv.
std::uint16_t Ksc(char32_t c) {
    iconv_t cd = iconv_open("EUC-KR", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        std::fprintf(stderr, "ko_tables_gen: iconv has no EUC-KR\n");
        gFailed = true;
        return 0;
    }
    std::string in = platform::utf8Of(c);
    char out[8] = {};
    char* ip = in.data();
    char* op = out;
    std::size_t il = in.size(), ol = sizeof out;
    const std::size_t r = iconv(cd, &ip, &il, &op, &ol);
    iconv_close(cd);
    if (r == static_cast<std::size_t>(-1) || op - out != 2) {
        std::fprintf(stderr, "ko_tables_gen: U+%04X is no KS X 1001 character\n", static_cast<unsigned>(c));
        gFailed = true;
        return 0;
    }
    return static_cast<std::uint16_t>((static_cast<unsigned char>(out[0]) << 8) |
                                      static_cast<unsigned char>(out[1]));
}

bool IsSyllable(char32_t c) {
    return c >= 0xAC00 && c <= 0xD7A3;
}
int VowelOf(char32_t c) {
    return static_cast<int>((c - 0xAC00) % 588 / 28);
}
char32_t WithVowel(char32_t c, int vowel) {
    const int s = static_cast<int>(c - 0xAC00);
    return static_cast<char32_t>(0xAC00 + s / 588 * 588 + vowel * 28 + s % 28);
}

// The value of a key by a vowel map; 0 (and a failure) when the key's vowel is not in it.
char32_t ByVowel(char32_t key, const std::map<int, int>& rule) {
    const auto it = IsSyllable(key) ? rule.find(VowelOf(key)) : rule.end();
    if (it == rule.end()) {
        std::fprintf(stderr, "ko_tables_gen: %s has no vowel of its table's rule\n",
                     platform::utf8Of(key).c_str());
        gFailed = true;
        return key;
    }
    return WithVowel(key, it->second);
}

using Pairs = std::vector<std::pair<std::uint16_t, std::uint16_t>>;

Pairs Table(const char* keys, const std::map<int, int>& rule,
            const std::map<char32_t, char32_t>& special = {}) {
    Pairs out;
    for (char32_t k : Decode(keys)) {
        const auto s = special.find(k);
        const char32_t v = s != special.end() ? s->second : ByVowel(k, rule);
        out.emplace_back(Ksc(k), Ksc(v));
    }
    return out;
}

void Check(const char* name, const Pairs& pairs, std::size_t count) {
    if (pairs.size() != count) {
        std::fprintf(stderr, "ko_tables_gen: %s has %zu rows, not %zu\n", name, pairs.size(), count);
        gFailed = true;
    }
    for (std::size_t i = 1; i < pairs.size(); ++i)
        if (pairs[i - 1].first >= pairs[i].first) {
            std::fprintf(stderr, "ko_tables_gen: %s is not ascending at row %zu\n", name, i);
            gFailed = true;
        }
}

void WritePairs(std::FILE* f, const char* name, const Pairs& pairs) {
    std::fprintf(f, "const std::uint16_t %s[%zu][2] = {\n", name, pairs.size());
    for (std::size_t i = 0; i < pairs.size(); ++i)
        std::fprintf(f, "    {0x%04X, 0x%04X},%s", pairs[i].first, pairs[i].second, i % 4 == 3 ? "\n" : "");
    std::fprintf(f, "\n};\n\n");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: ko_tables_gen OUT.cpp\n");
        return 2;
    }
    std::vector<std::uint16_t> open;
    for (char32_t c : Decode(kOpenBar))
        open.push_back(Ksc(c));
    if (open.size() != 19 || !std::is_sorted(open.begin(), open.end())) {
        std::fprintf(stderr, "ko_tables_gen: the open-bar syllables are not 19 ascending codes\n");
        gFailed = true;
    }
    // ㅣ to ㅏ, ㅚ to ㅘ, and ㅢ (희 alone) to ㅘ.
    const Pairs lookalike = Table(kLookalikeKeys, {{I, A}, {OE, WA}, {UI, WA}});
    // The vowel with a bar added on its right.
    const Pairs barA = Table(kBarAKeys, {{A, AE}, {YA, YAE}, {O, OE}, {WA, WAE}, {U, WI}, {EU, UI}});
    Pairs barB = Table(kBarBKeys, {{EO, E}, {YEO, YE}, {O, OE}, {WEO, WE}, {U, WI}, {EU, UI}});
    // Three Hanja rows: 又 read for 지, 人 and 八 for 시.
    barB.emplace_back(0xE9D1, Ksc(U'지'));
    barB.emplace_back(0xECD1, Ksc(U'시'));
    barB.emplace_back(0xF8A2, Ksc(U'시'));
    Check("lookalike", lookalike, 215);
    Check("barA", barA, 74);
    Check("barB", barB, 89);
    if (gFailed) return 1;

    const std::string tmp = std::string(argv[1]) + ".tmp";
    std::FILE* f = std::fopen(tmp.c_str(), "w");
    if (f == nullptr) {
        std::perror(tmp.c_str());
        return 1;
    }
    std::fprintf(f, "// Generated by ko_tables_gen from the syllables it lists; do not edit.\n");
    std::fprintf(f, "#include \"ocrcjkline/ko_line.h\"\n\nnamespace ocr::kocr {\n\n");
    std::fprintf(f, "const std::uint16_t kOpenBarSyllables[19] = {");
    for (std::size_t i = 0; i < open.size(); ++i)
        std::fprintf(f, "%s0x%04X", i == 0 ? "" : ", ", open[i]);
    std::fprintf(f, "};\n\n");
    WritePairs(f, "kSyllableLookalikeTable", lookalike);
    WritePairs(f, "kSyllableBarTableA", barA);
    WritePairs(f, "kSyllableBarTableB", barB);
    std::fprintf(f, "}  // namespace ocr::kocr\n");
    if (std::fclose(f) != 0 || std::rename(tmp.c_str(), argv[1]) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
