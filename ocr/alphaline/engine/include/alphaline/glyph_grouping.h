// Grouping of neighbouring components into one character inside words: by gap, size and recognition of
// the joined image (GroupGlyphsIntoWords), and late by the word list alone (JoinPairsByWordList).
#pragma once

#include <cstdint>

#include "alphaline/records.h"

namespace alphaline {

int GroupGlyphsIntoWords(LineRecognitionContext* context, ComponentRecord* group, ComponentPool* pool, int W,
                         int H, int italic, std::uint8_t charset, std::uint16_t subLanguage);
int JoinPairsByWordList(LineRecognitionContext* context, ComponentRecord* group, ComponentPool* pool, int W,
                        int H, int italic, std::uint8_t charset, std::uint16_t subLanguage);

// A pair of neighbours as a build's grouping rule sees it: the pieces, their measures (contour gap g,
// same-row gap r, box gap, vertical gap, joint box) and distances (da, db of the pieces under their own zone
// flags, d1 of the joined reading, which is null before the trial); the line's italic flag, whether `a`
// opens the line or a word and is examined there for the first time, and what the build's `admit` said.
// A rule may rewrite the joined reading, which a join then keeps.
struct GroupPair {
    const LineRecognitionContext* context;
    const ComponentRecord* a;
    const ComponentRecord* b;
    int g, r, boxGap, verticalGap, jointWidth, jointHeight, H, W;
    std::uint32_t da, db, d1;
    CandidateBlock* joint;
    std::uint16_t jointZone;
    int italic = 0;
    bool firstAtStart = false;
    int admitted = 1;
};

// The grouping passes of a second-generation build: its class sets (one byte a class), the longest word
// text its word readers store, the longest word looked up, the codes its shared vetoes and rescues read,
// and its own rules.
struct GroupRules {
    const std::uint8_t* leftPart = nullptr;
    const std::uint8_t* rightPart = nullptr;
    const std::uint8_t* wordBreak = nullptr;
    const std::uint8_t* lookAlike = nullptr;
    int textLimit = 31;
    int longestWord = 30;
    bool hyphenDigitTest = true;   // the pre-test refuses a wide hyphen beside a digit
    const char* roundCodes = "o";  // the "a" veto: a round piece and a full stop
    const char* rCodes = "r";      // the "m" veto and rescue: r beside n
    const char* vCodes = "vV";     // the w rescues: two v pieces
    const char* kCodes = "kK";     // the k rescue
    const char* strokeCodes = "1Il|";
    // The rescues in the order tried: 1-6 the shared ones, 100 and up the build's own (`rescue`, with that
    // number); a zero ends the list.
    const std::uint8_t* rescueOrder = nullptr;
    // Whether a pair is tried by recognition, given whether it passed the pre-test's geometric rules and
    // its reading rules: 0 not, 1 tried, 2 tried and judged without the triple-first rule, 3 as 2 and the
    // joined reading taken for the double quotation mark before the vetoes, 4 judged as a triple with the
    // glyph after it only. Null: tried when it passed both.
    int (*admit)(const GroupPair& pair, bool geometry, bool reading) = nullptr;
    // The build's further vetoes of an accepted join (true: no join).
    bool (*veto)(const GroupPair& pair) = nullptr;
    bool (*rescue)(const GroupPair& pair, int number) = nullptr;
    // A join the distances accept that goes to the rescues instead of the vetoes.
    bool (*demote)(const GroupPair& pair) = nullptr;
    // Word texts and the same-letter rescue fold letters with the build's word hook (`WordHooks::fold`),
    // not ASCII only.
    bool buildFold = false;
    // The highest joined distance that the first shared rescue takes.
    std::uint32_t rescueOneLimit = 2099;
    // A build whose words are 16-bit codes (the Thai build): the folded codes of a class into `out` (at
    // most 3) and their number (0 when it has none), and the word-list check of such a text. Null: one
    // code-page letter a class, checked by the build's 8-bit lookup. Joined readings are then compared by
    // their classes, not by code-page letters.
    int (*readingCodes)(std::uint16_t classNumber, std::uint16_t* out) = nullptr;
    bool (*isListedWide)(const LineRecognitionContext* context, const std::uint16_t* text) = nullptr;
    const std::uint8_t* smallMark = nullptr;  // the marks a pair of small raised ones is made of
    bool listedRunSkipsToSpace = false;       // a listed word passes the walk on to the next space entry
    bool joinMovesOn = false;  // after a pair is joined the walk goes on after it, not with it again
    // A triple read "%" whose middle reads "/" between the other two is judged as a triple whatever its
    // pair and middle read, and no triple read "%" has the ceiling of 2300.
    bool percentTriple = false;
};

// The pair rules of the 16-bit builds' grouping (Thai, Vietnamese), for their `GroupRules` hooks:
// - pairs tried whatever their layout: two small raised marks (3: judged alone, read as a double quote
//   when accepted), two commas or full stops, and "(" or "L" before ")" (2); 0 for any other pair;
int ForcedSharedPair(const GroupPair& pair);
// - the layout's verdict on the others: tried (1) when both tests passed, except "t" over "i" and a double
//   quote opening a word; else 0;
int AdmitPairByLayout(const GroupPair& pair, bool geometry, bool reading);
// - the vetoes of an accepted pair: "7" of a double quote and a stroke, "n" of "r" and "t" apart, and the
//   full stop after the third w of a run;
bool VetoSharedPair(const GroupPair& pair);
// - the rescues of a refused pair: 100 two raised marks side by side as a double quote, 101 two dots read
//   as a double quote where such a pair sits, 102 "n" and "7" close together read as "m".
bool RescueSharedPair(const GroupPair& pair, int number);

// The grouping forms the 16-bit builds share: the shared vetoes and rescues, the first rescue without a
// ceiling, and a listed run passed over to the next space entry. A build adds its class sets, word texts
// and own rules.
GroupRules WideBuildGroupRules();

// A takes the joined glyph: its box, bitmap (A's old one freed), readings and zone flags (zone level 128
// when they are not 0), its ink recounted and the joined flag set; the merge mark is the OR of A's and
// B's, or cleared when C (a third piece) goes too. B and C are returned to the pool.
void CommitGlyphJoin(ComponentPool* pool, ComponentRecord* A, ComponentRecord* B, ComponentRecord* C,
                     const std::int16_t box[4], std::uint8_t* bitmap, const CandidateBlock& block,
                     std::uint16_t zone);

// Whether two glyphs are both small marks of the build's set (among any of their candidates) no higher
// than 3/4 of `height`: the halves of a double quotation mark.
bool IsSmallMarkPair(const Profile& profile, const ComponentRecord* A, const ComponentRecord* B, int height);

// The union of two glyphs (box left, top, right, bottom): A's bytes, then B's ink over them. Null when out
// of memory.
std::uint8_t* UnionGlyphBitmap(std::int16_t* box, const std::int16_t* boxA, const std::uint8_t* bitmapA,
                               const std::int16_t* boxB, const std::uint8_t* bitmapB);
// The paper columns between A's right and B's left edges at nearby rows (answered) and at the same row.
int MeasureFacingGap(const ComponentRecord* A, const ComponentRecord* B, int n, int* sameRow);

}  // namespace alphaline
