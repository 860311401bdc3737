// Engine type 11: a word looked up in the current imported Lingoes dictionary (open, look up, close within
// one query under the class lock), its Lingoes markup turned into HTML.
#include <filesystem>

#include "dictionary/dictionary_data_source_repository.h"
#include "dictionary/lingoes.h"
#include "dictionary/qz_dictionary_translation_controller.h"
#include "dictionary/stardict.h"
#include "dictionary_errors.h"
#include "html_text.h"
#include "platform/once.h"

namespace dictionary {

namespace {

// Looks a phrase up in one imported Lingoes dictionary and rewrites the entry's markup as HTML.
// The public queries find the dictionary ID, turn it into a folder, check the files there, then
// open, look up and close under one class-wide lock. The raw entry goes through an ordered series
// of text replacements, and a separate method reduces such HTML to plain text. Failures come back
// as nullopt, with an error reported for folder and file problems.
constexpr const char* kLingoesErrorDomain = LingoesDictionaryTranslationEngine::kClassName;

// The default reports with kWhenEmpty, for use after a step that may have filled `error` itself;
// passing false reports with kAlways.
void reportLingoesError(NSErrorPtr* error, unsigned long line, const std::string& message,
                        bool onlyWhenEmpty = true) {
    reportError(error, kLingoesErrorDomain, foundation::kErrorCodeParameterInvalidity, line, message,
                onlyWhenEmpty ? ErrorStore::kWhenEmpty : ErrorStore::kAlways);
}

char lingoesLowerAscii(char c) {
    // ASCII letters only, 'A' (65) to 'a' (97), whatever the locale, so the bytes of UTF-8
    // characters are never altered.
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

bool startsWithNoCase(const std::string& text, std::size_t at, const std::string& prefix) {
    // Too little text left is no match, which also keeps the loop below inside the string.
    if (at + prefix.size() > text.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (lingoesLowerAscii(text[at + i]) != lingoesLowerAscii(prefix[i])) return false;
    return true;
}

// Every shortest match of `open` (case-insensitive), then any characters but line breaks, then `close`,
// replaced by `with`: the lazy ".*?" patterns of the markup table.
std::string replacingLazy(const std::string& text, const std::string& open, const std::string& close,
                          const std::string& with) {
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        if (startsWithNoCase(text, i, open)) {
            std::size_t end = text.find(close, i + open.size());
            // Without a line break the search gives npos, the largest value, so the test holds.
            // With a break before `close` there is no match, and the opening is copied like other
            // text.
            if (end != std::string::npos && text.find_first_of("\n\r", i + open.size()) >= end) {
                out += with;
                i = end + close.size();
                continue;
            }
        }
        out.push_back(text[i++]);
    }
    return out;
}

// Every "<" + at least one character other than ">" and "n" (either case) + "/>" removed, shortest first.
std::string removingSelfClosingWithoutN(const std::string& text) {
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            std::size_t j = i + 1;
            bool matched = false;
            while (j < text.size() && text[j] != '>' && lingoesLowerAscii(text[j]) != 'n') {
                // The j > i + 1 test demands one character before the slash, so "</>" stays.
                // "<br/>" is removed, whereas "<n />" stops at its n and is left for the markup
                // table.
                if (j > i + 1 && text[j] == '/' && j + 1 < text.size() && text[j + 1] == '>') {
                    matched = true;
                    break;
                }
                ++j;
            }
            if (matched) {
                i = j + 2;
                continue;
            }
        }
        out.push_back(text[i++]);
    }
    return out;
}

}  // namespace

LingoesDictionaryTranslationEngine& LingoesDictionaryTranslationEngine::sharedInstance() {
    return platform::sharedInstanceOf<LingoesDictionaryTranslationEngine>();
}

// One mutex for all instances, because the open dictionary is not held in any object:
// LingoesLookup and LingoesClose take no handle. It is not recursive, so code that holds it must
// not call parseInflatedFileFromLd2File or the dictionaryWithString overload that takes an ID.
std::mutex& LingoesDictionaryTranslationEngine::classLock() {
    static std::mutex lock;
    return lock;
}

bool LingoesDictionaryTranslationEngine::parseInflatedFileFromLd2File(const std::string& ld2Path,
                                                                      const std::string& directory) {
    std::lock_guard lock(classLock());
    // An empty directory stays empty, so the names are relative to the working directory; adding a
    // slash would point them at the root. The four file names must match those
    // dictionaryWithString opens.
    const std::string folder = directory.empty() || directory.back() == '/' ? directory : directory + "/";
    return LingoesConvertLd2(ld2Path, folder + "dict.inflated", folder + "dict.idxheader",
                             folder + "dict.idx", folder + "dict.crossref");
}

