// Engine type 10: a word looked up in the current imported StarDict dictionary through the OCR front's
// word index (open, search, close within one query), its entry texts turned into HTML. Plain entries keep
// their own light markup (many dictionaries carry bold and italics) and reach the page only through its
// allow-list sanitiser; marked-up entries give the escaped text of their leaves.
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <filesystem>

#include "dictionary/dictionary_data_source_repository.h"
#include "dictionary/qz_dictionary_translation_controller.h"
#include "dictionary/stardict.h"
#include "html_text.h"
#include "ocrfront/qz_ocr_controller.h"
#include "platform/once.h"

namespace dictionary {

namespace {

// Resolves a dictionary id to its folder, looks a word up in the .idx and .dict pair there and
// joins the entries into one HTML string. The two entry points with unnamed parameters take the id
// from the StarDict preference instead of from their caller. Both kinds of lookup end in
// dictionaryWithStringDictionaryID, which opens, searches, formats and closes under one lock. A
// failed folder or open step returns nullopt, while a search that yields no list gives an empty
// string.
constexpr const char* kStarDictErrorDomain = StarDictDictionaryTranslationEngine::kClassName;

// The line comes from the caller's __LINE__, so each report points at the step that failed.
// Callers write "return report(...), std::nullopt": the comma runs the report first and then
// yields nullopt as the result.
void reportStarDictEngineError(NSErrorPtr* error, unsigned long line, const std::string& message,
                               bool onlyWhenEmpty = true) {
    foundation::NSErrorCustom::makeError(
        error, kStarDictErrorDomain, foundation::kErrorCodeParameterInvalidity, line,
        platform::Value(message), onlyWhenEmpty, false, "%s", foundation::kReasonParameterInvalidity);
}

// A file name of the dictionary's own folder: no separators, no "." or "..".
bool plainFileName(const std::string& name) {
    // The name is joined to a folder path and a suffix, so a slash could lead out of the folder
    // and an embedded NUL would cut the path short in a C call.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// Siblings are walked by the loop and children by recursion, so leaves come out in document order,
// each followed by a break. The children "<b>x</b><c/>" give "x<br><br>": an empty element still
// adds its break, as does a text node of white space.
void collectLeaves(xmlNode* node, std::string& piece) {
    for (xmlNode* n = node; n; n = n->next) {
        if (n->children) {
            collectLeaves(n->children, piece);
            continue;
        }
        // libxml hands over an allocated copy here, which has to be released with xmlFree.
        xmlChar* content = xmlNodeGetContent(n);
        if (content) {
            piece += htmlEscaped(reinterpret_cast<const char*>(content));
            xmlFree(content);
        }
        piece += "<br>";
    }
}

std::string leavesOfMarkedText(const std::string& text) {
    // Without a recover option, malformed markup yields no document, and the entry's text is then
    // empty. NONET keeps the parser from fetching anything over the network.
    xmlDoc* doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), "entry.xml", "UTF-8",
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!doc) return {};
    std::string piece;
    if (xmlNode* root = xmlDocGetRootElement(doc)) {
        if (root->children)
            collectLeaves(root->children, piece);
        else
            piece += "<br>";
    }
    // Freeing the document frees all its nodes; the text survives because it was copied into
    // piece.
    xmlFreeDoc(doc);
    return piece;
}

}  // namespace

StarDictDictionaryTranslationEngine& StarDictDictionaryTranslationEngine::sharedInstance() {
    return platform::sharedInstanceOf<StarDictDictionaryTranslationEngine>();
}

OptString StarDictDictionaryTranslationEngine::dictionaryDirectoryPathWithDictionaryID(const OptString& id,
                                                                                       NSErrorPtr* error) {
    BaseDictionaryDataSourceRepositoryProtocol* repository =
        QZDictionaryTranslationController::sharedInstance().classOfDataSourceRepository();
    if (!repository)
        return reportStarDictEngineError(error, __LINE__, "classOfRepository is nil", false), std::nullopt;
    OptString folder = repository->dbPathOfStarDictWithDictionaryID(id, error);
    if (!folder) return std::nullopt;
    // The trailing slash lets callers append a bare file name.
    return *folder + "/";
}

OptString StarDictDictionaryTranslationEngine::dictionaryWithStringDictionaryID(
    const OptString& string, const OptString& id, const OptString& dictionaryFileName, NSErrorPtr* error) {
    OptString folder = dictionaryDirectoryPathWithDictionaryID(id, error);
    if (!folder) return reportStarDictEngineError(error, __LINE__, "dictionary is nil"), std::nullopt;
    std::error_code ec;
    // The error_code overload does not throw, so an unreadable path counts as no directory. A null
    // or empty id is refused even when the repository returned a folder for it.
    if (!id || id->empty() || !std::filesystem::is_directory(*folder, ec))
        return reportStarDictEngineError(error, __LINE__,
                                         "dictionary directory path does not exist:" + *folder),
               std::nullopt;
    // A null, empty or non-plain name falls back to "dict", so the pair opened is then dict.idx
    // and dict.dict.
    std::string name =
        dictionaryFileName && plainFileName(*dictionaryFileName) ? *dictionaryFileName : "dict";
    auto& ocr = ocrfront::QZOCRController::sharedInstance();
    // The three calls of one query hold the front's lock together, so no other query's index slips between.
    std::lock_guard lock(ocr.engineLock());
    // A failed open returns before the close call, so closing is only done after a successful
    // open.
    if (!ocr.openStarDictFileMappingWithIdxFile(*folder + name + ".idx", *folder + name + ".dict", error))
        return reportStarDictEngineError(error, __LINE__, "openStarDictFileMappingWithIdxFile failed"),
               std::nullopt;
    std::optional<StringList> entries = ocr.dictionaryResultArrayFromStarDictWithSourcePhrase(string, error);
    // A null list becomes an empty string, so the caller gets a set but empty result rather than
    // nullopt.
    std::string html = sharedInstance().formattedStarDictResultWithResultArray(entries);
    ocr.closeStarDictFileMapping();
    return html;
}

