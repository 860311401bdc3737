// Drawing and damaging the training cells. Every random choice comes from a hash of the run's seed and of
// where it is made (class, face, variant), and each class's cells are stored in class order, so the
// samples do not depend on the number of threads.
#include "ocrtrain/cjk_samples.h"
#include "cjk_hash.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <random>

#include "ocrcharrec/cjk_classifier.h"
#include "ocrcharrec/cjk_core.h"
#include "toolparallel/parallel_for.h"

namespace ocrtrain {

void CellFeatures(const InkCell& cell, FeatureMap* features) {
    std::uint8_t image[64 * 64];
    if (!ocr::NormalizeBitmap(64, 64, cell.width, cell.height, cell.pixels.data(), image)) {
        features->fill(0);
        return;
    }
    ocr::CjkFeatureMap(image, features->data());
}

bool TrainsClass(const ocr::CjkClassifierLayout& l, int classLimit, std::uint32_t c) {
    if (classLimit <= 0 || c >= l.S) return true;
    // The reduced run: the first classes of the first block, and the first classes of the others' blocks
    // a few each, so every block is exercised.
    if (c < l.F) return c < static_cast<std::uint32_t>(classLimit);
    if (c < l.H) return c < l.F + 8;
    return c < l.H + 8;
}

bool CollectCjkSamples(ocr::CjkDataFile file, const std::vector<CjkClass>& classes,
                       const CjkSampleConfig& config, int threads, CjkSamples* samples, std::string* error) {
    const ocr::CjkClassifierLayout& layout = ocr::CjkLayout(file);
    std::vector<std::string> families = config.fonts.families;
    const int cjkFaces = static_cast<int>(families.size());
    families.insert(families.end(), config.fonts.latinFamilies.begin(), config.fonts.latinFamilies.end());
    {
        GlyphDrawer probe;
        if (!probe.Open(families, error)) return false;
    }
    threads = std::max(1, threads);
    std::vector<std::vector<FeatureMap>> perClass(classes.size());
    // A drawer a worker, opened on the worker's thread when it takes its first class; a worker whose
    // faces do not open draws nothing and the run fails.
    enum class Opened : char { Not, Yes, Failed };
    std::vector<GlyphDrawer> drawers(static_cast<std::size_t>(threads));
    std::vector<Opened> opened(drawers.size(), Opened::Not);
    std::mutex failure;
    std::string firstError;
    toolparallel::parallelFor(classes.size(), threads, [&](std::size_t c, int worker) {
        GlyphDrawer& drawer = drawers[static_cast<std::size_t>(worker)];
        Opened& state = opened[static_cast<std::size_t>(worker)];
        if (state == Opened::Not) {
            std::string why;
            state = drawer.Open(families, &why) ? Opened::Yes : Opened::Failed;
            if (state == Opened::Failed) {
                std::lock_guard<std::mutex> hold(failure);
                firstError = why;
            }
        }
        if (state == Opened::Failed) return;
        const CjkClass& cls = classes[c];
        if (cls.drawing == Drawing::None ||
            !TrainsClass(layout, config.classLimit, static_cast<std::uint32_t>(c)))
            return;
        for (int face = 0; face < drawer.faces(); ++face) {
            if (face >= cjkFaces && !cls.latin) continue;
            if (!drawer.Covers(face, cls.source)) continue;
            for (int v = 0; v < config.variants; ++v) {
                const std::uint64_t seed =
                    CjkMix(config.seed ^ CjkMix(c * 131 + face) ^ static_cast<std::uint64_t>(file) << 40);
                InkCell cell;
                Damage damage = DamageOf(seed, v, config.variants, config.minPixels);
                damage.pixels = std::max(damage.pixels, config.minPixels);
                if (config.cleanPixels > 0) damage = Damage{}, damage.pixels = config.cleanPixels;
                if (!DrawCell(drawer, face, cls, damage, CjkMix(seed + v), &cell)) continue;
                FeatureMap f;
                CellFeatures(cell, &f);
                perClass[c].push_back(f);
            }
        }
    });
    if (!firstError.empty()) {
        *error = firstError;
        return false;
    }
    samples->features.clear();
    samples->classes.clear();
    samples->classesDrawn = 0;
    for (std::size_t c = 0; c < perClass.size(); ++c) {
        if (!perClass[c].empty()) ++samples->classesDrawn;
        for (const FeatureMap& f : perClass[c]) {
            samples->features.push_back(f);
            samples->classes.push_back(static_cast<std::uint16_t>(c));
        }
    }
    return true;
}

}  // namespace ocrtrain