OptString LingoesDictionaryTranslationEngine::dictionaryDirectoryPathWithDictionaryID(const OptString& id,
                                                                                      NSErrorPtr* error) {
    BaseDictionaryDataSourceRepositoryProtocol* repository =
        QZDictionaryTranslationController::sharedInstance().classOfDataSourceRepository();
    if (!repository)
        return reportLingoesError(error, __LINE__, "classOfRepository is nil", false), std::nullopt;
    OptString folder = repository->dbPathOfLingoesWithDictionaryID(id, error);
    if (!folder) return std::nullopt;
    // The slash lets callers append file names directly.
    return *folder + "/";
}

bool LingoesDictionaryTranslationEngine::openLingoesFileMapping(const std::string& idxHeader,
                                                                const std::string& idx,
                                                                const std::string& crossRef,
                                                                const std::string& inflated) {
    return LingoesOpen(idxHeader, idx, crossRef, inflated);
}

void LingoesDictionaryTranslationEngine::closeLingoesFileMapping() {
    LingoesClose();
}

// Needs a mapping opened by openLingoesFileMapping, and the caller's lock. A lookup result of 0
// means the text is in the buffer, a positive one is taken as the length needed, and a negative
// one ends in nullopt.
OptString LingoesDictionaryTranslationEngine::dictionaryResultFromLingoesWithSourcePhrase(
    const OptString& phrase) {
    if (!phrase) return std::nullopt;
    std::string buffer(kResultBufferSize, '\0');
    std::int64_t r = LingoesLookup(phrase->c_str(), buffer.data(), buffer.size());
    if (r > 0) {
        // A longer text is read again with room for it and its terminator, up to the import cap.
        if (static_cast<std::uint64_t>(r) >= dictionaryImportMaxBytes()) return std::nullopt;
        // For a result of 70000 the buffer becomes 70001 bytes; the second lookup must then return
        // 0.
        buffer.assign(static_cast<std::size_t>(r) + 1, '\0');
        r = LingoesLookup(phrase->c_str(), buffer.data(), buffer.size());
    }
    if (r != 0) return std::nullopt;
    // Going through c_str() cuts the text at its first terminator and drops the unused rest of the
    // buffer.
    return formattedLingoesResultFromRawResult(std::string(buffer.c_str()));
}

OptString LingoesDictionaryTranslationEngine::formattedLingoesResultFromRawResult(const OptString& raw) {
    if (!raw) return std::nullopt;
    // Matching is case-sensitive, and has to be: "<h>" becomes emphasis while "<H>" is removed
    // further down. Entries ending in an open quote replace only the start of a tag and leave the
    // value in place, so "<x K=\"red\">a</x>" becomes "<font color=\"red\">a</font>".
    static const std::pair<const char*, const char*> kSteps2To46[] = {
        {"<![CDATA[", ""},
        {"]]>", ""},
        {"<x K=\"", "<font color=\""},
        {"</x>", "</font>"},
        {"<Y O=\"", "<a href=\""},
        {"<Y>", "<a>"},
        {"</Y>", "</a>"},
        {"<Ã>", "<span style=\"font-size:8pt;\">"},
        {"</Ã>", "</span>"},
        {"<Å>", "<span style=\"font-size:12pt;\">"},
        {"</Å>", "</span>"},
        {"<g>", "<strong>"},
        {"</g>", "</strong>"},
        {"<Í P=\"", "<div style=\""},
        {"</Í>", "</div>"},
        {"<Ô P=\"", "<span style=\""},
        {"</Ô>", "</span>"},
        {"<F>", "<div>"},
        {"</F>", "</div>"},
        {"<E>", "<div>"},
        {"</E>", "</div>"},
        {"<U>", "<div style=\"color:#c00000\">"},
        {"</U>", "</div>"},
        {"<M>", "<div style=\"color:#009900\">"},
        {"</M>", "</div>"},
        {"<Q>", "<li>"},
        {"</Q>", "</li>"},
        {"<W>", "<div style=\"color:#009999\">"},
        {"</W>", "</div>"},
        {"<R>", "<p>"},
        {"</R>", "</p>"},
        {"<ï>", "<li>"},
        {"</ï>", "</li>"},
        {"<h>", "<em>"},
        {"</h>", "</em>"},
        {"<l>", "<sup>"},
        {"</l>", "</sup>"},
        {"<n />", "<br />"},
        {"[?s]", "Synonym:"},
        {"[?a]", "Antonym:"},
        {"<J D=\"[?related]\">", "繼承用法: <br>"},
        {"<J D=\"[?phrases]\">", "習慣用語: <br>"},
        {"<J D=\"[?phrase]\">", "常用詞組: <br>"},
        {"<Ò>", "<div align=\"right\">"},
        {"</Ò>", "</div>"},
    };
    static const char* const kRemoved50To68[] = {"<Ó>",  "</Ó>", "<Õ>",  "</Õ>", "<Ö>", "</Ö>", "<Û>",
                                                 "<C>",  "</C>", "<N>",  "</N>", "<P>", "</P>", "<H>",
                                                 "</H>", "<K>",  "</K>", "<T>",  "</T>"};
    // This must run before the table: "<n />" becomes "<br />" there, and that has no n, so it
    // would be removed here and the line breaks would be lost.
    std::string text = removingSelfClosingWithoutN(*raw);
    for (const auto& [from, to] : kSteps2To46)
        text = replacingAll(text, from, to);
    // Only tags with an n in them are still here, the others having been removed above. "<img
    // src=\"pen.jpg\"/>" therefore leaves a space, and "<img src=\"a.jpg\"/>" leaves nothing.
    text = replacingLazy(text, "<Ë", "/>", " ");
    text = replacingLazy(text, "<img src=", "/>", " ");
    // Links lose their target but keep their text: "<Y O=\"word\">x</Y>" has become "<a
    // href=\"word\">x</a>" by now and ends as "<a>x</a>". It has to follow the table, which
    // creates the href.
    text = replacingLazy(text, "<a href=\"", "\">", "<a>");
    for (const char* tag : kRemoved50To68)
        text = replacingAll(text, tag, "");
    return text;
}

