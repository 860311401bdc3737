// The letter rule passes after classification: letters of two bodies merged, alef, dal and tooth letters
// settled by rows of their pixels, readings corrected by marks and shape fields, and bodies holding two or
// three letters split.
#pragma once

#include <cstdint>

#include "alphaline_arabic/arabic_records.h"

namespace alphaline::arabic {

void MergeTwoPartLetters(ComponentPool* pool, ComponentRecord* line, LabelMap& labels, const LineMeasures& m);
// A final lam-alef read on one tall stroke whose right neighbour, nearer than half the line's tall letters,
// is a lam of its own is the alef of a lam-alef that the cutting parted (a Kufi face's lam-alef joined at its
// foot): it reads the alef alone, with a hamza or madda where its marks show one, before the alef rules.
void ResolveLoneLamAlef(ComponentRecord* line, const LineMeasures& m);
void ResolveAlefAndDalShapes(ComponentRecord* line, const LabelMap& labels, const LineMeasures& m);
void ResolveLetterShapes(ComponentRecord* line, const LineMeasures& m);
// A lam-alef read with its hamza where its marks have none: below without marks reads bare, a mark below
// makes it hamza below, and marks above only turn hamza below into hamza above. Hamza above without marks
// stays only where the alef's top shows one (a hamza touching it, or ink apart above it in the box): a Naskh
// or sans face's bare lam-alef matches the hamza prototypes of the faces the tables were taught. A body read
// lam-alef lower than 0.95 of the line's tall letters, marks included, takes its first candidate among the
// first four that is no lam-alef: a Naskh face's final meem and a Kufi face's final noon were read لأ.
void ResolveLamAlefHamza(ComponentRecord* line, const LabelMap& labels, const LineMeasures& m);
// A final body read feh without marks or loop that rises to the ascenders and descends, with a lam among its
// first candidates, is a medial lam joined to a final alef maksura, which is put to its left (a Kufi face's
// على read عل: no feh rises, and a final lam alone is read lam first). So is an isolated or final lam read on
// a body without marks that rises and descends, at least 0.85 of its height wide and read no nearer than
// 1300 (a Kufi face's لى, where a lam's bowl is narrow), the alef maksura descending with it; false when the
// pool runs out.
bool SplitLamWithFinalAlefMaksura(ComponentPool* pool, ComponentRecord* line);
// A feh or qaf read on a body with neither marks nor a loop (a sans face's dal matches their dotless
// prototypes) takes its first candidate that is not feh, qaf, tah or zah. Under marks, an initial or medial
// one none of whose rows crosses two strokes does so among its next three candidates, when that one is within
// 105 % of its distance (a sans face's medial teh read qaf).
void ResolveUnloopedFeh(ComponentRecord* line);
// A tah or zah read on a body lower than seven tenths of the line's tall letters (whose stem a tah's rises
// to) takes the first dal or thal among its next three candidates: a Naskh dal read as tah. An alef with
// hamza below read on such a body without marks is a dal of its form (its candidate, or dal where it has
// none): an alef's stem rises to the tall letters, and a Naskh face's isolated dal matches the hamza-below
// alef prototypes of the faces the tables were taught. An isolated tah or zah read on a body without marks
// that descends below the baseline and does not rise is an alef maksura (its candidate, or alef maksura): a
// tah's loop lies on the line, and a Kufi face's isolated alef maksura matches the tah prototypes.
void ResolveShortTah(ComponentRecord* line, const LineMeasures& m);
// An isolated or final ain or ghain read on a body fewer than one in a hundred of whose rows cross two
// strokes (an ain's head does) takes the reh of its form among its next three candidates: a Kufi face's final
// reh at 150 dpi matches the ain prototypes of the faces the tables were taught.
void ResolveHeadlessAin(ComponentRecord* line);
// A sad or dad read on a body that rises to the line's ascenders, its letter standing at least seven tenths
// of the line's tall letters above the baseline, is a tah or zah of the same form (its candidate, or that
// letter where it has none): neither sad nor dad has a stem, and a Kufi face's medial zah matches the dad
// prototypes of the faces the tables were taught.
void ResolveRisingSad(ComponentRecord* line, const LineMeasures& m);
// A tah or zah read on a body none of whose rows crosses two strokes (a tah's loop does) takes the first lam,
// kaf or alef among its next three candidates: a Naskh face's initial lam read as tah.
void ResolveUnloopedTah(ComponentRecord* line);
// An isolated or final alef maksura, or an isolated teh marbuta, read on a body without marks that neither
// descends below the baseline nor is as wide as nine tenths of its height is a dal (its first dal candidate,
// or dal where it has none): a Naskh face's dal matches the alef maksura and dotless teh marbuta prototypes
// of the faces the tables were taught. A final dal read on a body without marks that does not descend and
// is at least 1.6 times as wide as it is tall is a final alef maksura (a Kufi face's flat final yeh).
void ResolveDalAndAlefMaksuraByWidth(ComponentRecord* line);
// An isolated or final alef read on a body without marks that does not rise to the line's ascenders is a
// reh of the same form (its reh candidate, or reh where it has none): a Kufi face's reh, a short stroke that
// descends below the baseline, matches the alef prototypes of the faces the tables were taught. An isolated
// or final lam so read that neither rises nor descends is a dal of its form (likewise): a sans face's
// isolated dal matches the lam prototypes. An initial or medial lam so read that does not rise takes the
// first of its next three candidates that is neither lam nor kaf and has no dots (a Naskh face's medial hah).
void ResolveLowAlef(ComponentRecord* line);
// A body whose marks are dots (one, or two run together) and whose first reading has other dots takes the
// first of its next candidates with those dots when that one's distance is near the first's (never an initial
// or medial lam on a body that does not rise): the
// classifier's 64 x 64 grid tells noon from teh and teh from theh poorly in a face it was not taught. A yeh
// with hamza joined on counts as a letter of no dots (its hamza is no dot); an isolated or final one whose
// marks all stand below it is a yeh (its candidate, or yeh where it has none), as its hamza stands above. An
// initial or medial yeh whose one mark below is a single dot no wider than 1.2 dot widths reads beh however
// far its beh candidate, and an initial or medial teh under such a dot above reads noon. An initial or medial
// noon, teh or theh under one mark above shaped as a hamza (no wider than a row more than its height, at
// least 1.3 dot heights tall, with 1.1 to 2 dot boxes of ink) is a yeh with hamza however far its candidate,
// or without one: a Kufi face's hamza passes for two dots run together. So is an initial or medial noon under
// one mark above at least a dot tall, no wider than tall, that fills its box far less than the line's single
// dots fill theirs (a Kufi face's hamza, a hook), and a yeh with hamza under such a mark keeps its reading.
void ResolveDotCounts(ComponentRecord* line, const LineMeasures& m);
// A final or isolated body read teh or beh, under marks that are two dots above and none below, that does not
// descend, whose rows cross two strokes (a knot's) and whose letter (without its marks) is at most 1.1 times
// as wide as it is tall is a teh marbuta (its candidate, or teh marbuta where it has none): a Kufi face's
// final teh marbuta, a small knot, matches the teh prototypes as well as its own, where a final or isolated
// teh lies flat and wide.
void ResolveCompactTehMarbuta(ComponentRecord* line, const LineMeasures& m);
// An initial or medial khah read on a body of one mark above narrower than two and a half dot widths takes
// its noon candidate: a khah's head is wide, and a Kufi face's noon (its tooth and the stroke it joins by)
// matches the khah prototypes of the faces the tables were taught.
void ResolveNarrowKhah(ComponentRecord* line, const LineMeasures& m);
// A piece about a dot's size read waw though joined on its left (a waw never is), touching a medial body on
// its left, is the tip of an ain's head that the cut parted: it goes when that body reads ain or ghain, or
// reads kaf with an ain among its first four candidates, and the body reads the ain or ghain of the piece's
// form (a Naskh face's initial ain read وك).
void ResolveAinTail(ComponentPool* pool, ComponentRecord* line, const LineMeasures& m);
// A hamza read as a letter of its own (or an apostrophe) whose bottom stands above half the line's tall
// letters over the first columns of an alef or lam-alef to its right is that letter's hamza: the letter
// takes its form with hamza above and the hamza's record goes (a sans face sets the hamza of its lam-alef
// beside the stroke, where the parting of bodies and marks keeps it a body).
void ResolveStandingHamza(ComponentPool* pool, ComponentRecord* line, const LineMeasures& m);
// Bodies holding two or three letters split: among them a final sheen of one piece that descends under two
// single dots above, a medial teh with the final reh joined to it (a sans face's تر), and a final yeh read
// far from its prototypes on a body that descends under two marks below, few of whose columns cross two
// strokes, with a reh or zain among its first six candidates, a medial yeh with the final reh (ير); and a
// final body under marks on both sides whose tail dips and rises, a medial yeh with the final noon (ين), or
// under two single dots above a medial teh with the final yeh (تي); and an isolated or final teh read far
// from its prototypes (1410 and more) on a body whose letter reaches below its baseline by at least 0.45 of
// its height, the teh joined with the final reh (تر). False when a record cannot be had.
bool SplitCombinedBodies(ComponentPool* pool, ComponentRecord* line, const LabelMap& labels,
                         const LineMeasures& m);

}  // namespace alphaline::arabic
