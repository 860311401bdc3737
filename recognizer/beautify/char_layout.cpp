// Character layout tables and the zone-aware centre of a character.
#include "char_layout.h"

#include <algorithm>

#include "setup/setup.h"

HWR_NAMESPACE_BEGIN

const uint16_t CharLayoutAttr[64] = {
    4, 4, 5,  4,  4, 4,  4, 4, 68, 12, 4, 4,  4, 4,  5, 5, 4, 4, 5, 4, 5, 5,  5, 5, 4, 5, 2, 4, 3, 4, 2, 76,
    8, 4, 68, 76, 4, 68, 2, 2, 3,  11, 8, 66, 3, 70, 3, 3, 3, 3, 8, 3, 4, 68, 4, 4, 4, 4, 4, 4, 4, 4, 0, 0,
};

const uint16_t CharLayoutAttrNEU[64] = {
    4, 4, 4, 4, 4, 4, 4, 12, 4, 4, 4, 4, 68, 68, 68, 68, 4, 4, 5, 5, 5, 5, 5, 2, 5, 4, 4, 4, 4, 4,  4,  4,
    4, 4, 4, 4, 4, 4, 2, 8,  4, 4, 4, 4, 68, 68, 68, 68, 4, 4, 5, 5, 5, 5, 5, 4, 3, 4, 4, 4, 4, 12, 12, 12,
};

const uint16_t EEUCode[53] = {
    0x00B5, 0x0102, 0x0103, 0x0104, 0x0105, 0x0106, 0x0107, 0x010C, 0x010D, 0x010E, 0x010F,
    0x0110, 0x0111, 0x0118, 0x0119, 0x011A, 0x011B, 0x0139, 0x013A, 0x013D, 0x013E, 0x0141,
    0x0142, 0x0143, 0x0144, 0x0147, 0x0148, 0x0150, 0x0151, 0x0154, 0x0155, 0x0158, 0x0159,
    0x015A, 0x015B, 0x015E, 0x015F, 0x0160, 0x0161, 0x0162, 0x0163, 0x0164, 0x0165, 0x016E,
    0x016F, 0x0170, 0x0171, 0x0179, 0x017A, 0x017B, 0x017C, 0x017D, 0x017E,
};

const uint16_t CharLayoutAttrEEU[53] = {
    8, 4, 4, 12, 8, 5, 5, 5, 5,  4, 4, 4, 4,  12, 8, 4, 4, 4, 68, 4, 4, 4, 68, 4, 4, 4, 4,
    5, 5, 4, 4,  4, 4, 5, 5, 13, 9, 5, 5, 12, 8,  4, 6, 4, 4, 4,  4, 5, 5, 5,  5, 5, 5,
};

const uint16_t RUSCode[67] = {
    0x0401, 0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A,
    0x041B, 0x041C, 0x041D, 0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426,
    0x0427, 0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F, 0x0430, 0x0431, 0x0432,
    0x0433, 0x0434, 0x0435, 0x0436, 0x0437, 0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E,
    0x043F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447, 0x0448, 0x0449, 0x044A,
    0x044B, 0x044C, 0x044D, 0x044E, 0x044F, 0x0451, 0x2116,
};

const uint16_t CharLayoutAttrRUS[67] = {
    4,  4, 4, 5,  5, 13, 4, 5,  5, 5,  5, 5, 5,  5, 5, 5, 5, 5, 5, 5, 5, 5, 5,
    13, 5, 5, 13, 5, 5,  5, 5,  5, 5,  2, 4, 3,  3, 9, 2, 3, 3, 3, 5, 3, 3, 3,
    3,  3, 3, 11, 3, 3,  9, 13, 3, 11, 3, 3, 11, 3, 3, 3, 3, 3, 3, 6, 4,
};

const uint16_t GRKCode[69] = {
    0x0386, 0x0388, 0x0389, 0x038A, 0x038C, 0x038E, 0x038F, 0x0390, 0x0391, 0x0392, 0x0393, 0x0394,
    0x0395, 0x0396, 0x0397, 0x0398, 0x0399, 0x039A, 0x039B, 0x039C, 0x039D, 0x039E, 0x039F, 0x03A0,
    0x03A1, 0x03A3, 0x03A4, 0x03A5, 0x03A6, 0x03A7, 0x03A8, 0x03A9, 0x03AA, 0x03AB, 0x03AC, 0x03AD,
    0x03AE, 0x03AF, 0x03B0, 0x03B1, 0x03B2, 0x03B3, 0x03B4, 0x03B5, 0x03B6, 0x03B7, 0x03B8, 0x03B9,
    0x03BA, 0x03BB, 0x03BC, 0x03BD, 0x03BE, 0x03BF, 0x03C0, 0x03C1, 0x03C2, 0x03C3, 0x03C4, 0x03C5,
    0x03C6, 0x03C7, 0x03C8, 0x03C9, 0x03CA, 0x03CB, 0x03CC, 0x03CD, 0x03CE,
};

const uint16_t CharLayoutAttrGRK[69] = {
    4, 4,  4, 68, 4, 4, 4,  4, 4, 4,  4, 4, 4, 4,  4,  5, 69, 5,  4, 4, 4, 4,  5,
    5, 5,  4, 5,  4, 5, 5,  5, 4, 69, 4, 4, 4, 12, 68, 4, 2,  12, 8, 4, 2, 12, 8,
    5, 67, 3, 4,  8, 2, 12, 3, 3, 9,  8, 2, 3, 2,  9,  9, 13, 2,  4, 4, 4, 4,  4,
};