OptString LingoesDictionaryTranslationEngine::noHTMLResultFromHTMLResult(const OptString& html) {
    if (!html) return std::nullopt;
    std::string text = *html;
    // Tags that end a line become line breaks before the loop below strips the rest. "<p>a</p>"
    // gives a break on both sides of the a.
    for (const char* breaking : {"</a>", "<br />", "</div>", "</li>", "<p>", "</p>"})
        text = replacingAll(text, breaking, "\n");
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        // A '<' with no '>' after it is ordinary text and is kept. Character references are not
        // decoded.
        std::size_t close = text[i] == '<' ? text.find('>', i) : std::string::npos;
        if (close != std::string::npos) {
            i = close + 1;
            continue;
        }
        out.push_back(text[i++]);
    }
    return out;
}

OptString LingoesDictionaryTranslationEngine::dictionaryWithString(const OptString& string,
                                                                   const OptString& id, NSErrorPtr* error) {
    // Held from the folder lookup to the close, so no other query or import can swap the open
    // dictionary in between.
    std::lock_guard lock(classLock());
    OptString folder = dictionaryDirectoryPathWithDictionaryID(id, error);
    if (!folder) return reportLingoesError(error, __LINE__, "dictionary is nil"), std::nullopt;
    namespace fs = std::filesystem;
    std::error_code ec;
    // A missing or empty ID is refused here, even when the repository gave a folder for it.
    if (!id || id->empty() || !fs::is_directory(*folder, ec))
        return reportLingoesError(error, __LINE__, "dictionary directory path does not exist:" + *folder,
                                  false),
               std::nullopt;
    if (!fs::exists(*folder + "dict.idx", ec))
        return reportLingoesError(error, __LINE__, "index file does not exist:" + *folder + "dict.idx",
                                  false),
               std::nullopt;
    if (!fs::exists(*folder + "dict.inflated", ec))
        return reportLingoesError(error, __LINE__,
                                  "inflated file does not exist:" + *folder + "dict.inflated", false),
               std::nullopt;
    if (!openLingoesFileMapping(*folder + "dict.idxheader", *folder + "dict.idx", *folder + "dict.crossref",
                                *folder + "dict.inflated"))
        return reportLingoesError(error, __LINE__, "openLingoesFileMappingWithIdxFile failed"), std::nullopt;
    // No return may come between the opening and the close. A missing phrase or a failed lookup
    // gives nullopt, the mapping is still closed, and no error is reported for it here.
    OptString result = dictionaryResultFromLingoesWithSourcePhrase(string);
    closeLingoesFileMapping();
    return result;
}

OptString LingoesDictionaryTranslationEngine::translationWithString(const OptString& string,
                                                                    const OptString& id, NSErrorPtr* error) {
    // An imported dictionary gives the same answer for a translation as for a dictionary query.
    return dictionaryWithString(string, id, error);
}

OptString LingoesDictionaryTranslationEngine::dictionaryWithString(const OptString& string, const OptString&,
                                                                   const OptString&, NSErrorPtr* error) {
    QZSpecialDictionaryPreferencePtr preference =
        QZDictionaryTranslationController::sharedInstance().lingoesPreference();
    // Picks the overload with an ID, which takes the lock; taking it here as well would deadlock.
    // The two unnamed parameters have no effect, and without a preference the ID is nullopt.
    return dictionaryWithString(string, preference ? preference->currentDictionaryID() : std::nullopt, error);
}

OptString LingoesDictionaryTranslationEngine::translationWithString(const OptString& string, const OptString&,
                                                                    const OptString&, NSErrorPtr* error) {
    QZSpecialDictionaryPreferencePtr preference =
        QZDictionaryTranslationController::sharedInstance().lingoesPreference();
    return translationWithString(string, preference ? preference->currentDictionaryID() : std::nullopt,
                                 error);
}

}  // namespace dictionary
