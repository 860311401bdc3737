// The Hangul verifier's third check: for round r it picks, by the structure code, which shape tests run on
// the part of byte r of the entry and in what order; the verdict starts as that part and the last test that
// writes decides.
#include "ko_codes.h"
#include "ko_part_tests.h"
#include "ocrcjkline/ko_verify.h"

namespace ocr {

namespace {

void Code21(PartScan& p, int e) {
    const std::uint8_t* E = p.e;
    const int W = p.g.W, H = p.g.H;
    int& v = p.verdict;
    if (E[1] == kKieuk) HangulPartTest50To40(p);
    if (E[1] == kGiyeok && v == e) HangulPartTest40To50(p);
    if (e == 40 && v == 40 && W < 50) HangulPartTest48Or40(p);
    if (E[1] == kMieum) {
        if (v == e) HangulPartTest44Or45(p);
        if (v == e && W < 100) HangulPartTest44Or47(p);
        if (v == e) HangulPartTest42Or44(p);
    } else if (E[1] == kBieup && v == e) {
        HangulPartTest45Or44(p);
    }
    if (e == 48) {
        if (v == 48) HangulPartTest48Or46(p);
        if (v == 48) HangulPartTest48Or49(p);
        if (v == 48 && W < 50) HangulPartTest48Or40(p);
    } else if (e == 49) {
        HangulPartTest48Or49(p);
    }
    if (E[1] == kDigeut || E[1] == kTieut) HangulPartTest42Or51(p);
    if (e == 53 && W < 50) HangulPartTest53Or47(p);
    if (E[1] == kSsangGiyeok && W < 50) HangulPartTest54To40(p);
    if (e == 55) HangulPartTest55To44(p);
    if (e == 44) {
        if (v != 44) return;
        HangulPartTest44Or52(p);
    } else if (e == 55 && v == 44) {
        HangulPartTest44Or52(p);
    }
    if (e == 56 && E[2] == kVowelAe && H > 100) HangulPartTest56(p);
}

void Code22(PartScan& p, int e) {
    const std::uint8_t* E = p.e;
    const int W = p.g.W, H = p.g.H;
    int& v = p.verdict;
    if (E[1] == kKieuk) HangulPartTest50To40(p);
    if (e == 54 && W < 50) HangulPartTest54To44(p);
    if (E[1] == kSsangGiyeok) HangulPartTest54To40(p);
    if (E[1] == kTieut) HangulPartTest42Or51(p);
    if (E[1] == kMieum) {
        if (E[2] == kVowelEu && H <= 19 && v == e) HangulPartTest42Or44(p);
        if (v == e) HangulPartTest44Or47(p);
    }
    if (e == 49) HangulPartTest48Or49(p);
    if (E[1] == kSsangDigeut) HangulPartTest55To42(p);
    if ((e == 44 || e == 52) && v == e && H >= 21) HangulPartTest44Or52(p);
}

void Code31(PartScan& p, int e) {
    const std::uint8_t* E = p.e;
    const int W = p.g.W;
    if (E[1] == kKieuk && E[2] == kVowelO && E[3] == kVowelA) HangulPartTest50To40(p);
    if (e == 44 && W < 40) HangulPartTest44Or47(p);
    if (E[1] == kSsangGiyeok) HangulPartTest54To42(p);
    if (e == 55 && W > 75) HangulPartTest55To42(p);
    if (e == 49) HangulPartTest48Or49(p);
}

void Code32(PartScan& p, int e) {
    const std::uint8_t* E = p.e;
    const int W = p.g.W, H = p.g.H;
    int& v = p.verdict;
    if (p.r == 1) {
        if (e == 40 && E[2] != kVowelO) HangulPartTest40To54(p);
        if (e == 48 && v == 48) HangulPartTest48Or46(p);
        if (e == 49 && v == 49) HangulPartTest48Or49(p);
        if (e == 50) HangulPartTest50To40(p);
        if (e == 54 && v == 54) HangulPartTest54To40(p);
        if (e == 45 && v == 45) HangulPartTest45Or44(p);
        if (e == 44 && W > 50) HangulPartTest44To43(p);
        if ((e == 44 || e == 47) && v == e) HangulPartTest44Or47(p);
        if ((e == 42 || e == 51) && H < 100) HangulPartTest42Or51(p);
        if (e == 44 || e == 52) {
            if (!(v == e && W >= 16)) return;
            HangulPartTest44Or52(p);
        }
        if (e == 55) HangulPartTest55To42(p);
    } else if (p.r == 3) {
        if (e == 44 && W > 80) HangulPartTest44Or45(p);
        if (e == 44 && W > 50) HangulPartTest44To43(p);
        if (e == 44 && v == 44) HangulPartTest44Or47(p);
        if (e == 45) HangulPartTest45Or44(p);
        if (e == 51) {
            HangulPartTest51To44(p);
            HangulPartTest51To43(p);
        }
        if (e == 53 && v == 53 && H <= 50) HangulPartTest53Or47(p);
    }
}

void Code33(PartScan& p, int e) {
    const std::uint8_t* E = p.e;
    const int W = p.g.W, H = p.g.H;
    int& v = p.verdict;
    if (p.r == 3) {
        if (e == 42) {
            if (E[2] < kVowelAe && W < 50) HangulPartTest42To43(p);
            if (v == 42) HangulPartTest42To41(p);
        } else {
            if (e == 43) HangulPartTest43To44(p);
            if (e == 44 || e == 45 || e == 52) {
                if (v == e) HangulPartTestTo41(p);
                if (e == 44 && W < 50) HangulPartTest44To43(p);
            }
        }
        if (e == 44) {
            if (v == 44 && W <= 160) HangulPartTest44Or45(p);
            if (v != 44) return;
            HangulPartTest44Or47(p);
        }
        if (e == 45) {
            if (v != 45) return;
            HangulPartTest45Or44(p);
        }
        if (e == 48) {
            if (!(v == 48 && H <= 139)) return;
            HangulPartTest48To49(p);
        }
        if (e == 50) {
            if (!(v == 50 && W < 50)) return;
            HangulPartTest50To45(p);
        }
        if (e == 51) {
            if (W < 50) HangulPartTest42Or51(p);
            HangulPartTest51To43(p);
        }
        if (e == 53 && v == 53 && H <= 50) HangulPartTest53Or47(p);
        return;
    }
    if (p.r != 1) return;
    if (e == 40) HangulPartTest40To48(p);
    if (e == 50) HangulPartTest50To40(p);
    if (e == 44 && W < 40) HangulPartTest44Or47(p);
    if ((e == 44 || (e == 45 && H <= 44 && E[3] == kSios)) && v == e) HangulPartTest44Or45(p);
    if ((e == 42 || e == 44) && v == e) HangulPartTest42Or44(p);
    switch (e) {
        case 42:
            if (v == 44 && W < 45) HangulPartTest44Or47(p);
            if (W <= 99 && E[3] != kNieun) HangulPartTest42To51(p);
            break;
        case 46:
            if (v == 46) HangulPartTest48Or46(p);
            if (v == 48) HangulPartTest48Or49(p);
            break;
        case 48:
            if (v == 48) HangulPartTest48Or46(p);
            if (v == 48) HangulPartTest48Or49(p);
            if (v == 48 && E[2] <= kVowelI && W <= 84) HangulPartTest48Or40(p);
            break;
        case 49:
            if (v == 49) HangulPartTest48Or46(p);
            if (v == 49 && H < 140) HangulPartTest48Or49(p);
            break;
        case 51:
            if (!(W <= 50 && H <= 40)) HangulPartTest51To45(p);
            if (W <= 99 && v == 51) HangulPartTest42Or51(p);
            break;
        case 55:
            if (W >= 56 && W <= 129) HangulPartTest55To44(p);
            if (v == 44) HangulPartTest44Or52(p);
            break;
        case 44:
            if (v == 44) HangulPartTest44Or52(p);
            break;
        default:
            break;
    }
}

void Code42(PartScan& p, int e) {
    const std::uint8_t* E = p.e;
    int& v = p.verdict;
    if (p.r == 1 && E[1] == kKieuk && E[2] == kVowelO && E[3] == kVowelA) HangulPartTest50To40(p);
    if (e == 44) {
        if (v != 44) return;
        HangulPartTest44Or47(p);
    }
    if (e == 42 && v == 42) HangulPartTest42To47(p);
}

}  // namespace

void HangulCheckPartShapes(const std::uint8_t* pixels, std::uint16_t* cp, const std::uint16_t* rp, int W,
                           int H, int colPeak, int colPeakX, int rowPeak, int rowMark,
                           const std::uint8_t* entry, int* verdict, int* finalZoneRows, int* bandTopRow,
                           int* bandBottomRow, int* mainStrokeLeft, int* secondStrokeLeft, int* strokeCount,
                           int r) {
    const int e = r >= 1 && r <= 5 ? entry[r] : 0;
    *verdict = e;
    PartScan p{HangulReads{pixels, cp, rp, W, H},
               colPeak,
               colPeakX,
               rowPeak,
               rowMark,
               entry,
               *verdict,
               *finalZoneRows,
               *bandTopRow,
               *bandBottomRow,
               *mainStrokeLeft,
               *secondStrokeLeft,
               *strokeCount,
               r};
    switch (entry[0]) {
        case 21:
            return Code21(p, e);
        case 22:
            return Code22(p, e);
        case 31:
            return Code31(p, e);
        case 32:
            return Code32(p, e);
        case 33:
            return Code33(p, e);
        case 42:
            return Code42(p, e);
        default:
            return;
    }
}

}  // namespace ocr
