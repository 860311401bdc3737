// The kernel's word tree of a page in either build, as JSON lines for hwr wordtree: boxes in the point
// frame (y grows upward from the page's largest y).
#include "word_tree.h"

#include <hwrkernel/page_word_tree.h>

namespace hwrtool {

namespace {

nlohmann::json pointBox(const hwr::TreeBox& b, int H) {
    return {b.left, H - b.top, b.right, H - b.bottom};
}

int toJson(int r, const hwr::PageWordTree& tree, nlohmann::json* out) {
    *out = nlohmann::json::array();
    const int H = tree.height;
    for (const hwr::PageTreeLine& l : tree.lines) {
        nlohmann::json words = nlohmann::json::array();
        for (const hwr::PageTreeWord& w : l.words)
            words.push_back({{"key", w.key}, {"box", pointBox(w.box, H)}, {"strokes", w.strokes}});
        out->push_back({{"box", pointBox(l.box, H)}, {"words", words}});
    }
    return r;
}

}  // namespace

int wordTreePlain(HWRData* handle, std::vector<point_type>& list, uint32_t mode, bool separate, int kind,
                  nlohmann::json* out) {
    hwr::PageWordTree tree;
    const int r = hwr::plain::BuildPageWordTree(handle, list.data(), mode, separate, kind, &tree);
    return toJson(r, tree, out);
}

int wordTreeEng(HWRData* handle, std::vector<point_type>& list, uint32_t mode, bool separate, int kind,
                nlohmann::json* out) {
    hwr::PageWordTree tree;
    const int r = hwr::eng::BuildPageWordTree(handle, list.data(), mode, separate, kind, &tree);
    return toJson(r, tree, out);
}

}  // namespace hwrtool
