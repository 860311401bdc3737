// Tagged StarDict entry texts as HTML.
#include <utility>

#include "langres/stardict_index.h"

namespace langres {

std::string StarDictReplaceAll(const std::string& text, const std::string& from, const std::string& to) {
    if (from.empty()) return text;
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    for (std::size_t hit; (hit = text.find(from, at)) != std::string::npos; at = hit + from.size())
        out.append(text, at, hit - at).append(to);
    out.append(text, at, std::string::npos);
    return out;
}

std::string StarDictStripTabs(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (c != '\t' && c != '\n') out.push_back(c);
    return out;
}

std::string StarDictTaggedEntryToHtml(const std::string& text) {
    // In this order: a longer tag before its open-ended prefix ("<单词原型>" before "<单词原型").
    static const std::pair<const char*, const char*> kReplacements[] = {
        {"<单词解释块>", ""},    {"</单词解释块>", ""},    {"<单词项>", ""},         {"</单词项>", ""},
        {"<基本词义>", ""},      {"</基本词义>", ""},      {"<单词音标>", ""},       {"</单词音标>", ""},
        {"<词典音标>", "<p>"},   {"</词典音标>", "</p>"},  {"<单词原型>", "<p>"},    {"<单词原型", ""},
        {"</单词原型>", "</p>"}, {"<单词词性>", "<p>"},    {"</单词词性>", "</p>"},  {"<解释项>", "<p>"},
        {"<解释项", ""},         {"</解释项>", "</p>"},    {"<![CDATA[", ""},        {"]]>", ""},
        {"<预解释>", ""},        {"</预解释>", ""},        {"<例句原型>", "<p>"},    {"<例句原型", "<p>"},
        {"</例句原型>", "</p>"}, {"<例句解释>", "<p>"},    {"</例句解释>", "</p>"},  {"<例句", ""},
        {"</例句>", ""},         {"<相关词>", "<p>"},      {"</相关词>", "</p>"},    {"<特殊用法>", ""},
        {"</特殊用法>", ""},     {"<参考词汇>", ""},       {"</参考词汇>", ""},      {"<继承用法>", ""},
        {"</继承用法>", ""},     {"<词性变化>", ""},       {"</词性变化>", ""},      {"<习惯用语>", ""},
        {"</习惯用语>", ""},     {"索引类型='数字'>", ""}, {"索引类型='圆点'>", ""},
    };
    std::string out = text;
    for (const auto& [from, to] : kReplacements)
        out = StarDictReplaceAll(out, from, to);
    return StarDictStripTabs(out);
}

}  // namespace langres
