// The engine protocols of the dictionary registry: an engine is one shared object of a class derived from
// BaseDictionaryTranslationEngine, and it conforms to a protocol by deriving from it as well.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "foundation/ns_error_custom.h"

namespace dictionary {

using OptString = std::optional<std::string>;
using StringList = std::vector<std::string>;
using foundation::NSErrorPtr;

// The engine number of the registry; 0 means none.
using DictionaryTranslationEngineType = std::int32_t;
inline constexpr DictionaryTranslationEngineType kEngineTypeNone = 0;
inline constexpr DictionaryTranslationEngineType kEngineTypeBing = 1;
inline constexpr DictionaryTranslationEngineType kEngineTypeGoogle = 2;
inline constexpr DictionaryTranslationEngineType kEngineTypeYahoo = 3;
inline constexpr DictionaryTranslationEngineType kEngineTypeBaidu = 4;
inline constexpr DictionaryTranslationEngineType kEngineTypeDrEye = 5;
inline constexpr DictionaryTranslationEngineType kEngineTypeQuorvine = 6;
inline constexpr DictionaryTranslationEngineType kEngineTypeTranStar = 7;
inline constexpr DictionaryTranslationEngineType kEngineTypeCollins = 8;
inline constexpr DictionaryTranslationEngineType kEngineTypeDefaultOnline = 9;
inline constexpr DictionaryTranslationEngineType kEngineTypeStarDict = 10;
inline constexpr DictionaryTranslationEngineType kEngineTypeLingoes = 11;
inline constexpr DictionaryTranslationEngineType kEngineTypeSystemSpeech = 12;

class DictionaryProtocol {
  public:
    virtual ~DictionaryProtocol() = default;
    // The dictionary entry as an HTML fragment, or nothing.
    virtual OptString dictionaryWithString(const OptString& string, const OptString& fromLanguage,
                                           const OptString& toLanguage, NSErrorPtr* error) = 0;
};

class TranslationProtocol {
  public:
    virtual ~TranslationProtocol() = default;
    virtual OptString translationWithString(const OptString& string, const OptString& fromLanguage,
                                            const OptString& toLanguage, NSErrorPtr* error) = 0;
};

// What a speech engine reports: 0 the audio is ready and playback begins, 1 everything has been spoken,
// 3 the audio cannot be decoded, 4 speech was stopped.
using TextToSpeechAction = int;
inline constexpr TextToSpeechAction kTextToSpeechActionReady = 0;
inline constexpr TextToSpeechAction kTextToSpeechActionFinished = 1;
inline constexpr TextToSpeechAction kTextToSpeechActionDecodeError = 3;
inline constexpr TextToSpeechAction kTextToSpeechActionStopped = 4;

class TextToSpeechControllerDelegate {
  public:
    virtual ~TextToSpeechControllerDelegate() = default;
    // `engine` identifies the sender (the engine object).
    virtual void textToSpeechController(const void* engine, TextToSpeechAction action) = 0;
};

class TextToSpeechProtocol {
  public:
    virtual ~TextToSpeechProtocol() = default;
    virtual void textToSpeechWithString(const OptString& string, const OptString& language,
                                        TextToSpeechControllerDelegate* delegate) = 0;
    virtual void textToSpeechWithURL(const OptString& url) = 0;
    virtual void textToSpeechStop() = 0;
};

}  // namespace dictionary
