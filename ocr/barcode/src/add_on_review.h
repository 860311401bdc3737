// The review of EAN/UPC reads without an add-on. The add-on is part of such a symbol's text, and a row can
// read the main symbol alone where it passes above the shorter add-on bars, runs beside a tilted add-on or
// crosses one too spoilt to read. So when the vote would report an EAN/UPC symbol without add-on, the rows
// between the first two passes' rows are read again by that decoder alone: a row that reads the same symbol
// with its add-on (every check passed) gives the text, and a row that saw its add-on but could not read it,
// or rows whose add-ons disagree, leave the symbol unread rather than reported short.
#pragma once

#include <cstdint>

#include "run_symbol.h"
#include "vote.h"

namespace ocr::barcode {

// The score of a decoder's read without add-on (EAN-13, EAN-8, UPC-E), 0 for the other decoders.
std::uint32_t PlainScore(int decoder);
// The modules of such a symbol without add-on.
int PlainModules(int decoder);

// Symbols seen with an add-on that was not read, by decoder: at most a few distinct texts.
class UnreadAddOns {
  public:
    void Add(int decoder, const UnreadAddOn& note);
    bool Has(int decoder, const char* text) const;

  private:
    static constexpr int kMost = 8;
    struct Entry {
        int decoder;
        UnreadAddOn note;
    };
    Entry entries_[kMost] = {};
    int count_ = 0;
};

// What the rows read again said of one plain read.
struct AddOnFindings {
    CandidateSlot withAddOn{};  // the first read of the same symbol with an add-on
    bool disagree = false;      // reads with add-ons of another text
    bool unread = false;        // an add-on seen but not read
};

// Takes one row's read of the decoder into the findings for the plain text `plain`.
void TakeRowRead(const CandidateSlot& read, const char* plain, AddOnFindings* findings);

// Settles decoder `d`'s plain read `plain` (its chosen slot's text): the add-on's read into every slot of
// the decoder that holds the plain text, or every plain slot of the decoder emptied. Answers whether the
// plain read was replaced or refused.
bool SettleAddOn(CandidateTable& table, int d, const char* plain, const AddOnFindings& findings);

// Decoder `d`'s passes emptied when two of them read texts of which neither begins the other: the vote takes
// an EAN/UPC pass by its score alone, and two readings of one symbol that disagree hold a misread that its
// check digit let through. (A plain read and one with an add-on agree when the one begins the other.)
// Answers whether they were emptied.
bool RefuseDisagreeingPasses(CandidateTable& table, int d);

}  // namespace ocr::barcode
