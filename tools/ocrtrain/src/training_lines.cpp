// Drawing and damaging the trainers' lines, the reservoirs that keep their glyphs, and the walk over every
// face, size, line and variant of a configuration.
#include "training_lines.h"

#include <stdio.h>  // before jpeglib.h, which needs FILE

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>

#include <jpeglib.h>

#include "doubled_ink.h"
#include "toolparallel/parallel_for.h"

namespace ocrtrain {

namespace {

// Renders pages of text in every usable face, cuts them into lines, damages and binarises each
// line in several ways and hands the results to per-thread workers. A first pass lists the faces
// and reports missing fonts before anything is drawn; a parallel pass then draws them, and the
// workers are finished one after another. Random choices come from hashes of the seed, face, size,
// line and variant, not from the thread that draws. The reservoirs keep the samples with the
// greatest keys of each class, so gathering can be split over threads and merged.
std::uint64_t Mix(std::uint64_t x) {
    // The added constant keeps a zero input from mixing to zero, as the shifts and multiplications
    // alone would leave it.
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

}  // namespace

// Folds the parts in one after another, so their order counts. Each step is reversible, so two
// lists of one length that differ in a single part get different hashes.
std::uint64_t Hash(std::initializer_list<std::uint64_t> parts) {
    std::uint64_t h = 0x243F6A8885A308D3ull;
    for (std::uint64_t p : parts)
        h = Mix(h ^ p);
    return h;
}

// The top 53 bits fill a double's precision. The added half keeps the result above 0, so a caller
// may take its logarithm; the result is at most 1.
double UnitOfHash(std::uint64_t h) {
    return (static_cast<double>(h >> 11) + 0.5) / 9007199254740992.0;
}

// A row's index goes into each line's hash and into TrainingLine, and kDoubledVariants picks rows
// by index. Append new rows at the end: one put in the middle changes the random choices of those
// after it.
const Variant kVariants[kVariantCount] = {
    {0, false, 128, 0, 0, false},
    {0, false, 96, 0, 0, false},
    {0, false, 168, 0, 0, false},
    {0, true, 128, 0.002, 0, false},
    {1, false, 128, 0, 0, false},
    {-1, false, 140, 0, 0, false},
    {0, false, 128, 0, -1, false},
    {0, false, 128, 0, 1, true},
    {0, true, 80, 0, 0, true},
    {0, true, 190, 0, 0, true},
    {1, true, 128, 0.01, 0, true},
    {-1, false, 110, 0.005, 1, true},
    {0, false, 64, 0, 0, false},
    // The scan variants: ink that bleeds, light that falls off across the line, gray noise, a JPEG of a
    // blurred scan, and a phone's photograph (a small turn, blur, uneven light and noise). Strokes that break
    // are the light thresholds' and the thinning's above: with noise at a light threshold as well (standard
    // deviation 34 at 100) and heavy noise on print under 16 px, the Western European tables read a drawn
    // capital J as j.
    {0, false, 150, 0, 1, false, 0, 0, 0, true},
    {0, false, 128, 0, 0, false, 90, 0, 0, true},
    {0, false, 128, 0, 0, false, 0, 24, 0, true},
    {0, true, 128, 0, 0, false, 0, 6, 30, true},
    {0.5, true, 150, 0.002, 0, false, 60, 12, 0, true},
};

namespace {

// The variants whose gray damage the doubled pages draw (clean and blurred; the binariser chooses its own
// threshold), and the hash part that tells a doubled line's choices from the drawn size's.
constexpr std::size_t kDoubledVariants[] = {0, 3};
constexpr std::uint64_t kDoubledKey = 0x646f75626c6564ull;

// Gray noise of at least this standard deviation (gray levels) is drawn on print of this cap height (pixels)
// and more, whose bars it roughens without breaking them.
constexpr int kHeavyNoise = 20;
constexpr int kNoisyCapHeight = 16;

// Light that falls off across the line (its direction from the seed) and gray noise, as a scanner's lamp and
// sensor leave them.
void LightAndNoise(GrayImage* image, const Variant& v, std::uint64_t seed) {
    // The seed is altered because Binarise starts its speckle generator from the same line key;
    // without this both would draw from one random sequence.
    std::mt19937_64 random(seed ^ 0x6c69676874ull);
    const bool fromLeft = (random() & 1) != 0;
    // A normal distribution needs a positive deviation, so 1 fills in when the variant has no
    // noise; nothing is drawn from it then.
    std::normal_distribution<double> noise(0, v.noise > 0 ? v.noise : 1);
    const int w = image->width;
    for (int y = 0; y < image->height; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t& p = image->pixels[static_cast<std::size_t>(y) * w + x];
            double g = p;
            if (v.unevenLight != 0) {
                // Runs from 0 at one end of the line to 1 at the other. With unevenLight 90 the
                // gray shifts by -45 at one end, 0 in the middle and +45 at the other. A
                // one-pixel-wide image takes 0, which avoids dividing by zero.
                const double along = w > 1 ? static_cast<double>(fromLeft ? x : w - 1 - x) / (w - 1) : 0;
                g += v.unevenLight * (along - 0.5);
            }
            if (v.noise > 0) g += noise(random);
            // Clamping comes before rounding, so the largest value, 255.5, truncates to 255 and
            // does not wrap to 0.
            p = static_cast<std::uint8_t>(std::clamp(g, 0.0, 255.0) + 0.5);
        }
}

// The image written as a gray JPEG at that quality and read back; unchanged when libjpeg fails.
void JpegRoundTrip(GrayImage* image, int quality) {
    // The error handler has to be in place before jpeg_create_compress, which may already report
    // through it. The same handler later serves the decompressor.
    jpeg_compress_struct c{};
    jpeg_error_mgr errors{};
    c.err = jpeg_std_error(&errors);
    // The image's sizes are the trainer's own, so libjpeg's only error exit (abort) is not reached.
    jpeg_create_compress(&c);
    // A null buffer makes jpeg_mem_dest allocate one and grow it as needed. It belongs to this
    // function, and data and size are final only after jpeg_finish_compress.
    unsigned char* data = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &data, &size);
    c.image_width = static_cast<JDIMENSION>(image->width);
    c.image_height = static_cast<JDIMENSION>(image->height);
    c.input_components = 1;
    c.in_color_space = JCS_GRAYSCALE;
    // The defaults depend on in_color_space, so that is set first; the quality comes after, since
    // the defaults would overwrite its tables.
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, quality, TRUE);
    jpeg_start_compress(&c, TRUE);
    for (int y = 0; y < image->height; ++y) {
        JSAMPROW row = image->pixels.data() + static_cast<std::size_t>(y) * image->width;
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    jpeg_decompress_struct d{};
    d.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&d);
    jpeg_mem_src(&d, data, size);
    if (jpeg_read_header(&d, TRUE) == JPEG_HEADER_OK) {
        d.out_color_space = JCS_GRAYSCALE;
        jpeg_start_decompress(&d);
        // The rows are decoded straight over the image's own pixels, so the sizes must agree or
        // the writes would run past the buffer. The compressed copy is separate, so overwriting
        // the source does no harm.
        if (static_cast<int>(d.output_width) == image->width &&
            static_cast<int>(d.output_height) == image->height)
            while (d.output_scanline < d.output_height) {
                JSAMPROW row =
                    image->pixels.data() + static_cast<std::size_t>(d.output_scanline) * image->width;
                jpeg_read_scanlines(&d, &row, 1);
            }
        else
            jpeg_abort_decompress(&d);
        // libjpeg accepts a finish only once all rows are read. After the abort above
        // output_scanline is still 0, so this is skipped.
        if (d.output_scanline == d.output_height) jpeg_finish_decompress(&d);
    }
    jpeg_destroy_decompress(&d);
    // The decompressor reads this buffer in place, so it is released only after the decompressor
    // is destroyed, and with free because libjpeg allocated it with malloc.
    std::free(data);
}

}  // namespace

