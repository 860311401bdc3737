// Trial pieces of a glyph for the splitting passes: a column range cut out and cropped to its ink rows,
// classified, and scored under the zone flags of its box.
#pragma once

#include <cstdlib>
#include <cstring>
#include <utility>

#include "alphaline/classifier.h"
#include "alphaline/line_geometry.h"
#include "alphaline/records.h"

namespace alphaline::pieces {

struct Piece {
    std::uint8_t* bitmap = nullptr;
    std::int16_t box[4] = {};  // left, top, right, bottom
    CandidateBlock block;
    std::uint16_t zone = 0;
    std::uint16_t score = 0;
    bool classified = false;

    Piece() = default;
    Piece(const Piece&) = delete;
    Piece& operator=(const Piece&) = delete;
    Piece(Piece&& o) noexcept { *this = std::move(o); }
    Piece& operator=(Piece&& o) noexcept {
        if (this != &o) {
            std::free(bitmap);
            bitmap = o.bitmap;
            o.bitmap = nullptr;
            std::memcpy(box, o.box, sizeof box);
            block = o.block;
            zone = o.zone;
            score = o.score;
            classified = o.classified;
        }
        return *this;
    }
    ~Piece() { std::free(bitmap); }
    Box asBox() const { return Box{box[0], box[1], box[2], box[3]}; }
    int width() const { return box[2] - box[0] + 1; }
    int height() const { return box[1] - box[3] + 1; }
    std::uint8_t* release() {
        std::uint8_t* b = bitmap;
        bitmap = nullptr;
        return b;
    }
};

inline std::uint32_t InkBytes(const std::uint8_t* bitmap, int width, int height) {
    std::uint32_t n = 0;
    for (std::size_t i = 0; i < static_cast<std::size_t>(width) * height; ++i)
        n += bitmap[i] == 0;
    return n;
}

// The best fitting candidate's distance of a record's own list under its own zone flags.
inline std::uint16_t RecordScore(const Profile& p, const ComponentRecord* r) {
    return FittingCandidateScore(p, r->candidates, r->distances, r->candidateCount, r->zoneFlags);
}

// The code-page character of a class (0 for none, also for a class whose code lies beyond the code page,
// as the Thai letters and clusters do).
inline char CodeOf(const Profile& p, std::uint16_t k) {
    if (k >= p.classCount || !p.classToCode) return 0;
    const std::uint16_t code = p.classToCode[k];
    return code <= 0xFF ? static_cast<char>(code) : 0;
}
inline bool Reads(const Profile& p, const ComponentRecord* r, char c) {
    return r->candidateCount > 0 && CodeOf(p, r->candidates[0]) == c;
}
inline bool Reads(const Profile& p, const Piece& piece, char c) {
    return piece.block.count > 0 && CodeOf(p, piece.block.classes[0]) == c;
}

// Cuts columns a..b of `r` out (cropped to their ink rows) and, when `classify`, classifies the piece and
// scores it under the zone flags of its box with the given neighbours. False when out of memory or when
// the classification failed.
inline bool CutPiece(LineRecognitionContext* context, const ComponentRecord* r, int a, int b, int W, int H,
                     std::uint8_t charset, const ComponentRecord* previous, const ComponentRecord* next,
                     Piece* out, bool classify = true) {
    std::free(out->bitmap);
    out->bitmap = nullptr;
    out->classified = false;
    out->box[0] = static_cast<std::int16_t>(r->xMin + a);
    out->box[1] = r->yMax;
    out->box[2] = static_cast<std::int16_t>(r->xMin + b);
    out->box[3] = r->yMin;
    if (!r->bitmap) return false;
    out->bitmap = CropColumnsToInk(r->bitmap, out->box, r->width(), r->height(), a, b);
    if (!out->bitmap) return false;
    if (!classify) return true;
    if (!ClassifyGlyphImage(context, out->bitmap, out->box, &out->block, W, H, charset)) return false;
    const Profile& p = *context->profile;
    out->zone = ZoneFlagsOfBox(p, out->asBox(), previous, next, context->lines, context->characterWidth,
                               context->characterHeight, 0);
    out->score =
        FittingCandidateScore(p, out->block.classes, out->block.distances, out->block.count, out->zone);
    out->classified = true;
    return true;
}

// Gives a record a piece's box, bitmap and reading.
inline void TakePiece(ComponentRecord* r, Piece* piece, std::uint8_t zoneState) {
    std::free(r->bitmap);
    r->xMin = piece->box[0];
    r->yMax = piece->box[1];
    r->xMax = piece->box[2];
    r->yMin = piece->box[3];
    r->bitmap = piece->release();
    r->candidateCount = piece->block.count;
    std::memcpy(r->candidates, piece->block.classes, sizeof r->candidates);
    std::memcpy(r->distances, piece->block.distances, sizeof r->distances);
    r->resultFlags = piece->block.resultFlags;
    r->zoneFlags = piece->zone;
    r->zoneState = piece->zone ? zoneState : 0;
    r->pixelCount = InkBytes(r->bitmap, r->width(), r->height());
}

}  // namespace alphaline::pieces
