// Layout measurement renders every syllable of a vowel (19 initials x 28 finals) into one frame on the
// font's baseline, so that letters keep their place from syllable to syllable, and compares the connected
// pieces of their ink: a piece that recurs, at about its place and size, when the initial changes belongs
// to the vowel or the final, and of those a piece that recurs when the final changes to the vowel; the
// rest is the initial (or the final). A syllable whose letters touch gives no boxes.
#include "hwrdata/hangul_layout.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>

#include "page_render.h"
#include "toolparallel/parallel_for.h"

namespace hwrdata {

namespace {

using Mask = std::vector<uint8_t>;

// Both edges belong to the box, so one pixel at x = 7 has left == right == 7 and the extent is
// right - left + 1. The default right = -1 makes a fresh box empty.
struct PixelBox {
    int left = 0, top = 0, right = -1, bottom = -1;  // inclusive; empty when right < left
    bool empty() const { return right < left; }
    void add(int x, int y) {
        // The first point has to replace the zeros; merged with them, it would stretch the box to
        // the frame's corner at 0, 0.
        if (empty()) {
            left = right = x;
            top = bottom = y;
            return;
        }
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
    }
};

// Owns a FreeType library handle and one face through plain pointers, so an instance must not be
// copied: both copies would release them. render() uses the face unchecked and needs a successful
// open() first.
class Renderer {
  public:
    ~Renderer() {
        // The face goes first because FT_Done_FreeType also destroys the faces made from the
        // library. The null checks cover an open() that stopped halfway.
        if (face_) FT_Done_Face(face_);
        if (library_) FT_Done_FreeType(library_);
    }
    bool open(const std::string& family, int pixels, std::string* error) {
        std::string file;
        int index = 0;
        if (!ocrrender::FindFontFile(family, false, false, &file, &index, error)) return false;
        // Each call needs the result of the one before, and || stops at the first failure. Handles
        // already made stay in the members for the destructor.
        if (FT_Init_FreeType(&library_) != 0 || FT_New_Face(library_, file.c_str(), index, &face_) != 0 ||
            FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(pixels)) != 0) {
            *error = "cannot load the font file " + file;
            return false;
        }
        // An eighth of the size on each side leaves room for ink that passes the em square: at 160
        // pixels the margin is 20 and the frame 200 wide.
        const int margin = pixels / 8;
        const int ascent = static_cast<int>(face_->size->metrics.ascender >> 6);
        // FreeType gives metrics in 1/64 pixel, with the descender negative below the baseline.
        // Shifting before negating rounds the depth up: -130 >> 6 is -3, so 3 rows are kept.
        const int descent = static_cast<int>(-(face_->size->metrics.descender >> 6));
        baseline_ = margin + ascent;
        originX_ = margin;
        width_ = pixels + 2 * margin;
        height_ = ascent + descent + 2 * margin;
        return true;
    }
    int width() const { return width_; }
    int height() const { return height_; }
    // The code point's ink on the frame; false when the face has no glyph for it.
    bool render(char32_t cp, Mask& mask) const {
        // The mask is cleared and sized here, so the caller can pass the same buffer for syllable
        // after syllable.
        mask.assign(static_cast<size_t>(width_) * height_, 0);
        const FT_UInt id = FT_Get_Char_Index(face_, cp);
        // Index 0 is the font's missing-glyph shape, which would otherwise be measured as if it
        // were a letter.
        if (id == 0 || FT_Load_Glyph(face_, id, FT_LOAD_RENDER) != 0) return false;
        const FT_GlyphSlot g = face_->glyph;
        const FT_Bitmap& b = g->bitmap;
        // The loop below reads one byte of coverage per pixel, which holds only for the grey mode.
        if (b.pixel_mode != FT_PIXEL_MODE_GRAY) return false;
        for (unsigned y = 0; y < b.rows; ++y)
            for (unsigned x = 0; x < b.width; ++x) {
                // bitmap_left counts from the pen position and bitmap_top upwards from the
                // baseline, hence the minus in the next line: with the baseline at row 150 and
                // bitmap_top 120, the first bitmap row lands on row 30.
                const int px = originX_ + g->bitmap_left + static_cast<int>(x);
                const int py = baseline_ - g->bitmap_top + static_cast<int>(y);
                // Ink outside the frame is cut off; written, it would land in a neighbouring row
                // or beyond the mask.
                if (px < 0 || py < 0 || px >= width_ || py >= height_) continue;
                // Rows are pitch bytes apart, which may exceed the width or be negative, so the
                // offset is computed signed. Half coverage or more counts as ink.
                if (b.buffer[static_cast<ptrdiff_t>(y) * b.pitch + x] >= 128)
                    mask[static_cast<size_t>(py) * width_ + px] = 1;
            }
        return true;
    }