namespace {

// Turns the image about its centre, filling each output pixel by blending the four source pixels
// around its origin, and moves the boxes by the matching forward turn. The two formulas must stay
// inverses of each other, or the labels drift off their glyphs.
GrayImage Turn(const GrayImage& in, double degrees, std::vector<LabelledBox>* boxes) {
    const double a = degrees * M_PI / 180, c = std::cos(a), s = std::sin(a);
    // The ends of the line rise or sink by half the width times the sine: 600 pixels at 1 degree
    // give 5.24, rounded up to 6, plus 2 spare, so the height grows by 16. The width stays as it
    // was.
    const int pad = static_cast<int>(std::ceil(std::abs(s) * in.width / 2)) + 2;
    GrayImage out;
    out.width = in.width;
    out.height = in.height + 2 * pad;
    out.pixels.assign(static_cast<std::size_t>(out.width) * out.height, 255);
    const double cx = in.width / 2.0, cy = in.height / 2.0, ocx = out.width / 2.0, ocy = out.height / 2.0;
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            // The source of an output pixel: the inverse turn, counter-clockwise on the page.
            const double dx = x - ocx, dy = y - ocy;
            const double sx = cx + c * dx - s * dy, sy = cy + s * dx + c * dy;
            const int x0 = static_cast<int>(std::floor(sx)), y0 = static_cast<int>(std::floor(sy));
            const double fx = sx - x0, fy = sy - y0;
            const double v = (1 - fx) * (1 - fy) * in.at(x0, y0) + fx * (1 - fy) * in.at(x0 + 1, y0) +
                             (1 - fx) * fy * in.at(x0, y0 + 1) + fx * fy * in.at(x0 + 1, y0 + 1);
            out.pixels[static_cast<std::size_t>(y) * out.width + x] = static_cast<std::uint8_t>(v + 0.5);
        }
    for (LabelledBox& b : *boxes) {
        double l = 1e9, t = 1e9, r = -1e9, btm = -1e9;
        // Right and bottom are inclusive, so adding 1 gives the outer edges: a box from 10 to 19
        // spans 10 to 20. All four corners are turned and the upright box around them is kept,
        // reaching a little past the glyph.
        for (double px : {b.left + 0.0, b.right + 1.0})
            for (double py : {b.top + 0.0, b.bottom + 1.0}) {
                const double dx = px - cx, dy = py - cy;
                const double ox = ocx + c * dx + s * dy, oy = ocy - s * dx + c * dy;
                l = std::min(l, ox), r = std::max(r, ox), t = std::min(t, oy), btm = std::max(btm, oy);
            }
        b.left = static_cast<int>(std::floor(l)), b.top = static_cast<int>(std::floor(t));
        // Taking 1 off the rounded-up edge returns to inclusive coordinates. The box is not
        // clipped to the image here; InkInside and WholeGlyph clip when they read it.
        b.right = static_cast<int>(std::ceil(r)) - 1, b.bottom = static_cast<int>(std::ceil(btm)) - 1;
    }
    return out;
}

