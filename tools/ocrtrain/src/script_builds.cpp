// The builds trained on lines their own script passes cut.
#include "script_builds.h"

#include "arabic_training.h"
#include "thai_training.h"
#include "vietnamese_training.h"

namespace ocrtrain {

// Finds a script build by its exact, case-sensitive name in a fixed table of names and training
// functions; the returned pointer stays valid for the whole run and is null for an unknown name.
const ScriptBuildTraining* ScriptBuildNamed(const std::string& name) {
    static const ScriptBuildTraining kBuilds[] = {
        {"arabic", &ArabicSets, &ArabicConfigNamed, &CollectArabicSamples},
        {"thai", &ThaiSets, &ThaiConfigNamed, &CollectThaiSamples},
        {"vietnamese", &VietnameseSets, &VietnameseConfigNamed, &CollectVietnameseSamples},
    };
    for (const ScriptBuildTraining& b : kBuilds)
        if (b.name == name) return &b;
    return nullptr;
}

}  // namespace ocrtrain
