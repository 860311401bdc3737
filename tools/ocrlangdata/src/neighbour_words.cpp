// Weighted word sources of the neighbour lists.
#include "ocrlangdata/neighbour_words.h"

#include <dirent.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <string_view>

#include "ocrlangdata/iconv_codec.h"
#include "sources.h"

namespace ocrlangdata {

namespace {

using WordWeights = std::map<std::u32string, double>;

// The first syllables of the Korean tense endings, which follow a verb stem and begin no word.
constexpr std::u32string_view kTenseEndings = U"았었였겠";

std::vector<WeightedWord> listOf(const WordWeights& weights) {
    std::vector<WeightedWord> out;
    out.reserve(weights.size());
    for (const auto& [word, weight] : weights)
        out.push_back({word, weight});
    return out;
}

// Luna Pinyin's phrases count once; a word of the essay vocabulary counts its frequency, plus one so that
// the words it lists at 0 are not lost. With `taiwan`, libchewing's phrases that neither lists join at one.
WordWeights traditionalWords(const NeighbourSources& s, bool taiwan) {
    WordWeights weights;
    for (const auto& p : rimePhrases(s.rime))
        if (p.size() >= 2) weights[p] = 1;
    std::istringstream in(readWholeFile(s.essay));
    std::string line;
    while (std::getline(in, line)) {
        const size_t tab = line.find('\t');
        if (tab == std::string::npos) continue;
        const std::u32string word = utf8ToUtf32(line.substr(0, tab));
        if (word.size() < 2) continue;
        weights[word] = std::atof(line.c_str() + tab + 1) + 1;
    }
    if (taiwan)
        for (const auto& p : chewingPhrases(s.chewing))
            if (p.size() >= 2) weights.emplace(p, 1);
    return weights;
}

WordWeights simplifiedWords(const NeighbourSources& s) {
    const std::vector<WeightedWord> traditional = listOf(traditionalWords(s, false));
    std::vector<std::u32string> lines;
    lines.reserve(traditional.size());
    for (const auto& w : traditional)
        lines.push_back(w.word);
    const std::vector<std::u32string> simplified = openccConvert(lines, "t2s.json");
    WordWeights weights;
    if (simplified.size() != traditional.size()) return weights;  // a failed run, not a shorter list
    for (size_t i = 0; i < simplified.size(); ++i)
        if (simplified[i].size() >= 2) weights[simplified[i]] += traditional[i].weight;
    return weights;
}

// A MeCab word cost grows with the negative log of the word's probability, so exp(-cost / 800) stands for
// its relative frequency; the entries of one base form (its inflections and readings) add up.
WordWeights japaneseWords(const NeighbourSources& s) {
    std::vector<std::string> files;
    if (DIR* d = opendir(s.mecab.c_str())) {
        while (dirent* e = readdir(d)) {
            const std::string n = e->d_name;
            if (n.size() > 4 && n.substr(n.size() - 4) == ".csv") files.push_back(s.mecab + "/" + n);
        }
        closedir(d);
    }
    std::sort(files.begin(), files.end());
    WordWeights weights;
    std::vector<std::string> fields;
    for (const auto& f : files) {
        IconvCodec toUtf8("UTF-8", "EUC-JP");
        std::istringstream in(readWholeFile(f));
        std::string raw, line;
        while (std::getline(in, raw)) {
            if (!toUtf8.convert(raw, line)) continue;
            fields.clear();
            std::istringstream row(line);
            std::string field;
            while (fields.size() < 11 && std::getline(row, field, ','))
                fields.push_back(field);
            if (fields.size() < 11 || fields[10] == "*") continue;
            const std::u32string base = utf8ToUtf32(fields[10]);
            if (base.size() >= 2) weights[base] += std::exp(-std::atof(fields[3].c_str()) / 800.0);
        }
    }
    return weights;
}

bool AllHangul(const std::u32string& word) {
    return std::all_of(word.begin(), word.end(), [](char32_t c) { return c >= 0xAC00 && c <= 0xD7A3; });
}

// The stems count once each. The particles and endings of the grammar list (까지, 습니다, 합니다) follow
// nearly every written word, where a stem is written only now and then: they weigh kEndingWeight, so that
// their pairs are among the heaviest of their records (without them 까지 read 까치, a stem's pair).
WordWeights koreanWords(const NeighbourSources& s) {
    WordWeights weights;
    for (const auto& stem : readHunspellStems(s.hunspell + "/ko.dic", s.hunspell + "/ko.aff")) {
        const std::u32string word = composeHangul(stem.word);
        if (AllHangul(word) && word.size() >= 2) weights[word] += 1;
    }
    if (weights.empty() || s.grammar.empty()) return weights;
    for (const auto& ending : readPlainList(s.grammar)) {
        const std::u32string word = composeHangul(ending);
        if (AllHangul(word) && word.size() >= 2) weights[word] += kEndingWeight;
    }
    return weights;
}

}  // namespace

std::vector<WeightedWord> neighbourWords(int language, const NeighbourSources& sources) {
    switch (language) {
        case 1:
            return listOf(traditionalWords(sources, true));
        case 2:
            return listOf(simplifiedWords(sources));
        case 3:
            return listOf(japaneseWords(sources));
        case 4:
            return listOf(koreanWords(sources));
        default:
            return {};
    }
}

std::vector<std::u32string> koreanEndingPhrases(const std::vector<std::u32string>& grammar) {
    std::vector<std::u32string> out;
    for (const auto& g : grammar) {
        const std::u32string e = composeHangul(g);
        if (e.size() < 2 || e.size() > 12 || !AllHangul(e)) continue;
        if (kTenseEndings.find(e[0]) != std::u32string_view::npos) continue;
        out.push_back(e);
    }
    return out;
}

bool isHeldOutWord(const std::u32string& word) {
    std::uint32_t h = 2166136261u;  // FNV-1a over the code points
    for (char32_t c : word) {
        h ^= static_cast<std::uint32_t>(c);
        h *= 16777619u;
    }
    return h % 10 == 0;
}

bool isHeldOutWord(const WeightedWord& w) {
    return w.weight < kAlwaysListedWeight && isHeldOutWord(w.word);
}

}  // namespace ocrlangdata