void Blur(GrayImage* image) {
    // The image inside a border of white pixels, as GrayImage::at reads past its edges.
    const int w = image->width, h = image->height, stride = w + 2;
    std::vector<std::uint8_t> bordered(static_cast<std::size_t>(stride) * (h + 2), 255);
    for (int y = 0; y < h; ++y)
        std::copy_n(image->pixels.begin() + static_cast<std::ptrdiff_t>(y) * w, w,
                    bordered.begin() + static_cast<std::ptrdiff_t>(y + 1) * stride + 1);
    std::vector<std::uint8_t> out(image->pixels.size());
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* above = &bordered[static_cast<std::size_t>(y) * stride];
        const std::uint8_t* row = above + stride;
        const std::uint8_t* below = row + stride;
        for (int x = 0; x < w; ++x) {
            // Column x + 1 of a bordered row is the image's column x.
            const int sum = above[x] + 2 * above[x + 1] + above[x + 2] + 2 * row[x] + 4 * row[x + 1] +
                            2 * row[x + 2] + below[x] + 2 * below[x + 1] + below[x + 2];
            out[static_cast<std::size_t>(y) * w + x] = static_cast<std::uint8_t>(sum / 16);
        }
    }
    image->pixels.swap(out);
}

// Ink as 1, top row first.
std::vector<std::uint8_t> Binarise(const GrayImage& image, const Variant& v, std::uint64_t seed) {
    // Thresholding comes first, then thickening or thinning, then speckle, so that specks are
    // neither grown nor erased. A pixel is ink when strictly darker than the threshold, so a
    // higher threshold gives heavier strokes.
    std::vector<std::uint8_t> ink(image.pixels.size());
    for (std::size_t i = 0; i < ink.size(); ++i)
        ink[i] = image.pixels[i] < v.threshold;
    if (v.morph != 0) {
        // Neighbours are read from the untouched ink and results go to a copy; in place, one
        // thickened pixel would spread on through the rest of the row.
        std::vector<std::uint8_t> out(ink);
        const int w = image.width, h = image.height;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                int inked = 0, seen = 0;
                for (auto [dx, dy] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
                    const int nx = x + dx, ny = y + dy;
                    // Neighbours outside the image are counted as seen but not inked, so thinning
                    // removes ink on the image's edge.
                    ++seen;
                    if (nx >= 0 && ny >= 0 && nx < w && ny < h && ink[static_cast<std::size_t>(ny) * w + nx])
                        ++inked;
                }
                std::uint8_t& o = out[static_cast<std::size_t>(y) * w + x];
                // Thickening turns a stroke 1 pixel wide into 3. Thinning keeps a pixel only if
                // all four neighbours are ink, so a stroke of 3 shrinks to 1 and one of 2
                // vanishes.
                if (v.morph > 0 && inked > 0) o = 1;
                if (v.morph < 0 && inked < seen) o = 0;
            }
        ink.swap(out);
    }
    if (v.speckle > 0) {
        std::mt19937_64 random(seed);
        std::uniform_real_distribution<double> u(0, 1);
        for (std::uint8_t& p : ink)
            if (u(random) < v.speckle) p = 1;
    }
    return ink;
}

}  // namespace

