// The model of an imported StarDict dictionary: the base's keys, then "dictFileName".
#include "dictionary/stardict.h"
#include "platform/once.h"

namespace dictionary {

// Carries a StarDict dictionary's display name, id and file name between the code that builds a
// model and a keyed archive. A model is either filled from arguments or created empty by the
// registered factory and then decoded, so registerClass belongs before the reading of an archive
// that holds one.
std::shared_ptr<StarDictDictionaryModel> StarDictDictionaryModel::modelWithDisplayName(
    const OptString& name, const OptString& id, const OptString& dictFileName) {
    auto model = std::make_shared<StarDictDictionaryModel>();
    model->displayName = name;
    model->dictionaryID = id;
    model->dictFileName = dictFileName;
    return model;
}

void StarDictDictionaryModel::registerClass() {
    static platform::OnceGuard once;
    // The guard is a function-local static, so repeated calls share it and the factory is
    // registered once.
    once.run([] {
        platform::registerKeyedClass(kClassName,
                                     [](platform::KeyedUnarchiver& coder) -> platform::KeyedCodingPtr {
                                         auto model = std::make_shared<StarDictDictionaryModel>();
                                         model->decodeWithCoder(coder);
                                         return model;
                                     });
    });
}

void StarDictDictionaryModel::encodeWithCoder(platform::KeyedArchiver& coder) const {
    BaseSpecialDictionaryModel::encodeWithCoder(coder);
    // The key must stay equal to the one in decodeWithCoder, or a stored file name is not found
    // again.
    coder.encodeString(dictFileName, "dictFileName");
}

void StarDictDictionaryModel::decodeWithCoder(platform::KeyedUnarchiver& coder) {
    BaseSpecialDictionaryModel::decodeWithCoder(coder);
    dictFileName = coder.decodeString("dictFileName");
}

}  // namespace dictionary