OptString StarDictDictionaryTranslationEngine::translationWithString(const OptString& string,
                                                                     const OptString& id, NSErrorPtr* error) {
    return dictionaryWithStringDictionaryID(string, id, std::string("dict"), error);
}

OptString StarDictDictionaryTranslationEngine::dictionaryWithString(const OptString& string, const OptString&,
                                                                    const OptString&, NSErrorPtr* error) {
    QZSpecialDictionaryPreferencePtr preference =
        QZDictionaryTranslationController::sharedInstance().starDictPreference();
    // Without a preference the id stays null, and the lookup below ends in an error.
    OptString id = preference ? preference->currentDictionaryID() : std::nullopt;
    OptString fileName = std::string("dict");
    if (preference)
        for (const auto& model : preference->dictionaryModelArray())
            if (auto* starDict = dynamic_cast<StarDictDictionaryModel*>(model.get());
                starDict && model->dictionaryID == id) {
                // This may set fileName to null when the model has none; the lookup then uses
                // "dict" again.
                fileName = starDict->dictFileName;
                break;
            }
    return dictionaryWithStringDictionaryID(string, id, fileName, error);
}

OptString StarDictDictionaryTranslationEngine::translationWithString(const OptString& string,
                                                                     const OptString&, const OptString&,
                                                                     NSErrorPtr* error) {
    QZSpecialDictionaryPreferencePtr preference =
        QZDictionaryTranslationController::sharedInstance().starDictPreference();
    return translationWithString(string, preference ? preference->currentDictionaryID() : std::nullopt,
                                 error);
}

std::string StarDictDictionaryTranslationEngine::formattedStarDictResultWithResultArray(
    const std::optional<StringList>& entries) const {
    // Opening tags with an attribute and their plain closing tags must get the same new name, or
    // the parse fails. "<例句 索引类型='数字'>" becomes "<ExampleType>" and "</例句>" becomes
    // "</ExampleType>", so the pair still matches.
    static const std::pair<const char*, const char*> kRenames[] = {
        {"单词解释块>", "WordBlock>"},
        {"基本词义>", "BasicMeaning>"},
        {"词性变化>", "Lexical>"},
        {"继承用法>", "Inheritance>"},
        {"习惯用语>", "Speaking>"},
        {"特殊用法>", "SpecialUsage>"},
        {"参考词汇>", "ReferenceGlossary>"},
        {"单词项>", "WordEntries>"},
        {"单词原型 索引类型='数字'>", "WordPrototype>"},
        {"单词原型>", "WordPrototype>"},
        {"单词音标>", "WordPhonetic>"},
        {"词典音标>", "DictPhonetic>"},
        {"单词词性>", "WordSpeech>"},
        {"解释项>", "ExplainItems>"},
        {"例句 索引类型='数字'>", "ExampleType>"},
        {"<例句>", "<ExampleType>"},
        {"</例句>", "</ExampleType>"},
        {"例句原型>", "ExampleOrg>"},
        {"例句解释>", "ExampleTran>"},
        {"相关词>", "RelatedWords>"},
        {"<解释项 索引类型='圆点'>", "<ExplainItems>"},
        {"预解释> ", "ExplainItems>"},
    };
    std::string result;
    if (!entries) return result;
    for (std::string t : *entries) {
        // XML allows one root element, so entries with "<word>" are wrapped in wordNet. The
        // "<word>" text remains inside, which sends them past the plain branch below.
        if (t.find("<word>") != std::string::npos)
            t = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<wordNet>" + t + "</wordNet>";
        if (t.find("<单词解释块>") == std::string::npos && t.find("<word>") == std::string::npos) {
            // Doubled angle brackets become square ones before line breaks turn into tags: "<<n>>
            // tree\nleaf" ends as "[n] tree<br>leaf<br>".
            t = replacingAll(replacingAll(t, "<<", "["), ">>", "]");
            result += replacingAll(t, "\n", "<br>") + "<br>";
            continue;
        }
        for (const auto& [from, to] : kRenames)
            t = replacingAll(t, from, to);
        // An entry that cannot be parsed adds just this break, and the remaining entries are still
        // formatted.
        result += leavesOfMarkedText(t) + "<br>";
    }
    return result;
}

}  // namespace dictionary
