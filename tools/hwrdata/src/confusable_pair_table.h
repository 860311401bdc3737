// Written by `hwrpairs select --writers 72` from the data builder's own writers' ink; not edited by hand.
// Each row: the character of list A and which of its templates, then list B's; the comment gives the
// samples of that ink the pair read right less those it spoilt, and how often the matcher confused
// the two templates with the lists empty.
// clang-format off
inline constexpr ConfusablePair kConfusablePairTable[] = {
    {U'顚', 0, U'顛', 0},  // +31, confused 30
    {U'卽', 0, U'即', 0},  // +27, confused 29
    {U'啓', 0, U'啟', 0},  // +19, confused 20
    {U'現', 0, U'现', 2},  // +16, confused 9
    {U'換', 0, U'换', 0},  // +10, confused 8
    {U'瘓', 0, U'痪', 0},  // +7, confused 6
    {U'徴', 0, U'徵', 0},  // +7, confused 6
    {U'賽', 0, U'赛', 0},  // +7, confused 5
    {U'緖', 0, U'緒', 0},  // +5, confused 34
    {U'蛹', 0, U'踊', 0},  // +3, confused 3
    {U'樁', 0, U'椿', 0},  // +3, confused 3
    {U'凇', 0, U'淞', 0},  // +3, confused 3
    {U'兌', 1, U'兑', 2},  // +3, confused 1
    {U'闆', 0, U'閭', 0},  // +2, confused 3
    {U'贏', 0, U'赢', 0},  // +2, confused 2
    {U'訁', 0, U'言', 0},  // +2, confused 2
    {U'結', 0, U'结', 0},  // +2, confused 1
};
// clang-format on