namespace {
uint16_t search(const uint16_t* codes, const uint16_t* flags, int n, uint16_t code) {
    const uint16_t* end = codes + n;
    const uint16_t* at = std::lower_bound(codes, end, code);
    return at != end && *at == code ? flags[at - codes] : 0;
}
}  // namespace

uint16_t GetCodePos(int language, uint16_t code, int16_t* top, int16_t* bottom) {
    uint16_t flags = 0;
    if (code >= 'A' && code <= 'Z')
        flags = CharLayoutAttr[code - 'A'];
    else if (code >= 'a' && code <= 'z')
        flags = CharLayoutAttr[26 + code - 'a'];
    else if (code >= '0' && code <= '9')
        flags = CharLayoutAttr[52 + code - '0'];
    else if (code >= 0xC0 && code <= 0xFF)
        flags = CharLayoutAttrNEU[code - 0xC0];
    else if (code == 0xAA || code == 0xAB)
        flags = 2;
    else if (code >= 256) {
        if (language >= 18 && language <= 24)
            flags = search(EEUCode, CharLayoutAttrEEU, 53, code);
        else if (language == 17)
            flags = search(RUSCode, CharLayoutAttrRUS, 67, code);
        else if (language == 25)
            flags = search(GRKCode, CharLayoutAttrGRK, 69, code);
    }
    if (flags == 0) return 0;
    int16_t t, b;
    if ((flags & 0x4) && (flags & 0x8)) {
        t = 1;
        b = 4;
    } else if (flags & 0x4) {
        t = 1;
        b = 3;
    } else {
        t = 2;
        b = (flags & 0x8) ? 4 : 3;
    }
    if (top) *top = t;
    if (bottom) *bottom = b;
    return flags;
}

namespace {
struct PageCharList {
    const PageParam* page = nullptr;
    const uint16_t* words = nullptr;
    int32_t size = 0;
};
PageCharList g_charList;
}  // namespace

void SetPageCharList(const PageParam* page, const uint16_t* words, int32_t size) {
    g_charList = words ? PageCharList{page, words, size} : PageCharList{};
}

int CharResultCodes(const PageParam* page, const bListNode* c, uint16_t* codes, int max) {
    if (c == nullptr || c->candCount == 0 || c->candScore[0] == -1 || max <= 0) return 0;
    if (page != nullptr && page == g_charList.page && c->key != 0) {
        const int32_t at = static_cast<int32_t>(c->key);
        if (at >= g_charList.size) return 0;
        const int n = std::min<int>({g_charList.words[at], max, g_charList.size - at - 1});
        for (int i = 0; i < n; ++i)
            codes[i] = g_charList.words[at + 1 + i];
        return n;
    }
    int length = 0;
    if (const int16_t* seq = sequence_words(page ? page->seqBuf : nullptr, c->candCode, &length)) {
        const int n = std::min(length, max);
        for (int i = 0; i < n; ++i)
            codes[i] = static_cast<uint16_t>(seq[i]);
        return n;
    }
    codes[0] = c->candCode[0];
    return 1;
}

int GetCharCenterE(int language, const PageParam* page, const bListNode* c, int mode, int zones) {
    uint16_t codes[32];
    int n = CharResultCodes(page, c, codes, 32);
    if (n == 0 && c->candCount > 0) {
        codes[0] = c->candCode[0];
        n = 1;
    }
    int tz = 99, bz = 0;
    for (int i = 0; i < n; ++i) {
        int16_t t = 0, b = 0;
        if (GetCodePos(language, codes[i], &t, &b) == 0) continue;
        tz = std::min<int>(tz, t);
        bz = std::max<int>(bz, b);
    }
    const int h = c->top - c->bottom + 1, plain = (c->top + c->bottom) / 2;
    if (bz == 0) return plain;
    if (mode == 1 && zones == 4) {
        if (tz == 1 && bz == 3) return c->bottom + h / 4;
        if (tz == 2 && bz == 4) return c->top - h / 4;
    } else if (mode == 1 && zones == 3) {
        if (tz == 2 && (bz == 3 || bz == 4)) return c->top;
        if (tz == 1 && bz == 4) return c->top - h / 3;
    } else if (mode == 2 && zones == 4) {
        if (tz == 2 && bz == 3) return c->bottom;
    }
    return plain;
}

int UpdateStrokeXY(const PageParam* page, int stroke, int dx, int dy, point_type* points) {
    if (stroke < 0 || stroke >= page->strokeCount) return 0;
    const int first = stroke == 0 ? 0 : page->strokeEnd[stroke - 1];
    const int end = page->strokeEnd[stroke] - 1;
    for (int i = first; i < end; ++i)
        points[i] = point_type{static_cast<int16_t>(page->points[i].x + dx),
                               static_cast<int16_t>(page->points[i].y + dy)};
    points[end] = page->points[end];
    return end + 1;
}

void UpdateCharStrokeXY(const PageParam* page, const bListNode* c, int dx, int dy, point_type* points) {
    const bListNode* group = c->parent ? c->parent->parent : nullptr;
    const bool vertical = group != nullptr && (group->key >> 16) == kVerticalGroup;
    for (const bListNode* s = c->firstChild; s; s = s->next)
        UpdateStrokeXY(page, static_cast<int16_t>(s->key), vertical ? -dy : dx, vertical ? dx : dy, points);
}

HWR_NAMESPACE_END