// Packs the ink into a bottom-up bitmap of one bit a pixel, leftmost pixel in the highest bit.
// Paper is 1 and ink is 0, the reverse of the input bytes.
BitImage::BitImage(const std::vector<std::uint8_t>& ink, int width, int height) {
    header.biSize = 40;
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = 1;
    // Rows are padded to whole 32-bit words: a width of 32 takes 4 bytes and 33 takes 8. The
    // padding bits stay 1, the paper value.
    const int stride = (width + 31) / 32 * 4;
    bits.assign(static_cast<std::size_t>(stride) * height, 0xFF);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (ink[static_cast<std::size_t>(y) * width + x])
                bits[static_cast<std::size_t>(height - 1 - y) * stride + x / 8] &=
                    static_cast<std::uint8_t>(~(0x80 >> (x % 8)));
}

// The result only points at this object's header and bits, so the BitImage must outlive every use
// of it.
ocr::OcrImage BitImage::image() {
    ocr::OcrImage i;
    i.header = &header;
    i.bits = bits.data();
    return i;
}

// Ink pixels inside a box (rows from the top, clamped to the image).
int InkInside(const std::vector<std::uint8_t>& ink, int width, int height, const LabelledBox& b) {
    // Both box edges are inclusive, and a box wholly outside the image gives 0. The bytes are
    // summed, so ink must hold only 0 and 1.
    int n = 0;
    for (int y = std::max(0, b.top); y <= std::min(height - 1, b.bottom); ++y)
        for (int x = std::max(0, b.left); x <= std::min(width - 1, b.right); ++x)
            n += ink[static_cast<std::size_t>(y) * width + x];
    return n;
}

// The ink of one glyph box (rows from the top, clipped to the image) as the classifier takes a glyph.
bool WholeGlyph(const std::vector<std::uint8_t>& ink, int width, int height, const LabelledBox& b,
                GlyphSample* sample) {
    // The bounds start inside out so that the first ink pixel sets all four; right still at -1
    // afterwards means the box held no ink.
    int left = width, right = -1, top = height, bottom = -1;
    for (int y = std::max(0, b.top); y <= std::min(height - 1, b.bottom); ++y)
        for (int x = std::max(0, b.left); x <= std::min(width - 1, b.right); ++x)
            if (ink[static_cast<std::size_t>(y) * width + x]) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    if (right < 0) return false;
    const int w = right - left + 1, h = bottom - top + 1;
    // The glyph is trimmed to its ink, one byte a pixel, with paper 0xFF and ink 0. Rows go bottom
    // first while the ink has its top row first, hence the reversed row index below.
    std::vector<std::uint8_t> bitmap(static_cast<std::size_t>(w) * h, 0xFF);
    for (int r = 0; r < h; ++r)  // bottom row first
        for (int x = 0; x < w; ++x)
            if (ink[static_cast<std::size_t>(bottom - r) * width + left + x])
                bitmap[static_cast<std::size_t>(r) * w + x] = 0;
    // The class is stored before GlyphFeatures decides, so a false result can still leave the
    // sample changed; use it only on true.
    sample->classNumber = b.classNumber;
    return GlyphFeatures(w, h, bitmap.data(), sample->features.data());
}

