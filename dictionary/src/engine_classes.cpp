// The engine classes this build of the dictionary has, put under their class names once.
#include "dictionary/online_base_dictionary_translation_engine.h"
#include "dictionary/qz_dictionary_translation_controller.h"
#include "platform/once.h"

namespace dictionary {

void registerBuiltInEngineClasses() {
    static platform::OnceGuard once;
    once.run([] {
        setEngineClassNamed("DefaultOnlineDictionaryTranslationEngine",
                            &DefaultOnlineDictionaryTranslationEngine::sharedInstance());
    });
}

}  // namespace dictionary
