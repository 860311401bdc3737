// 16-bit and 8-bit string helpers.
#include "langres/u16_string.h"

#include "langres/language_resources.h"

namespace langres {

char* AsciiStrToLower(char* s) {
    for (char* p = s; p && *p; ++p)
        if (*p >= 'A' && *p <= 'Z') *p = static_cast<char>(*p + 32);
    return s;
}

char* AsciiStrToUpper(char* s) {
    for (char* p = s; p && *p; ++p)
        if (*p >= 'a' && *p <= 'z') *p = static_cast<char>(*p - 32);
    return s;
}

const char* AsciiStrReverse(char* s) {
    if (!s) return "";
    char* e = s;
    while (*e)
        ++e;
    for (char* b = s; b < --e; ++b) {
        char t = *b;
        *b = *e;
        *e = t;
    }
    return s;
}

char* CodePageStrToLower(int languageId, char* s) {
    for (char* p = s; p && *p; ++p)
        *p = static_cast<char>(CodePageToLower(languageId, static_cast<std::uint8_t>(*p)));
    return s;
}

int U16StrLen(const U16* a) {
    int n = 0;
    while (a[n])
        ++n;
    return n;
}

U16* U16StrCopy(U16* dst, const U16* a) {
    if (!dst || !a) return nullptr;
    int i = 0;
    do
        dst[i] = a[i];
    while (a[i++]);
    return dst;
}

U16* U16StrCopyN(U16* dst, const U16* a, unsigned n) {
    if (!dst || !a) return nullptr;
    n &= 0xFFFF;
    for (unsigned i = 0; i < n; ++i)
        dst[i] = a[i];
    return dst;
}

U16* U16StrAppend(U16* dst, const U16* a) {
    if (!dst || !a) return nullptr;
    U16StrCopy(dst + U16StrLen(dst), a);
    return dst;
}

U16* U16StrCat(U16* dst, const U16* a) {
    std::int16_t at = static_cast<std::int16_t>(U16StrLen(dst));
    for (std::int16_t i = 0;; ++i) {
        dst[at + i] = a[i];
        if (!a[i]) break;
    }
    return dst;
}

bool U16IsUpper(U16 u) {
    return u >= 'A' && u <= 'Z';
}
bool U16IsLower(U16 u) {
    return u >= 'a' && u <= 'z';
}
bool U16IsLetter(U16 u) {
    return U16IsUpper(u) || U16IsLower(u);
}
U16 U16ToUpper(U16 u) {
    return U16IsLower(u) ? static_cast<U16>(u - 32) : u;
}
U16 U16ToLower(U16 u) {
    return U16IsUpper(u) ? static_cast<U16>(u + 32) : u;
}

U16* U16StrToLower(U16* a) {
    for (U16* p = a; *p; ++p)
        *p = U16ToLower(*p);
    return a;
}

int U16StrCompare(const U16* a, const U16* b) {
    for (int i = 0;; ++i) {
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
        if (!a[i]) return 0;
    }
}

int U16StrCompareNoCase(const U16* a, const U16* b) {
    for (int i = 0;; ++i) {
        int x = U16ToLower(a[i]), y = U16ToLower(b[i]);
        if (x != y) return x - y;
        if (!x) return 0;
    }
}

namespace {

template <typename Fold>
int compareN(const U16* a, const U16* b, unsigned n, Fold fold) {
    n &= 0xFFFF;
    for (unsigned i = 0; i < n; ++i) {
        if (!a[i]) return b[i] ? -1 : 0;
        if (!b[i]) return 1;
        U16 x = a[i], y = b[i];
        fold(x, y);
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

}  // namespace

int U16StrCompareN(const U16* a, const U16* b, unsigned n) {
    return compareN(a, b, n, [](U16&, U16&) {});
}

int U16StrCompareNNoCase(const U16* a, const U16* b, unsigned n) {
    return compareN(a, b, n, [](U16& x, U16& y) {
        if (U16IsLetter(x) && U16IsLetter(y)) {
            x = U16ToUpper(x);
            y = U16ToUpper(y);
        }
    });
}

const U16* U16StrFind(const U16* haystack, const U16* needle) {
    int h = U16StrLen(haystack), n = U16StrLen(needle);
    if (n > h) return nullptr;
    for (int p = 0; p <= h - n; ++p)
        if (U16StrCompareN(haystack + p, needle, static_cast<unsigned>(n)) == 0) return haystack + p;
    return nullptr;
}

const U16* U16StrStr(const U16* haystack, const U16* needle) {
    if (!*needle) return haystack;
    for (const U16* p = haystack; *p; ++p) {
        int i = 0;
        while (needle[i] && p[i] == needle[i])
            ++i;
        if (!needle[i]) return p;
    }
    return nullptr;
}

const U16* U16StrFindAnyOf(const U16* a, const U16* set) {
    for (const U16* p = a; *p; ++p)
        for (const U16* s = set; *s; ++s)
            if (*p == *s) return p;
    return nullptr;
}

int U16CommonPrefixLength(const U16* a, const U16* b) {
    int i = 0;
    while (a[i] && b[i] && a[i] == b[i])
        ++i;
    return i;
}

bool IsCjkIdeograph(U16 u) {
    return u >= 0x4E00 && u <= 0x9FA5;
}
bool IsHiragana(U16 u) {
    return u >= 0x3040 && u <= 0x309F;
}

}  // namespace langres