// Keeps up to limit_ samples a class, those with the greatest keys; the heap's top is the smallest
// kept. With a limit of 2, keys 0.3 and 0.8 and then 0.5 leave 0.8 and 0.5. The limit must be at
// least 1, and the class number must index heaps_.
void Reservoir::offer(double key, const GlyphSample& sample) {
    auto& heap = heaps_[sample.classNumber];
    if (static_cast<int>(heap.size()) < limit_) {
        heap.push(Entry{key, sample});
    } else if (heap.top().key < key) {
        heap.pop();
        heap.push(Entry{key, sample});
    }
}

// Empties the other reservoir into this one. With equal limits and distinct keys the result is the
// same as if one reservoir had been offered every sample.
void Reservoir::merge(Reservoir& other) {
    for (auto& heap : other.heaps_)
        while (!heap.empty()) {
            offer(heap.top().key, heap.top().sample);
            heap.pop();
        }
}

std::vector<GlyphSample> Reservoir::take() {
    std::vector<GlyphSample> all;
    for (auto& heap : heaps_) {
        std::vector<Entry> entries;
        while (!heap.empty()) {
            entries.push_back(heap.top());
            heap.pop();
        }
        // Equal keys are ordered by features, so the output order does not depend on the order in
        // which the heap gave them up. Samples come out class by class, greatest key first, and
        // the reservoir is left empty.
        std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
            return a.key != b.key ? a.key > b.key : a.sample.features < b.sample.features;
        });
        for (const Entry& e : entries)
            all.push_back(e.sample);
    }
    return all;
}

// Appends samples from whole, in their given order, to classes that hold fewer than least. A class
// with 28 of 30 takes the first 2 of its whole glyphs; one already at 30 takes none. Every class
// number must be below classes.
std::uint64_t TopUpClasses(const std::vector<GlyphSample>& whole, int classes, int least,
                           std::vector<GlyphSample>* set) {
    std::vector<int> count(static_cast<std::size_t>(classes), 0);
    for (const GlyphSample& g : *set)
        ++count[g.classNumber];
    std::uint64_t added = 0;
    for (const GlyphSample& g : whole)
        if (count[g.classNumber] < least) {
            ++count[g.classNumber];
            set->push_back(g);
            ++added;
        }
    return added;
}

