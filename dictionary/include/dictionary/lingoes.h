// Lingoes dictionaries: the one-time conversion of an ".ld2" file into four files of our own in the
// dictionary's folder (dict.inflated, dict.idxheader, dict.idx, dict.crossref), the lookups over them, and
// engine type 11 over the current imported one. An ".ld2" file is outside input: every header field,
// section end, word and definition position and reference number is checked against the file and the
// inflated data, inflation is capped ("DictionaryImport.maxBytes" and the header's lengths), and a file
// that fails any check converts to nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>

#include "dictionary/base_dictionary_translation_engine.h"

namespace dictionary {

// The character set codes of words and definitions.
enum LingoesCharset : std::uint32_t { kLingoesUndecided = 0, kLingoesUtf8 = 1, kLingoesUtf16 = 2 };

// "UTF_8" for 1, "UTF_16" for 2 and 3, "UNKNOWN" otherwise.
const char* LingoesCharsetName(std::uint32_t charset);
// The guess for one text: 0 undecided (empty or ASCII only), 1 UTF-8, 2 UTF-16.
std::uint32_t LingoesDetectCharset(const unsigned char* bytes, std::int64_t count);
// UTF-16LE units (sets 2, 3) up to the first 0 unit or UTF-8 bytes (set 1) up to the first 0 byte, as
// UTF-8; never past `count`. Any other set gives an empty string.
std::string LingoesTextToUtf8(const unsigned char* bytes, std::size_t count, std::uint32_t charset);
// The sort and search order: the longer word (up to its first 0 byte) is greater; equal lengths compare
// byte by byte as signed values with A-Z lower-cased.
int LingoesCompareWords(const std::string& a, const std::string& b);

// Converts the Lingoes file; false (and nothing of the four left but empty or removed files) on failure.
bool LingoesConvertLd2(const std::string& ld2Path, const std::string& inflatedPath,
                       const std::string& idxHeaderPath, const std::string& idxPath,
                       const std::string& crossRefPath);
// Maps the three index files and opens the inflated file; true only when all four are open and their
// headers agree with their sizes.
bool LingoesOpen(const std::string& idxHeaderPath, const std::string& idxPath,
                 const std::string& crossRefPath, const std::string& inflatedPath);
void LingoesClose();
// 0 and the zero-terminated text in `buffer`; -1 and an empty buffer when the word is not found; the
// needed size (text length + 1) when the text does not fit, the buffer untouched.
std::int64_t LingoesLookup(const char* word, char* buffer, std::size_t size);

// A read-only mapping of a whole file and its size; nullptr on any failure.
const unsigned char* LingoesMapFile(const std::string& path, std::uint32_t* size);
void LingoesUnmapFile(const unsigned char* base, std::uint32_t size);

// Kept with the reader, unused by it: every "<...>" removed, and a Latin-1 code point lower-cased.
std::string LingoesStripTags(const std::string& text);
std::uint32_t LingoesFoldLatin1(std::uint32_t codePoint);

class LingoesDataParsingController {
  public:
    // Converts on the caller's thread, then calls the handler; false when the conversion failed.
    bool parseInflatedFileFromLd2File(const std::string& ld2Path, const std::string& directory,
                                      const std::function<void()>& completionHandler);
};

class LingoesDictionaryTranslationEngine : public OfflineBaseDictionaryTranslationEngine,
                                           public DictionaryProtocol,
                                           public TranslationProtocol {
  public:
    static constexpr const char* kClassName = "LingoesDictionaryTranslationEngine";
    // The size of the first lookup's buffer.
    static constexpr std::size_t kResultBufferSize = 65535;

    static LingoesDictionaryTranslationEngine& sharedInstance();
    OptString engineName() const override { return "MLS_Lingoes"; }
    bool isSpecialDictionary() const override { return true; }

    static bool parseInflatedFileFromLd2File(const std::string& ld2Path, const std::string& directory);
    static OptString dictionaryDirectoryPathWithDictionaryID(const OptString& id, NSErrorPtr* error);
    static bool openLingoesFileMapping(const std::string& idxHeader, const std::string& idx,
                                       const std::string& crossRef, const std::string& inflated);
    static void closeLingoesFileMapping();
    static OptString dictionaryResultFromLingoesWithSourcePhrase(const OptString& phrase);
    static OptString formattedLingoesResultFromRawResult(const OptString& raw);
    static OptString noHTMLResultFromHTMLResult(const OptString& html);
    static OptString dictionaryWithString(const OptString& string, const OptString& id, NSErrorPtr* error);
    static OptString translationWithString(const OptString& string, const OptString& id, NSErrorPtr* error);

    OptString dictionaryWithString(const OptString& string, const OptString& from, const OptString& to,
                                   NSErrorPtr* error) override;
    OptString translationWithString(const OptString& string, const OptString& from, const OptString& to,
                                    NSErrorPtr* error) override;

    // Held around every lookup and conversion: the reader's state is process-wide.
    static std::mutex& classLock();
};

}  // namespace dictionary
