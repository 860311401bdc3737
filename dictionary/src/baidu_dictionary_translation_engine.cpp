// The Baidu engine and its JSON reader.
#include "dictionary/baidu_dictionary_translation_engine.h"

#include "dictionary_errors.h"
#include "foundation/ns_string_additions.h"
#include "html_text.h"
#include "platform/notification_center.h"
#include "platform/once.h"

namespace dictionary {

namespace {

// Asks the Baidu service for a word or a text and turns its JSON answer into entry HTML or plain
// translated text. Both lookups use the same request URL and the same parser, which reads the
// whole answer on construction and then holds a translation, an entry, both or neither. A
// dictionary lookup prefers the entry and falls back to the translation. A translation sends its
// text in pieces, one request after another, and announces each translated piece before it returns
// the joined text.
constexpr const char* kBaiduErrorDomain = "BaiduDictionaryTranslationEngine";
// Applies to each request, not to a whole translation: three pieces can together wait up to three
// times as long.
constexpr double kBaiduRequestTimeout = 15.0;

using nlohmann::json;

// A string field as escaped display text; nothing when absent or not a string.
OptString textField(const json& object, const char* key) {
    if (!object.is_object()) return std::nullopt;
    auto it = object.find(key);
    if (it == object.end() || !it->is_string()) return std::nullopt;
    // Decoding comes before escaping. The other way round, a percent-encoded "%3Cb%3E" would pass
    // the escaping unchanged and then turn into a tag.
    return htmlEscaped(decodedAnswerText(it->get<std::string>()));
}

// Inserts both arguments as they are, so the headword must already be escaped and the phonetic
// must be finished HTML. With only a phonetic the heading stays empty.
std::string titleHtml(const OptString& headword, const OptString& phonetic) {
    if (!headword && !phonetic) return {};
    return "<div class=\"dictionary-title clearfix\"><h3 class=\"strong\">" + headword.value_or("") +
           "</h3>" + phonetic.value_or("") + "</div>";
}

}  // namespace

// The result is plain text and not escaped; code that puts it into HTML must escape it afterwards.
// When percent decoding yields nothing, the text from the first step is used.
std::string decodedAnswerText(const std::string& text) {
    std::string replaced = foundation::NSStringAdditions::stringReplacingHtmlSpecialCharacters(text);
    return OnlineBaseDictionaryTranslationEngine::stringByRemovingPercentEncoding(replaced).value_or(
        replaced);
}

BaiduJSONParser::BaiduJSONParser(const OptString& jsonString) : jsonString_(jsonString) {
    parse();
}

void BaiduJSONParser::parse() {
    translatedString_.reset();
    dictionaryString_.reset();
    if (!jsonString_) return;
    // With exceptions switched off, malformed JSON comes back as a discarded value, and both
    // results stay nothing.
    json root = json::parse(*jsonString_, nullptr, false);
    if (root.is_discarded() || !root.is_object()) return;
    // Points into root, so it may be used only within this method. The contains checks here and
    // below are needed because reading an absent key through a const object is undefined in this
    // library.
    const json* trans =
        root.contains("trans_result") && root["trans_result"].is_object() ? &root["trans_result"] : nullptr;
    if (trans && trans->contains("data") && (*trans)["data"].is_array()) {
        std::string joined;
        // Tells an empty translation from a missing one: a single entry with an empty "dst" gives
        // an empty string, no usable entry gives nothing. Two entries "a" and "b" become two
        // lines, and a skipped entry leaves no blank line.
        bool any = false;
        for (const json& entry : (*trans)["data"]) {
            if (!entry.is_object() || !entry.contains("dst") || !entry["dst"].is_string()) continue;
            if (any) joined += "\n";
            joined += entry["dst"].get<std::string>();
            any = true;
        }
        if (any) translatedString_ = joined;
    }
    // The language codes come from the answer itself, not from the request. A missing code is
    // nothing and matches no language in the choice of layout.
    auto code = [&](const char* key) -> OptString {
        if (!trans || !trans->contains(key) || !(*trans)[key].is_string()) return std::nullopt;
        return (*trans)[key].get<std::string>();
    };
    if (root.contains("dict_result"))
        dictionaryString_ = stringByDictResult(root["dict_result"], code("from"), code("to"));
}

OptString BaiduJSONParser::stringByDictResult(const json& dictResult, const OptString& fromCode,
                                              const OptString& toCode) {
    auto is = [](const OptString& c, const char* v) { return c && *c == v; };
    // Japanese or Thai on either side selects the flat layout with "src", "voice" and "content";
    // other pairs are read from "simple_means". So "en" to "jp" takes the first way and "en" to
    // "zh" the second, as do answers without codes.
    if (is(fromCode, "jp") || is(toCode, "jp") || is(fromCode, "th") || is(toCode, "th"))
        return stringByDictResult(dictResult);
    if (!dictResult.is_object() || !dictResult.contains("simple_means")) return std::nullopt;
    return stringBySimpleMeans(dictResult["simple_means"]);
}

// Needs a non-empty "symbols" array. Once that is there an entry is returned even if its word or
// meanings are missing, and the dictionary lookup then does not fall back to the translation.
OptString BaiduJSONParser::stringBySimpleMeans(const json& simpleMeans) {
    if (!simpleMeans.is_object() || !simpleMeans.contains("symbols") || !simpleMeans["symbols"].is_array() ||
        simpleMeans["symbols"].empty())
        return std::nullopt;
    OptString headword = textField(simpleMeans, "word_name");
    OptString phonetic;
    std::string meaning;
    for (const json& symbol : simpleMeans["symbols"]) {
        phonetic = zhPhoneticHtmlBySimpleMeansSymbol(symbol);
        meaning = meaningHtmlBySimpleMeansSymbol(symbol);
    }
    std::string exchanges =
        simpleMeans.contains("exchange") ? stringBySimpleMeansExchanges(simpleMeans["exchange"]) : "";
    // The word forms go after the closed "dictionary-output" block but still inside "output-bd";
    // the number of closing tags depends on this nesting.
    return "<div class=\"output-mod dictionary-wrap\"><div class=\"simple-dict\"><div class=\"output-bd\">"
           "<div class=\"dictionary-output\">" +
           titleHtml(headword, phonetic) + meaning + "</div>" + exchanges +
           "</div><div class=\"output-hd clearfix\"><div class=\"output-tip\">Dictionary data from "
           "<a href=\"https://fanyi.baidu.com\">Baidu Translate</a></div></div></div></div>";
}

// Joins up to three transcriptions: "word_symbol" without a label, then "ph_en" and "ph_am" with
// theirs. A symbol that is not an object has no fields and so gives nothing.
OptString BaiduJSONParser::zhPhoneticHtmlBySimpleMeansSymbol(const json& symbol) {
    std::string html;
    if (OptString word = textField(symbol, "word_symbol"))
        html += "<span class=\"phonetic-transcription\"><span>[" + *word + "]</span></span>";
    for (const auto& [key, label] : {std::pair{"ph_en", "英"}, std::pair{"ph_am", "美"}})
        if (OptString value = textField(symbol, key))
            html += std::string("<span class=\"phonetic-transcription\"><span>[") + label + "]</span><b>[" +
                    *value + "]</b></span>";
    // Nothing rather than an empty block, so that titleHtml can leave out the whole title when the
    // headword is missing too.
    if (html.empty()) return std::nullopt;
    return "<div class=\"dictionary-spell\">" + html + "</div>";
}

std::string BaiduJSONParser::meaningHtmlBySimpleMeansSymbol(const json& symbol) {
    if (!symbol.is_object() || !symbol.contains("parts") || !symbol["parts"].is_array()) return {};
    std::string html;
    for (const json& part : symbol["parts"]) {
        if (!part.is_object()) continue;
        html += "<p>";
        // "part" takes precedence; "part_name" is read only when "part" is absent or not a string.
        OptString name = textField(part, "part");
        if (!name) name = textField(part, "part_name");
        if (name) html += "<b>" + *name + "</b>";
        if (part.contains("means") && part["means"].is_array())
            for (const json& mean : part["means"]) {
                // A meaning is either a plain string or an object with "word_mean"; other kinds
                // are skipped. Part "n." with the meanings "a" and "b" gives one paragraph with a
                // bold "n." and two spans, each followed by a semicolon.
                OptString text = mean.is_string()
                                     ? OptString(htmlEscaped(decodedAnswerText(mean.get<std::string>())))
                                     : textField(mean, "word_mean");
                if (text) html += "<span>" + *text + "</span>;&nbsp;";
            }
        html += "</p>";
    }
    return html.empty() ? std::string() : "<div class=\"dictionary-comment\">" + html + "</div>";
}

std::string BaiduJSONParser::stringBySimpleMeansExchanges(const json& exchange) {
    if (!exchange.is_object()) return {};
    static const std::map<std::string, std::string> kLabels = {
        {"word_third", "第三人称单数："}, {"word_done", "过去分词："},  {"word_pl", "复数："},
        {"word_est", "最高级："},         {"word_ing", "现在进行时："}, {"word_er", "比较级："},
        {"word_past", "过去式："}};
    std::string html = "<div class=\"dictionary-exchange\">";
    // The library keeps object members sorted by key, so the forms appear in that order and not in
    // the order of the answer. "word_pl" with ["dogs"] gives "复数：dogs"; a key without a label
    // still shows its forms.
    for (auto it = exchange.begin(); it != exchange.end(); ++it) {
        if (!it->is_array()) continue;
        auto label = kLabels.find(it.key());
        for (const json& form : *it)
            if (form.is_string())
                html += "<span>" + (label == kLabels.end() ? std::string() : label->second) +
                        htmlEscaped(decodedAnswerText(form.get<std::string>())) + "</span>";
    }
    return html + "</div>";
}

// Reads the flat layout. A non-empty object is enough for an entry; missing parts are just left
// out of it.
OptString BaiduJSONParser::stringByDictResult(const json& dictResult) {
    if (!dictResult.is_object() || dictResult.empty()) return std::nullopt;
    OptString headword = textField(dictResult, "src");
    OptString phonetic =
        dictResult.contains("voice") ? phoneticHtmlByDictResultVoice(dictResult["voice"]) : std::nullopt;
    std::string meaning =
        dictResult.contains("content") ? meaningHtmlByDictResultContent(dictResult["content"]) : "";
    return "<div class=\"output-mod dictionary-wrap\"><div class=\"simple-dict\"><div class=\"output-bd\">"
           "<div class=\"dictionary-output\">" +
           titleHtml(headword, phonetic) + meaning +
           "</div></div><div class=\"output-hd clearfix\"></div></div></div>";
}

OptString BaiduJSONParser::phoneticHtmlByDictResultVoice(const json& voice) {
    if (!voice.is_array()) return std::nullopt;
    std::string html;
    for (const json& entry : voice) {
        if (!entry.is_object()) continue;
        // Each string member of an entry becomes a transcription of its own. "phonic" is shown
        // without a label, "en_phonic" and "us_phonic" with 英 and 美.
        for (auto it = entry.begin(); it != entry.end(); ++it) {
            if (!it->is_string()) continue;
            std::string value = htmlEscaped(decodedAnswerText(it->get<std::string>()));
            if (it.key() == "phonic") {
                html += "<span class=\"phonetic-transcription\"><span>" + value + "</span></span>";
            } else {
                std::string label = it.key() == "en_phonic" ? "英" : it.key() == "us_phonic" ? "美" : "";
                html += "<span class=\"phonetic-transcription\"><span>[" + label + "]</span><b>" + value +
                        "</b></span>";
            }
        }
    }
    if (html.empty()) return std::nullopt;
    return "<div class=\"dictionary-spell\">" + html + "</div>";
}

std::string BaiduJSONParser::meaningHtmlByDictResultContent(const json& content) {
    if (!content.is_array()) return {};
    std::string html;
    for (const json& entry : content) {
        if (!entry.is_object() || !entry.contains("mean") || !entry["mean"].is_array()) continue;
        for (const json& mean : entry["mean"]) {
            if (!mean.is_object()) continue;
            html += "<p>";
            if (OptString pre = textField(mean, "pre")) html += "<b>" + *pre + "</b>";
            // The meanings are the keys of "cont", and its values are not read: {"dog": 1} shows
            // "dog". They come out sorted by key and need the same decoding and escaping as
            // values.
            if (mean.contains("cont") && mean["cont"].is_object())
                for (auto it = mean["cont"].begin(); it != mean["cont"].end(); ++it)
                    html += "<span>" + htmlEscaped(decodedAnswerText(it.key())) + "</span>; &nbsp;";
            html += "</p>";
        }
    }
    return html.empty() ? std::string() : "<div class=\"dictionary-comment\">" + html + "</div>";
}

BaiduDictionaryTranslationEngine& BaiduDictionaryTranslationEngine::sharedInstance() {
    return platform::sharedInstanceOf<BaiduDictionaryTranslationEngine>();
}

OptString BaiduDictionaryTranslationEngine::dictionaryTranslationURLWithString(const OptString& string,
                                                                               const OptString& fromCode,
                                                                               const OptString& toCode,
                                                                               NSErrorPtr* error) {
    // A language without a service code arrives here as nothing and ends the lookup before any
    // request is made.
    if (!string || !fromCode || !toCode) {
        reportError(error, kBaiduErrorDomain, foundation::kErrorCodeParameterInvalidity, __LINE__,
                    "argument is nil");
        return std::nullopt;
    }
    if (!isServiceReachable("baidu")) {
        reportError(error, kBaiduErrorDomain, foundation::kErrorCodeNetworkFailed, __LINE__,
                    "host is not reachable");
        return std::nullopt;
    }
    // Each value is escaped on its own, so that a "&" or "=" in the text stays part of the query
    // value instead of starting a new parameter.
    return serviceBaseURL("baidu") + "/v2transapi?from=" + percentEscapedQueryValue(*fromCode) +
           "&to=" + percentEscapedQueryValue(*toCode) + "&query=" + percentEscapedQueryValue(*string) +
           "&translatetype=realtime";
}

OptString BaiduDictionaryTranslationEngine::dictionaryWithString(const OptString& string,
                                                                 const OptString& from, const OptString& to,
                                                                 NSErrorPtr* error) {
    if (!string || !from || !to) {
        reportError(error, kBaiduErrorDomain, foundation::kErrorCodeParameterInvalidity, __LINE__,
                    "argument is nil");
        return std::nullopt;
    }
    OptString url =
        dictionaryTranslationURLWithString(string, codeWithLanguage(from), codeWithLanguage(to), error);
    if (!url) {
        reportError(error, kBaiduErrorDomain, foundation::kErrorCodeOperationFailed, __LINE__, "url is nil");
        return std::nullopt;
    }
    OptString answer = responseStringWithURL(url, kBaiduRequestTimeout, error);
    // An empty answer gives nothing, and this method adds no error of its own for it.
    if (!answer || answer->empty()) return std::nullopt;
    BaiduJSONParser parser(answer);
    // The built entry is HTML of escaped values; a plain translation is decoded here and shown as text.
    std::string text = parser.dictionaryString()
                           ? *parser.dictionaryString()
                           : htmlEscaped(decodedAnswerText(parser.translatedString().value_or("")));
    if (to == "MLS_Arabic") text = *rtlHtmlTagWithHtml(text);
    if (text.empty()) return std::nullopt;
    return text;
}

OptString BaiduDictionaryTranslationEngine::translationWithString(const OptString& string,
                                                                  const OptString& from, const OptString& to,
                                                                  NSErrorPtr* error) {
    if (!string || !from || !to) {
        reportError(error, kBaiduErrorDomain, foundation::kErrorCodeParameterInvalidity, __LINE__,
                    "argument is nil");
        return std::nullopt;
    }
    std::string result;
    bool any = false;
    // The pieces are translated in order and joined without a separator. If the split gives
    // nothing, no request is made and the result is nothing.
    for (const std::string& piece : divideString(string, from, 200).value_or(StringList{})) {
        OptString url =
            dictionaryTranslationURLWithString(piece, codeWithLanguage(from), codeWithLanguage(to), error);
        if (!url) {
            reportError(error, kBaiduErrorDomain, foundation::kErrorCodeOperationFailed, __LINE__,
                        "url is nil");
            // Ends the loop but keeps what is done: if the third piece gets no URL, the first two
            // are still returned, with the error reported as well.
            break;
        }
        OptString answer = responseStringWithURL(url, kBaiduRequestTimeout, error);
        // A piece without a usable answer is left out and the next ones are still requested, so a
        // returned text does not prove that each piece was translated.
        if (!answer || answer->empty()) continue;
        BaiduJSONParser parser(answer);
        if (!parser.translatedString()) continue;
        std::string translated =
            foundation::NSStringAdditions::stringReplacingHtmlSpecialCharacters(*parser.translatedString());
        result += translated;
        any = true;
        // Observers get the piece before percent decoding, which is done once on the joined text
        // at the end; the two can therefore differ.
        platform::NotificationCenter::defaultCenter().postNotification(
            kSubStringTranslateFinishedNotification, {},
            platform::Dictionary{{"TranslatedSubString", translated}});
    }
    // Tests whether a piece was translated, not whether the text is empty, so an empty translation
    // is returned as an empty string.
    if (!any) return std::nullopt;
    return stringByRemovingPercentEncoding(result).value_or(result);
}

}  // namespace dictionary