  private:
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
    int baseline_ = 0, originX_ = 0, width_ = 0, height_ = 0;
};

// A connected piece of a syllable's ink.
struct Piece {
    PixelBox box;
    // Indices y * width + x into the frame. They can be looked up in another syllable's mask only
    // because one Renderer draws them all into frames of the same size.
    std::vector<uint32_t> pixels;
    double cx() const { return (box.left + box.right) / 2.0; }
    int height() const { return box.bottom - box.top + 1; }
};

// One rendered syllable: its pieces, and the pixels within reach of its ink.
struct Rendered {
    std::vector<Piece> pieces;
    // One byte per frame pixel, 1 where some ink lies within reach in both x and y; recurs() tests
    // the pieces of other syllables against it.
    Mask near;
};

// Flood-fills the ink into connected pieces with an explicit stack, then widens the whole ink into
// the near mask. Specks left out of the pieces still count in that mask.
Rendered analyse(const Mask& ink, int w, int h, int reach) {
    Rendered r;
    std::vector<uint8_t> seen(ink.size(), 0);
    std::vector<size_t> stack;
    for (size_t start = 0; start < ink.size(); ++start) {
        if (!ink[start] || seen[start]) continue;
        Piece p;
        stack.assign(1, start);
        // Pixels are marked when pushed, not when popped, so that none enters the stack twice.
        seen[start] = 1;
        while (!stack.empty()) {
            const size_t i = stack.back();
            stack.pop_back();
            p.pixels.push_back(static_cast<uint32_t>(i));
            const int x = static_cast<int>(i % w), y = static_cast<int>(i / w);
            p.box.add(x, y);
            // Four neighbours only: strokes that meet just at a diagonal stay separate pieces.
            const int nx[4] = {x - 1, x + 1, x, x}, ny[4] = {y, y, y - 1, y + 1};
            for (int k = 0; k < 4; ++k) {
                // Without this test the left neighbour of column 0 would be the last pixel of the
                // row above.
                if (nx[k] < 0 || ny[k] < 0 || nx[k] >= w || ny[k] >= h) continue;
                const size_t j = static_cast<size_t>(ny[k]) * w + nx[k];
                if (ink[j] && !seen[j]) seen[j] = 1, stack.push_back(j);
            }
        }
        // Specks of anti-aliasing are no strokes.
        if (p.pixels.size() >= 6) r.pieces.push_back(std::move(p));
    }
    // Ink widened by `reach` pixels both ways: a row pass, then a column pass, each over running counts.
    auto widen = [&](const Mask& in, int n, int stride, int count, int lineStride) {
        // At step i the window covers cells i - 2 * reach to i and decides the cell in its middle.
        // With reach 2, step 7 holds cells 3 to 7 and sets cell 5. The cost per cell does not
        // depend on reach.
        Mask out(in.size(), 0);
        for (int line = 0; line < count; ++line) {
            const size_t base = static_cast<size_t>(line) * lineStride;
            int inWindow = 0;
            // Running `reach` steps past the end gives the last cells their windows too; nothing
            // is added there, only taken away.
            for (int i = 0; i < n + reach; ++i) {
                if (i < n) inWindow += in[base + static_cast<size_t>(i) * stride];
                if (i - 2 * reach - 1 >= 0)
                    inWindow -= in[base + static_cast<size_t>(i - 2 * reach - 1) * stride];
                if (i - reach >= 0 && inWindow > 0) out[base + static_cast<size_t>(i - reach) * stride] = 1;
            }
        }
        return out;
    };
    r.near = widen(widen(ink, w, 1, h, w), h, w, w, 1);
    return r;
}

// Whether a piece recurs in at least `share` of the other syllables: nearly all its pixels lie near their
// ink (fonts move a letter a little from syllable to syllable).
bool recurs(const Piece& p, const std::vector<const Rendered*>& others, double share) {
    // With nothing to compare, `need` would be 0 and any piece would count as recurring.
    if (others.empty()) return false;
    // Rounded up: a share of 0.8 of 18 other initials is 14.4, so 15 must match; 0.6 of 26 other
    // finals is 15.6, so 16.
    const size_t need = static_cast<size_t>(std::ceil(share * static_cast<double>(others.size())));
    // Every few pixels of a large piece are enough to tell.
    const size_t step = std::max<size_t>(1, p.pixels.size() / 48);
    // `left` counts the syllables not yet looked at, which lets the loop stop early.
    size_t found = 0, left = others.size();
    for (const Rendered* o : others) {
        size_t near = 0, all = 0;
        for (size_t k = 0; k < p.pixels.size(); k += step, ++all)
            near += o->near[p.pixels[k]];
        // At least 90 % of the sampled pixels must be near ink, in whole numbers: of 50 samples,
        // 45 pass and 44 do not.
        found += 10 * near >= 9 * all;
        --left;
        // Stop once the answer is settled. With 15 needed of 18, the fifteenth match or the fourth
        // miss ends the search.
        if (found >= need) return true;
        if (found + left < need) return false;
    }
    return false;
}

// Two opposite corners are enough to make the box cover the whole piece.
void addTo(PixelBox& b, const Piece& p) {
    b.add(p.box.left, p.box.top);
    b.add(p.box.right, p.box.bottom);
}

// Median edges of the non-empty boxes.
PixelBox medianBox(std::vector<PixelBox> boxes) {
    // Empty boxes hold the default edges 0 and -1, which would pull the medians towards the
    // corner.
    boxes.erase(std::remove_if(boxes.begin(), boxes.end(), [](const PixelBox& b) { return b.empty(); }),
                boxes.end());
    if (boxes.empty()) return {};
    auto median = [&](auto edge) {
        std::vector<int> v;
        for (const auto& b : boxes)
            v.push_back(edge(b));
        // Each edge has its own median, so the result may be a box no single syllable has, but a
        // few misjudged syllables hardly move it. An even count takes the upper middle: 10, 12,
        // 14, 40 gives 14.
        std::nth_element(v.begin(), v.begin() + static_cast<ptrdiff_t>(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    return {median([](const PixelBox& b) { return b.left; }), median([](const PixelBox& b) { return b.top; }),
            median([](const PixelBox& b) { return b.right; }),
            median([](const PixelBox& b) { return b.bottom; })};
}

// Indexed by vowel, then 0 without or 1 with a final, then part. The first three parts are
// measured; under and beside stay empty until splitMixedVowel() fills them for mixed vowels.
struct PixelLayout {
    std::array<std::array<std::array<PixelBox, 5>, 2>, kVowels>
        boxes;  // initial, vowel, final, under, beside
    int strokeWidth = 0;
};

// A mixed vowel's parts, whose pieces often touch in a font: the part beside the initial as wide as that
// vowel standing alone beside an initial and as tall as the whole, the part under the initial as high as that
// vowel standing alone under one, reaching to the stem of the part beside it.
void splitMixedVowel(int v, std::array<PixelBox, 5>& b, const PixelLayout& px) {
    const auto parts = compoundVowelParts(vowelLetters()[static_cast<size_t>(v)]);
    if (!parts) return;
    // The final's box tells which of the two layouts b is, as measuring fails when a layout with a
    // final has none.
    const size_t f = b[2].empty() ? 0 : 1;
    // Positions in vowelLetters() are also the vowel indices of px.boxes.
    const size_t under = vowelLetters().find(parts->first), beside = vowelLetters().find(parts->second);
    const PixelBox& whole = b[1];
    // b lies inside px, but this function reads only whole-vowel and final boxes and writes only
    // entries 3 and 4, so the order in which vowels are split does not matter.
    const PixelBox& alone = px.boxes[beside][f][1];
    const PixelBox& flat = px.boxes[under][f][1];
    // A difference of inclusive edges, used the same way below: a lone vowel at 100..130 gives 30,
    // and with whole.right at 180 the part spans 150..180, again 31 pixels. It is capped at the
    // whole vowel's width.
    const int width = std::min(alone.right - alone.left, whole.right - whole.left);
    b[4] = {whole.right - width, whole.top, whole.right, whole.bottom};
    const auto strokes = jamoStrokes(parts->second);
    const Box bb = strokes ? boundsOf(*strokes) : Box{};
    // The first stroke drawn downwards is the stem.
    double stem = 0;
    if (strokes)
        for (const auto& s : *strokes)
            if (s.back().y - s.front().y > 0.5 * bb.height()) {
                // The stem's place as a fraction of the part's width, 0 at its left edge and 1 at
                // its right. It stays 0 if no stroke runs down by more than half the height.
                stem = bb.width() > 0 ? (s.front().x - bb.left) / bb.width() : 0;
                break;
            }
    // A twenty-fifth of the vowel's width, at least one pixel, keeps the lower part off the stem.
    // With b[4].left 150, width 30, stem 1 and a gap of 4, the lower part ends at 176.
    const int gap = std::max(1, (whole.right - whole.left) / 25);
    b[3] = {whole.left, std::max(whole.top, flat.top),
            std::max(whole.left, b[4].left + static_cast<int>(stem * width) - gap),
            std::min(whole.bottom, flat.bottom)};
}

Box toSource(const PixelBox& b, double scale, double ox, double oy, double inset) {
    if (b.empty()) return {};
    // The + 1 turns the last inclusive pixel into its outer edge, so a box one pixel wide maps to
    // one `scale` wide.
    Box s{ox + b.left * scale, oy + b.top * scale, ox + (b.right + 1) * scale, oy + (b.bottom + 1) * scale};
    const double cx = (s.left + s.right) / 2, cy = (s.top + s.bottom) / 2;
    // Strokes run along the middle of the ink, so each side moves in by the inset. The centre
    // limits it: a box from 100 to 110 with inset 8 becomes a line at 105 and does not turn inside
    // out.
    s.left = std::min(s.left + inset, cx), s.right = std::max(s.right - inset, cx);
    s.top = std::min(s.top + inset, cy), s.bottom = std::max(s.bottom - inset, cy);
    return s;
}

// Maps the strokes' extent onto the box; a line (no extent across) goes through the box's middle.
void drawInto(const Strokes& strokes, const Box& box, Strokes& out) {
    // The bounds cover all strokes together, so they keep their places relative to each other.
    // Width and height scale separately, and the letter takes on the box's proportions.
    const Box bb = boundsOf(strokes);
    for (const auto& s : strokes) {
        Stroke t;
        for (const auto& p : s) {
            const double x = bb.width() > 1e-6 ? box.left + (p.x - bb.left) / bb.width() * box.width()
                                               : (box.left + box.right) / 2;
            const double y = bb.height() > 1e-6 ? box.top + (p.y - bb.top) / bb.height() * box.height()
                                                : (box.top + box.bottom) / 2;
            t.push_back({x, y});
        }
        out.push_back(std::move(t));
    }
}

}  // namespace

const std::vector<std::string>& defaultHangulFamilies() {
    static const std::vector<std::string> families{"NanumGothic", "NanumMyeongjo", "UnDotum", "UnPilgi"};
    return families;
}

// Works vowel by vowel: render and analyse the full grid, sort the pieces into letters, take
// median boxes; then split the mixed vowels and map everything to the source box. Any missing
// glyph, or a vowel with no separable syllable, fails the whole font.
std::optional<HangulLayout> measureHangulLayout(const std::string& family, std::string* error, int pixels) {
    Renderer r;
    std::string why;
    if (!r.open(family, pixels, &why)) {
        if (error) *error = family + ": " + why;
        return std::nullopt;
    }
    const int w = r.width(), h = r.height();
    PixelLayout px;
    // The tolerated shift grows with the rendering size: 6 pixels at size 100, and never less than
    // 1.
    const int reach = std::max(1, pixels * 6 / 100);
    Mask ink;
    // One grid of all initials and finals, overwritten for each vowel. It must be full before
    // pieces are compared, since every syllable is checked against others in its row and column.
    std::vector<Rendered> rendered(static_cast<size_t>(kInitials) * kFinals);
    auto at = [&](int l, int t) -> Rendered& { return rendered[static_cast<size_t>(l) * kFinals + t]; };
    for (int v = 0; v < kVowels; ++v) {
        for (int l = 0; l < kInitials; ++l)
            for (int t = 0; t < kFinals; ++t) {
                if (!r.render(syllableOf({l, v, t}), ink)) {
                    if (error) *error = family + " has no glyph for every Hangul syllable";
                    return std::nullopt;
                }
                at(l, t) = analyse(ink, w, h, reach);
            }
        // Syllables without and with a final are measured apart, each initial being compared only
        // with others that have the same final.
        for (int withFinal = 0; withFinal < 2; ++withFinal) {
            std::array<std::vector<PixelBox>, 5> found;
            for (int l = 0; l < kInitials; ++l)
                for (int t = withFinal ? 1 : 0; t < (withFinal ? kFinals : 1); ++t) {
                    std::vector<const Rendered*> otherInitials, otherFinals;
                    for (int k = 0; k < kInitials; ++k)
                        if (k != l) otherInitials.push_back(&at(k, t));
                    // Without a final this list stays empty, and index 0 is left out because it
                    // has no final to compare.
                    for (int k = 1; k < kFinals && withFinal; ++k)
                        if (k != t) otherFinals.push_back(&at(l, k));
                    PixelBox initial, vowel, final, whole;
                    for (const Piece& p : at(l, t).pieces) {
                        addTo(whole, p);
                        // The order matters: the initial is tested first, and only what survives a
                        // change of initial is tested against the finals. In 간, ㄴ stays near the
                        // ink of 난 but not of most other finals, so it goes to the final, while ㅏ
                        // passes both tests.
                        if (!recurs(p, otherInitials, 0.8)) {
                            addTo(initial, p);
                        } else if (withFinal && !recurs(p, otherFinals, 0.6)) {
                            addTo(final, p);
                        } else {
                            addTo(vowel, p);
                        }
                    }
                    // A letter without a piece of its own means that some letters touch or were
                    // misjudged; such a syllable is left out and the medians rest on the others.
                    if (initial.empty() || vowel.empty() || (withFinal && final.empty())) continue;
                    found[0].push_back(initial);
                    found[1].push_back(vowel);
                    found[2].push_back(final);
                }
            auto& b = px.boxes[static_cast<size_t>(v)][static_cast<size_t>(withFinal)];
            for (size_t k = 0; k < b.size(); ++k)
                b[k] = medianBox(found[k]);
            // Only the layout with finals needs a final box; without one, it is rightly empty.
            if (b[0].empty() || b[1].empty() || (withFinal && b[2].empty())) {
                if (error) *error = family + ": the letters of vowel " + std::to_string(v) + " are not apart";
                return std::nullopt;
            }
        }
    }
    // This waits until every vowel is measured, because a mixed vowel takes its sizes from the
    // boxes of its two parts standing alone.
    for (int v = 0; v < kVowels; ++v)
        if (vowelLayout(v) == VowelLayout::Mixed)
            for (auto& b : px.boxes[static_cast<size_t>(v)])
                splitMixedVowel(v, b, px);
    // ㅡ without a final is a bar one stroke thick.
    const PixelBox bar = px.boxes[18][0][1];
    // Inclusive rows: a bar on rows 90 to 97 is 8 thick.
    px.strokeWidth = bar.bottom - bar.top + 1;

    // Into the source box: the union of all boxes centred in the middle 88 %.
    PixelBox all;
    for (const auto& v : px.boxes)
        for (const auto& f : v)
            for (const auto& b : f)
                if (!b.empty()) all.add(b.left, b.top), all.add(b.right, b.bottom);
    // The longer side sets one scale for both directions, so the proportions stay: a side of 220
    // pixels gives 0.004 * kSourceBox per pixel.
    const double side = std::max(all.right - all.left + 1, all.bottom - all.top + 1);
    const double scale = 0.88 * kSourceBox / side;
    // The + 1 accounts for the inclusive right edge: pixels 10 to 89 are centred on 50, and that
    // point goes to the middle of the source box.
    const double ox = kSourceBox / 2 - (all.left + all.right + 1) / 2.0 * scale;
    const double oy = kSourceBox / 2 - (all.top + all.bottom + 1) / 2.0 * scale;
    HangulLayout out;
    out.family = family;
    out.strokeWidth = px.strokeWidth * scale;
    const double inset = out.strokeWidth / 2;
    for (int v = 0; v < kVowels; ++v)
        for (int f = 0; f < 2; ++f) {
            const auto& b = px.boxes[static_cast<size_t>(v)][static_cast<size_t>(f)];
            JamoBoxes& j = out.boxes[static_cast<size_t>(v)][static_cast<size_t>(f)];
            j.initial = toSource(b[0], scale, ox, oy, inset);
            j.vowel = toSource(b[1], scale, ox, oy, inset);
            j.final = toSource(b[2], scale, ox, oy, inset);
            // For vowels that are not mixed, this box and the next are empty and become default
            // boxes.
            j.vowelUnder = toSource(b[3], scale, ox, oy, inset);
            j.vowelBeside = toSource(b[4], scale, ox, oy, inset);
        }
    return out;
}

std::optional<std::vector<HangulLayout>> measureDefaultLayouts(std::string* error) {
    const auto& families = defaultHangulFamilies();
    // Each family has its own slot, so the threads share no element and the result keeps the order
    // of the families whichever finishes first.
    std::vector<std::optional<HangulLayout>> measured(families.size());
    std::vector<std::string> why(families.size());
    // A thread a family: each one draws its own font's syllables.
    toolparallel::parallelFor(families.size(), static_cast<int>(families.size()), [&](size_t i, int) {
        measured[i] = measureHangulLayout(families[i], &why[i]);
    });
    std::vector<HangulLayout> out;
    for (auto& m : measured)
        if (m) out.push_back(std::move(*m));
    // Fonts that cannot be measured are passed over; it fails only when none is left, and then
    // reports the first family's reason.
    if (out.empty()) {
        if (error) *error = "no Korean font to measure the Hangul layout: " + why.front();
        return std::nullopt;
    }
    return out;
}

// Averages every box edge and the stroke width with the given weights. They are not normalised
// here, so they should sum to 1 or the boxes shrink or grow. Entries beyond the shorter list are
// ignored.
HangulLayout blendLayouts(const std::vector<HangulLayout>& layouts, const std::vector<double>& weights) {
    HangulLayout out;
    out.family = "blend";
    auto mix = [&](auto member) {
        Box b{0, 0, 0, 0};
        for (size_t i = 0; i < layouts.size() && i < weights.size(); ++i) {
            const Box& s = member(layouts[i]);
            // Edge by edge: weights 0.25 and 0.75 with left edges 100 and 200 give 175.
            b.left += weights[i] * s.left, b.top += weights[i] * s.top;
            b.right += weights[i] * s.right, b.bottom += weights[i] * s.bottom;
        }
        return b;
    };
    for (size_t v = 0; v < static_cast<size_t>(kVowels); ++v)
        for (size_t f = 0; f < 2; ++f) {
            JamoBoxes& j = out.boxes[v][f];
            j.initial = mix([&](const HangulLayout& l) -> const Box& { return l.boxes[v][f].initial; });
            j.vowel = mix([&](const HangulLayout& l) -> const Box& { return l.boxes[v][f].vowel; });
            j.final = mix([&](const HangulLayout& l) -> const Box& { return l.boxes[v][f].final; });
            j.vowelUnder = mix([&](const HangulLayout& l) -> const Box& { return l.boxes[v][f].vowelUnder; });
            j.vowelBeside =
                mix([&](const HangulLayout& l) -> const Box& { return l.boxes[v][f].vowelBeside; });
        }
    for (size_t i = 0; i < layouts.size() && i < weights.size(); ++i)
        out.strokeWidth += weights[i] * layouts[i].strokeWidth;
    return out;
}

// Draws the letters in the order initial, vowel, final, each stretched into its box. A code point
// that is no syllable, or a letter without strokes, gives nullopt, not a partial syllable.
std::optional<Strokes> composeSyllable(char32_t syllable, const HangulLayout& layout,
                                       const JamoChoice& choice) {
    const auto letters = syllableLetters(syllable);
    if (!letters) return std::nullopt;
    const VowelLayout kind = vowelLayout(letters->vowel);
    const JamoBoxes& boxes =
        layout.boxes[static_cast<size_t>(letters->vowel)][static_cast<size_t>(letters->final != 0)];
    const char32_t initial = initialLetters()[static_cast<size_t>(letters->initial)];
    const char32_t vowel = vowelLetters()[static_cast<size_t>(letters->vowel)];
    Strokes out;
    // Mixed vowels count as above-vowel here, since they too have a part under the initial.
    const auto lead = jamoStrokes(
        initial, choice,
        kind == VowelLayout::Vertical ? JamoPlace::InitialBesideVowel : JamoPlace::InitialAboveVowel);
    if (!lead) return std::nullopt;
    drawInto(*lead, boxes.initial, out);
    // A compound vowel is drawn as two letters in their own boxes, the lower one first: for ㅘ, ㅗ
    // and then ㅏ.
    if (const auto parts = compoundVowelParts(vowel)) {
        const auto under = jamoStrokes(parts->first, choice), beside = jamoStrokes(parts->second, choice);
        if (!under || !beside) return std::nullopt;
        drawInto(*under, boxes.vowelUnder, out);
        drawInto(*beside, boxes.vowelBeside, out);
    } else {
        const auto v = jamoStrokes(vowel, choice);
        if (!v) return std::nullopt;
        drawInto(*v, boxes.vowel, out);
    }
    if (letters->final) {
        const auto tail =
            jamoStrokes(finalLetters()[static_cast<size_t>(letters->final)], choice, JamoPlace::Final);
        if (!tail) return std::nullopt;
        drawInto(*tail, boxes.final, out);
    }
    return out;
}

}  // namespace hwrdata