bool DrawTrainingLines(const AlphaConfig& config, const LineSource& source, int threads,
                       const std::function<std::unique_ptr<LineWorker>()>& makeWorker,
                       const std::function<void(LineWorker&)>& finish, int* faces, std::string* error) {
    std::vector<Face> jobs;
    for (int f = 0; f < static_cast<int>(config.families.size()); ++f) {
        // An italic-only family starts at face 2, skipping regular and bold; its italic face then
        // becomes the required one, as the regular face is for other families.
        const bool italicOnly =
            std::count(config.italicOnly.begin(), config.italicOnly.end(), config.families[f]) > 0;
        for (int face = italicOnly ? 2 : 0; face < 3; ++face) {
            std::vector<bool> covered;
            const bool bold = face == 1, italic = face == 2;
            if (!ocrrender::FaceCovers(config.families[f], bold, italic, source.characters, &covered,
                                       error)) {
                if (face == 0 || italicOnly) {
                    *error = "font family \"" + config.families[f] + "\" is not installed" +
                             (italicOnly ? " in an italic face" : "");
                    return false;
                }
                continue;  // a family without that face
            }
            // The script's letters stand first in source.characters, so only that many entries are
            // tested. A count of 0 turns the test off. Without it, a face lacking the script would
            // pass because it covers the digits and signs.
            const std::size_t letters = std::min(source.letters, covered.size());
            if (letters > 0 &&
                std::none_of(covered.begin(), covered.begin() + letters, [](bool c) { return c; })) {
                const char* style = bold ? " bold" : (italic ? " italic" : "");
                const std::string name = "\"" + config.families[f] + "\"" + style;
                if (face == 0 || italicOnly) {
                    *error = "font family " + name + " draws none of the script's letters";
                    return false;
                }
                std::fprintf(stderr, "ocrtrain: %s draws none of the script's letters: left out\n",
                             name.c_str());
                continue;
            }
            jobs.push_back(Face{f, bold, italic});
        }
    }
    *faces = static_cast<int>(jobs.size());

    // A worker a thread, made on that thread when it takes its first face; each hands what it gathered to
    // `finish` once every face is drawn.
    const std::size_t threadCount = static_cast<std::size_t>(std::max(1, threads));
    // Each thread uses just the slot of its own number, so the slots need no lock.
    std::vector<std::unique_ptr<LineWorker>> workers(threadCount);
    toolparallel::parallelFor(jobs.size(), static_cast<int>(threadCount), [&](std::size_t j, int w) {
        std::unique_ptr<LineWorker>& worker = workers[static_cast<std::size_t>(w)];
        if (!worker) worker = makeWorker();
        const Face face = jobs[j];
        const std::string& family = config.families[face.family];
        std::vector<bool> covered;
        std::string ignored;
        // The face passed this same query in the first pass; it is asked again for the coverage
        // list, and its error text is dropped.
        ocrrender::FaceCovers(family, face.bold, face.italic, source.characters, &covered, &ignored);
        const LineSource::PageText pageText = source.faceText(covered);
        // Built from the family's name, not its place in the list, so adding a family leaves the
        // page text and line keys of the others as they were. std::hash differs between standard
        // libraries, and the keys with it.
        const std::uint64_t faceKey =
            Hash({config.seed, std::hash<std::string>{}(family), static_cast<std::uint64_t>(face.bold),
                  static_cast<std::uint64_t>(face.italic)});
        const int stride = std::max(1, config.sizeStride);
        for (std::size_t size = 0; size < config.capHeights.size(); ++size) {
            // Spreads the sizes over the faces: with a stride of 2, even-numbered jobs draw sizes
            // 0, 2, 4 and odd ones 1, 3, 5. A stride of 1 draws every size.
            if ((size + j) % static_cast<std::size_t>(stride) != 0) continue;
            const int cap = config.capHeights[size];
            ocrrender::RenderOptions options;
            options.family = family;
            options.bold = face.bold;
            options.italic = face.italic;
            options.dpi = 72;
            // At 72 dpi a point is one pixel, and capitals are taken to be 0.7 of the font size,
            // so a cap height of 14 asks for 20 points.
            options.sizePoints = cap / 0.7;
            options.layout = source.layout;
            options.text = pageText(Hash({faceKey, static_cast<std::uint64_t>(cap)}), config.linesPerPage);
            ocrrender::RenderedPage page;
            // A page that cannot be rendered is left out without a message, and the run goes on
            // with the next size.
            if (!ocrrender::RenderPage(options, &page, &ignored)) continue;
            // Small print as the page road reads a block of it: the whole page, clean and blurred,
            // binarised at twice its size by the engine's interpolated binariser.
            struct DoubledPage {
                std::size_t variant;
                std::vector<std::uint8_t> ink;  // 2 * page.width by 2 * page.height
            };
            std::vector<DoubledPage> doubled;
            if (config.doubledSmallPrint && cap < kDoubledCapHeight)
                for (std::size_t v : kDoubledVariants) {
                    // Works on a copy, because the plain lines below are still cropped from the
                    // unblurred page.
                    GrayImage gray{page.width, page.height, page.gray};
                    if (kVariants[v].blur) Blur(&gray);
                    DoubledPage d{v, {}};
                    if (DoubledInk(gray, &d.ink)) doubled.push_back(std::move(d));
                }
            for (const ocrrender::BoxRow& line : page.boxes) {
                if (line.level != 4) continue;
                // Leaves 3 pixels around the line on each side, less where the page ends. The far
                // edges add only 2 because they are inclusive.
                const int x0 = std::max(0, line.left - 3), y0 = std::max(0, line.top - 3);
                const int x1 = std::min(page.width - 1, line.left + line.width + 2);
                const int y1 = std::min(page.height - 1, line.top + line.height + 2);
                GrayImage crop;
                crop.width = x1 - x0 + 1;
                crop.height = y1 - y0 + 1;
                for (int y = y0; y <= y1; ++y)
                    crop.pixels.insert(
                        crop.pixels.end(),
                        page.gray.begin() + static_cast<std::ptrdiff_t>(y) * page.width + x0,
                        page.gray.begin() + static_cast<std::ptrdiff_t>(y) * page.width + x1 + 1);
                std::vector<ocrrender::BoxRow> rows;
                for (const ocrrender::BoxRow& g : page.boxes)
                    if ((g.level == 5 || g.level == 6) && g.block == line.block && g.line == line.line) {
                        rows.push_back(g);
                        rows.back().left -= x0;
                        rows.back().top -= y0;
                    }
                // Labels are made once, from boxes already shifted to the crop's corner, and serve
                // all the variants and the doubled pages.
                const std::vector<LabelledBox> boxes = worker->labelLine(rows);
                for (std::size_t v = 0; v < std::size(kVariants); ++v) {
                    const Variant& variant = kVariants[v];
                    if (variant.morph < 0 && cap < 14) continue;  // thinning erases small print
                    if (variant.heavy && !config.strictSet) continue;
                    if (variant.scan && !config.scanDamage) continue;
                    if (variant.scan && variant.morph > 0 && cap < 10) continue;  // bleed fills small print
                    if (variant.noise >= kHeavyNoise && cap < kNoisyCapHeight) continue;  // breaks its bars
                    const std::uint64_t lineKey =
                        Hash({faceKey, static_cast<std::uint64_t>(cap),
                              static_cast<std::uint64_t>(line.block * 1000 + line.line), v});
                    std::vector<LabelledBox> placed = boxes;
                    // The damage follows the course of a scan: turn, blur, light and noise, JPEG,
                    // threshold. Noise added before the blur would be smoothed away. Only the turn
                    // moves glyphs, so only it changes the copied boxes.
                    GrayImage image = variant.degrees != 0 ? Turn(crop, variant.degrees, &placed) : crop;
                    if (variant.blur) Blur(&image);
                    if (variant.unevenLight != 0 || variant.noise > 0)
                        LightAndNoise(&image, variant, lineKey);
                    if (variant.jpegQuality > 0) JpegRoundTrip(&image, variant.jpegQuality);
                    const std::vector<std::uint8_t> ink = Binarise(image, variant, lineKey);
                    worker->visit(
                        TrainingLine{face, cap, v, lineKey, image.width, image.height, ink, placed});
                }
                for (const DoubledPage& d : doubled) {
                    const int width = 2 * crop.width, height = 2 * crop.height;
                    std::vector<std::uint8_t> ink(static_cast<std::size_t>(width) * height);
                    // The doubled page has rows of 2 * page.width, so the crop's corner lies at 2
                    // * x0, 2 * y0. The line is cut from the page's finished ink and gets no
                    // further damage.
                    for (int y = 0; y < height; ++y)
                        std::copy_n(
                            d.ink.begin() + static_cast<std::ptrdiff_t>(2 * y0 + y) * 2 * page.width + 2 * x0,
                            width, ink.begin() + static_cast<std::ptrdiff_t>(y) * width);
                    std::vector<LabelledBox> placed = boxes;
                    // Inclusive edges double unevenly: a box from 5 to 9, 5 pixels wide, becomes
                    // 10 to 19, 10 pixels wide.
                    for (LabelledBox& b : placed)
                        b.left *= 2, b.top *= 2, b.right = 2 * b.right + 1, b.bottom = 2 * b.bottom + 1;
                    const std::uint64_t lineKey = Hash(
                        {faceKey, static_cast<std::uint64_t>(cap),
                         static_cast<std::uint64_t>(line.block * 1000 + line.line), d.variant, kDoubledKey});
                    worker->visit(
                        TrainingLine{face, 2 * cap, d.variant, lineKey, width, height, ink, placed});
                }
            }
        }
    });
    // Runs on the calling thread, one worker at a time, so finish can merge into shared results
    // without a lock. Threads that got no face have no worker. Which faces a worker drew may vary
    // between runs, so the merge should not depend on it.
    for (const std::unique_ptr<LineWorker>& worker : workers)
        if (worker) finish(*worker);
    return true;
}

}  // namespace ocrtrain
