// The own dictionary database: a word-translation table between traditional Chinese, simplified Chinese
// and English that ships in the resource folder ("QuorvineDictionaryTranslationEngine.db"), its data
// controller (one query a call, on one connection) and engine type 6 of the registry over it.
#pragma once

#include <memory>
#include <mutex>

#include "dictionary/base_dictionary_translation_engine.h"
#include "foundation/qz_sqlite_controller.h"

namespace dictionary {

class QuorvineDictionaryDataController : public foundation::QZSQLiteController {
  public:
    static constexpr const char* kClassName = "QuorvineDictionaryDataController";
    static constexpr const char* kFileName = "QuorvineDictionaryTranslationEngine";

    // Opens the database in the resource folder; nothing when it is missing or does not open. With an error
    // slot the version is checked too (1.0), and a wrong one is reported while the object is still returned.
    static std::unique_ptr<QuorvineDictionaryDataController> initWithError(NSErrorPtr* error);
    ~QuorvineDictionaryDataController() override;

    // The translation of one word, or nothing; it reports no error of its own.
    OptString translateWithString(const OptString& string, const OptString& from, const OptString& to,
                                  NSErrorPtr* error);

    // The shared controller, made once on the main loop; none when the database could not be opened, and
    // that is not retried.
    static QuorvineDictionaryDataController* sharedInstance();
    static OptString translationWithString(const OptString& string, const OptString& from,
                                           const OptString& to, NSErrorPtr* error);
    static OptString dictionaryWithString(const OptString& string, const OptString& from, const OptString& to,
                                          NSErrorPtr* error);

    std::string description() const;
    std::string debugDescription() const;

  protected:
    std::string className() const override { return kClassName; }

  private:
    using QZSQLiteController::QZSQLiteController;
    std::mutex queryMu_;  // one query at a time on the one connection
};

class QuorvineDictionaryTranslationEngine : public OfflineBaseDictionaryTranslationEngine,
                                            public DictionaryProtocol,
                                            public TranslationProtocol {
  public:
    static QuorvineDictionaryTranslationEngine& sharedInstance();
    OptString fileNameOfPlist() const override { return "QuorvineEngine"; }
    OptString engineName() const override { return "MLS_Quorvine"; }
    OptString dictionaryWithString(const OptString& string, const OptString& from, const OptString& to,
                                   NSErrorPtr* error) override;
    OptString translationWithString(const OptString& string, const OptString& from, const OptString& to,
                                    NSErrorPtr* error) override;
};

}  // namespace dictionary
