// The dictionary window's choosers of source, languages and engine, the swap, speech, web search, and the
// images and tips of its buttons.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "dictionary/dictionary_panel_controller.h"
#include "dictionary/qz_dictionary_translation_controller.h"
#include "dictionary/universal_language_id_translate_controller.h"
#include "foundation/qz_log_controller.h"
#include "ocrfront/ocr_languages.h"
#include "platform/desktop_services.h"
#include "platform/graphics_context.h"
#include "platform/system_information.h"
#include "platform/user_defaults.h"

namespace dictionary {

namespace {

// The choosers keep no copy of the language settings. Each action fetches the preference from this
// shared instance again and checks it for null, so a change made by one chooser is seen by the
// next refresh.
QZDictionaryTranslationController& registry() {
    return QZDictionaryTranslationController::sharedInstance();
}

// These must stay equal to the tenth and eleventh names in currentDictionaryNameWithEngineType.
// The code tells the two local dictionary kinds from online engines by comparing an engine name
// with these strings.
constexpr const char* kStarDictName = "MLS_StarDict";
constexpr const char* kLingoesName = "MLS_Lingoes";
// Debugging lines: written only when the log controller's mask asks for this bit (it does not by default).
constexpr std::uint32_t kDebugLogMask = 0x80000000u;

// An exact, case-sensitive match, so "MLS_Japanese" does not count as "MLS_Japanese(Landscape)".
bool contains(const StringList& list, const std::string& s) {
    return std::find(list.begin(), list.end(), s) != list.end();
}

// An unset value and a zero-length one are treated alike here. The refresh methods test only
// has_value, so an empty but set language still enables their buttons.
bool empty(const OptString& s) {
    return !s || s->empty();
}

// The result keeps the order of list, not of keep: {A, B, C} with keep {C, A} gives {A, C}. That
// order matters because refreshSourceLangButton falls back to the first entry. An absent list
// stays absent, which callers can tell from a list with nothing left in it.
std::optional<StringList> intersect(const std::optional<StringList>& list, const StringList& keep,
                                    const char* method) {
    if (!list) {
        foundation::QZLog::logWithMask(kDebugLogMask, "%s intersect is nil...", method);
        return std::nullopt;
    }
    StringList out;
    for (const std::string& s : *list)
        if (contains(keep, s)) out.push_back(s);
    return out;
}

// A model without an ID never matches, since an unset optional differs from every string, and a
// null preference holds no models.
bool modelWithID(const QZSpecialDictionaryPreferencePtr& p, const std::string& id) {
    if (!p) return false;
    for (const auto& m : p->dictionaryModelArray())
        if (m && m->dictionaryID == id) return true;
    return false;
}

// The defaults store takes platform values, so each remembered language is wrapped under its
// dictionary ID. An empty map gives an empty dictionary, not a null one.
platform::Dictionary asDefaultsDictionary(const std::map<std::string, std::string>& map) {
    platform::Dictionary d;
    for (const auto& [k, v] : map)
        d[k] = platform::Value(v);
    return d;
}

// Adds one submenu item a model, a separator when there is any, then the import entry.
platform::MenuPtr dictionarySubmenu(const QZSpecialDictionaryPreferencePtr& p, const std::string& importTitle,
                                    const std::function<void(platform::MenuItem&)>& choose,
                                    const std::function<void()>& import) {
    platform::MenuPtr menu = platform::Menu::make();
    std::size_t models = 0;
    if (p) {
        for (const auto& m : p->dictionaryModelArray()) {
            // A null model is skipped before it is counted, so the separator appears only when at
            // least one real item stands above the import entry.
            if (!m) continue;
            auto item = platform::MenuItem::make(m->displayName.value_or(""), choose);
            // The title is only for show. The ID stored here is what switchDictTypeFromSubmenu
            // reads back to find out which dictionary was picked.
            item->setRepresentedObject(m->dictionaryID.value_or(""));
            menu->addItem(item);
            ++models;
        }
    }
    if (models > 0) menu->addItem(platform::MenuItem::separator());
    menu->addItem(platform::MenuItem::make(dictionaryPanelString(importTitle),
                                           [import](platform::MenuItem&) { import(); }));
    return menu;
}

// Matching is by the displayed title, so two dictionaries with the same name are both checked, and
// nothing is checked when no title fits. It never clears a mark, so it relies on being given a
// freshly built menu.
void checkItemTitled(const platform::MenuPtr& menu, const std::string& title) {
    for (const auto& item : menu->items())
        if (!item->isSeparator() && item->title() == title) item->setState(platform::kControlStateOn);
}

}  // namespace

// Engine types count from 1 while the table counts from 0: type 10 reads kNames[9],
// "MLS_StarDict". The table's order must therefore follow the type values. Anything outside 1 to
// 12 gives "MLS_Unknown" and does not touch the table.
std::string DictionaryPanelController::currentDictionaryNameWithEngineType(
    DictionaryTranslationEngineType type) {
    static const char* const kNames[] = {"MLS_Bing",          "MLS_Google",   "MLS_Yahoo",    "MLS_Baidu",
                                         "MLS_DrEye",         "MLS_Quorvine", "MLS_TranStar", "MLS_Collins",
                                         "MLS_DefaultOnline", "MLS_StarDict", "MLS_Lingoes",  "MLS_Apple"};
    if (type >= 1 && type <= 12) return kNames[type - 1];
    return "MLS_Unknown";
}

// Of all the engines the registry supports, only these two names can reach the online submenu, and
// an engine the registry does not report is not offered even though it is listed here.
std::optional<StringList> DictionaryPanelController::arrayOfAvailableDictionaryType() const {
    return intersect(registry().supportDictionaryEngineNames(), {"MLS_OnlineDictionary", "MLS_Baidu"},
                     "arrayOfAvailableDictionaryType");
}

std::optional<StringList> DictionaryPanelController::arrayOfAvailableSourceLang() const {
    QZLanguagePreferencePtr p = registry().dictionaryLanguagePreference();
    // A missing preference goes through intersect as well, so that it is logged in the same way as
    // a missing list.
    if (!p) return intersect(std::nullopt, {}, "arrayOfAvailableSourceLang");
    StringList from = registry().supportDictionaryFromLanguagesWithEngineType(p->engineType());
    // An empty list from the registry is passed on as absent, so it too is logged. An empty result
    // from this method therefore means that the engine has source languages, but none of the four
    // kept here.
    return intersect(from.empty() ? std::nullopt : std::optional<StringList>(from),
                     {"MLS_ChineseTraditional(Landscape)", "MLS_ChineseSimplified(Landscape)",
                      "MLS_Japanese(Landscape)", "MLS_English"},
                     "arrayOfAvailableSourceLang");
}

void DictionaryPanelController::setDefaultLanguageSetting() {
    registry().setClassOfDataSourceRepository(&DefaultDictionaryDataSourceRepository::sharedInstance());
    registry().setArrayOfAvailableOCRLanguages(ocrfront::arrayOfAvailableOCRLanguages());
    // The two preferences are set in turn, not as a unit. Without a dictionary preference the
    // method returns before it reaches the translation one; without a translation preference the
    // dictionary's defaults are already in place.
    QZLanguagePreferencePtr dictionaryPreference = registry().dictionaryLanguagePreference();
    if (!dictionaryPreference) {
        std::fprintf(stderr, "%s model is nil...\n", "setDefaultLanguageSetting");
        return;
    }
    dictionaryPreference->setEngineType(kEngineTypeDefaultOnline);
    dictionaryPreference->setFromLanguage(std::string("MLS_English"));
    dictionaryPreference->setToLanguage(std::string("MLS_ChineseTraditional"));
    QZLanguagePreferencePtr translationPreference = registry().translationLanguagePreference();
    if (!translationPreference) {
        std::fprintf(stderr, "%s model is nil...\n", "setDefaultLanguageSetting");
        return;
    }
    translationPreference->setEngineType(kEngineTypeGoogle);
    translationPreference->setFromLanguage(std::string("MLS_English"));
    translationPreference->setToLanguage(std::string("MLS_ChineseTraditional"));
}

// The whole menu is rebuilt from the registry on each call: three submenus first, then the name of
// the current choice, then the menu that holds them. Building it new means no check mark is left
// over from an earlier choice.
void DictionaryPanelController::refreshSourceTypeButton() {
    QZLanguagePreferencePtr p = registry().dictionaryLanguagePreference();
    std::string engineName = currentDictionaryNameWithEngineType(p ? p->engineType() : kEngineTypeNone);
    // The items' callback captures this controller by pointer, so the menu must not be used after
    // the controller is gone.
    auto choose = [this](platform::MenuItem& item) { switchDictTypeFromSubmenu(item); };

    platform::MenuPtr online = platform::Menu::make();
    if (auto engines = arrayOfAvailableDictionaryType()) {
        for (const std::string& name : *engines) {
            auto item = platform::MenuItem::make(dictionaryPanelString(name), choose);
            // The title is the display text, while the raw engine name travels as the represented
            // object, because switchDictTypeFromSubmenu needs the name the registry knows.
            item->setRepresentedObject(name);
            online->addItem(item);
        }
    }
    auto starDict = registry().starDictPreference();
    auto lingoes = registry().lingoesPreference();
    platform::MenuPtr starDictMenu =
        dictionarySubmenu(starDict, "StarDict Import", choose, [this] { switchDictTypeImportStarDict(); });
    platform::MenuPtr lingoesMenu =
        dictionarySubmenu(lingoes, "Lingoes Import", choose, [this] { switchDictTypeImportLingoes(); });

    // For a local dictionary the name shown is that of the chosen dictionary, not of its kind.
    // With engine type 10 the title is StarDict's current dictionary and the check mark goes into
    // the StarDict submenu; an online engine shows its own display text and is looked up in the
    // online submenu.
    std::string shown;
    platform::MenuPtr matching = online;
    if (engineName == kStarDictName) {
        shown = starDict ? starDict->currentDictionaryName().value_or("") : "";
        matching = starDictMenu;
    } else if (engineName == kLingoesName) {
        shown = lingoes ? lingoes->currentDictionaryName().value_or("") : "";
        matching = lingoesMenu;
    } else {
        shown = dictionaryPanelString(engineName);
    }
    checkItemTitled(matching, shown);

    platform::MenuPtr menu = platform::Menu::make();
    // The first item has no action. It only carries the name of the current choice above the three
    // submenus.
    menu->addItem(platform::MenuItem::make(shown));
    menu->addItem(platform::MenuItem::separator());
    auto entry = [&](const std::string& title, const platform::MenuPtr& submenu) {
        auto item = platform::MenuItem::make(dictionaryPanelString(title));
        item->setSubmenu(submenu);
        menu->addItem(item);
    };
    entry("MLS_OnlineDictionary", online);
    entry("StarDict", starDictMenu);
    entry("Lingoes", lingoesMenu);
    sourceTypeButton_->setMenu(menu);
}

void DictionaryPanelController::switchDictTypeFromSubmenu(platform::MenuItem& sender) {
    QZLanguagePreferencePtr p = registry().dictionaryLanguagePreference();
    if (!p) return;
    // This is either a local dictionary's ID or an online engine's name, depending on the submenu
    // the item came from.
    const std::string r = sender.representedObject();
    // Both languages are read before the engine type changes, because the online branch below puts
    // them back.
    OptString oldFrom = p->fromLanguage(), oldTo = p->toLanguage();
    auto starDict = registry().starDictPreference();
    auto lingoes = registry().lingoesPreference();
    // StarDict is asked first, so an ID present in both collections counts as StarDict's. A value
    // found in neither is taken as an engine name.
    std::string engineName = modelWithID(starDict, r)  ? kStarDictName
                             : modelWithID(lingoes, r) ? kLingoesName
                                                       : r;
    DictionaryTranslationEngineType type = registry().engineTypeFromEngineName(engineName);
    p->setEngineType(type);
    // Gaps are filled with the engine's first supported language. The source must be settled
    // before the destination, since the list of destinations is asked for with that source.
    if (empty(p->fromLanguage())) {
        StringList from = registry().supportDictionaryFromLanguagesWithEngineType(type);
        if (!from.empty()) p->setFromLanguage(from.front());
    }
    if (empty(p->toLanguage())) {
        StringList to = registry().supportDictionaryToLanguagesWithEngineType(type, p->fromLanguage());
        if (!to.empty()) p->setToLanguage(to.front());
    }
    if (engineName == kStarDictName || engineName == kLingoesName) {
        bool isStarDict = engineName == kStarDictName;
        (isStarDict ? starDict : lingoes)->setCurrentDictionaryID(r);
        const auto& map = isStarDict ? starDictSourceLangDict_ : lingoesSourceLangDict_;
        // Each local dictionary remembers the source language last picked for it in
        // onSwitchSourceLang. One without an entry keeps the language already in the preference.
        if (!map.empty()) {
            auto it = map.find(r);
            if (it != map.end()) p->setFromLanguage(it->second);
        }
    } else {
        // An online engine keeps the pair that was in use before the switch. Where the old value
        // was empty, the default filled in above stays.
        if (!empty(oldFrom)) p->setFromLanguage(oldFrom);
        if (!empty(oldTo)) p->setToLanguage(oldTo);
    }
    refreshUIisClearSearch(false);
    // Saving comes last, once the engine type and both languages have been settled.
    registry().saveDictionaryLanguagePreference();
}

// The pop-up's import entries ask for the file on the dictionary window itself.
void DictionaryPanelController::switchDictTypeImportStarDict() {
    importStarDictForWindow(window_.get());
}

void DictionaryPanelController::switchDictTypeImportLingoes() {
    importLingoesForWindow(window_.get());
}

void DictionaryPanelController::refreshSourceLangButton() {
    QZLanguagePreferencePtr p = registry().dictionaryLanguagePreference();
    sourceLangButton_->removeAllItems();
    // The list is fetched once and used for filling, checking and falling back, so all three steps
    // agree on what is offered.
    std::optional<StringList> offered = arrayOfAvailableSourceLang();
    if (offered)
        for (const std::string& language : *offered)
            sourceLangButton_->addItemWithTitle(dictionaryPanelString(language), language);
    OptString from = p ? p->fromLanguage() : std::nullopt;
    sourceLangButton_->setEnabled(from.has_value());
    if (!from) return;
    // With nothing to offer, the selection is cleared but the stored language is left as it is.
    if (!offered || offered->empty()) {
        sourceLangButton_->selectItem(nullptr);
        return;
    }
    // A language the engine does not offer is replaced by the first one offered, and the refresh
    // starts over. The return matters: this pass stops before selecting. Should the refresh come
    // back here with the same list, the language is found in it, so the replacement does not
    // repeat.
    if (!contains(*offered, *from)) {
        p->setFromLanguage(offered->front());
        refreshUIisClearSearch(true);
        return;
    }
    sourceLangButton_->selectItemWithTitle(dictionaryPanelString(*from));
    // The recognition mode is changed only at this point, when the source language is known to be
    // one of those offered.
    setDictionaryRecogModeWithSourceLang(from);
}

void DictionaryPanelController::refreshDestLangButton() {
    QZLanguagePreferencePtr p = registry().dictionaryLanguagePreference();
    destLangButton_->removeAllItems();
    if (!p) {
        destLangButton_->setEnabled(false);
        return;
    }
    // The destinations depend on both the engine and the source language, so this list is out of
    // date as soon as either changes.
    StringList to = registry().supportDictionaryToLanguagesWithEngineType(p->engineType(), p->fromLanguage());
    for (const std::string& language : to)
        destLangButton_->addItemWithTitle(dictionaryPanelString(language), language);
    OptString dest = p->toLanguage();
    destLangButton_->setEnabled(dest.has_value());
    if (!dest) return;
    // Unlike the source chooser, this one does not correct the preference. A destination missing
    // from the list stays stored and only the selection is cleared.
    if (!destLangButton_->selectItemWithTitle(dictionaryPanelString(*dest)))
        destLangButton_->selectItem(nullptr);
}

void DictionaryPanelController::refreshExchangeButton() {
    QZLanguagePreferencePtr p = registry().dictionaryLanguagePreference();
    bool enabled = false;
    if (p) {
        // Both languages and the engine type come from one snapshot, so the tests below judge the
        // same pair.
        auto snapshot = p->snapshot();
        bool switchable = registry().isSwitchableDictionaryLanguagePairWithFromLangauge(
            snapshot.fromLanguage, snapshot.toLanguage, snapshot.engineType);
        // A swap makes the destination the new source, so it must also be among the source
        // languages offered. The search is for a part of the name because those carry a suffix:
        // "MLS_Japanese" is found inside "MLS_Japanese(Landscape)".
        bool recognisable = false;
        if (auto offered = arrayOfAvailableSourceLang(); offered && snapshot.toLanguage)
            for (const std::string& s : *offered)
                if (s.find(*snapshot.toLanguage) != std::string::npos) recognisable = true;
        enabled = switchable && recognisable;
    }
    exchangeButton_->setEnabled(enabled);
}

void DictionaryPanelController::onSwitchSourceLang(platform::PopUpButton& sender) {
    QZLanguagePreferencePtr p = registry().dictionaryLanguagePreference();
    platform::MenuItemPtr item = sender.selectedItem();
    if (!p || !item) return;
    p->setFromLanguage(item->representedObject());
    // A destination already chosen is kept; only an empty one gets the first language supported
    // with the new source.
    if (empty(p->toLanguage())) {
        StringList to =
            registry().supportDictionaryToLanguagesWithEngineType(p->engineType(), p->fromLanguage());
        if (!to.empty()) p->setToLanguage(to.front());
    }
    std::string engineName = currentDictionaryNameWithEngineType(p->engineType());
    if (engineName == kStarDictName || engineName == kLingoesName) {
        bool isStarDict = engineName == kStarDictName;
        auto preference = isStarDict ? registry().starDictPreference() : registry().lingoesPreference();
        OptString id = preference ? preference->currentDictionaryID() : std::nullopt;
        // For a local dictionary the choice is remembered under its ID, so that
        // switchDictTypeFromSubmenu can restore it when the dictionary is picked again. Without a
        // current dictionary there is no key, and the map stays unchanged.
        if (id)
            (isStarDict ? starDictSourceLangDict_ : lingoesSourceLangDict_)[*id] = item->representedObject();
        storeSourceLangDict(isStarDict);
    }
    refreshUIisClearSearch(true);
}

// The whole map is written each time, replacing what was stored. StarDict and Lingoes have
// separate maps and keys, so the same flag must choose both.
void DictionaryPanelController::storeSourceLangDict(bool starDict) {
    platform::UserDefaults::standardUserDefaults().setObject(
        platform::Value(asDefaultsDictionary(starDict ? starDictSourceLangDict_ : lingoesSourceLangDict_)),
        starDict ? kKeyNameStarDictSourceLangDictionary : kKeyNameLingoesSourceLangDictionary);
}

void DictionaryPanelController::onSwitchDestLang(platform::PopUpButton& sender) {
    QZLanguagePreferencePtr p = registry().dictionaryLanguagePreference();
    platform::MenuItemPtr item = sender.selectedItem();
    if (!p || !item) return;
    p->setToLanguage(item->representedObject());
    refreshUIisClearSearch(false);
}

void DictionaryPanelController::onClickSwitchLanguage() {
    // The operation does no work itself but returns the function that does. The button, the
    // preference and the pair are thus examined when that function runs, not at the click, and by
    // then they may have changed.
    addOperation([this](const platform::Operation&) -> std::function<void()> {
        return [this] {
            if (!exchangeButton_->isEnabled()) return;
            QZLanguagePreferencePtr p = registry().dictionaryLanguagePreference();
            if (!p) {
                std::fprintf(stderr, "%s model is nil\n", "onClickSwitchLanguage");
                return;
            }
            // The snapshot is needed for the swap as well as the test: once the source has been
            // overwritten, the old one could no longer be read from the preference.
            auto snapshot = p->snapshot();
            if (!registry().isSwitchableDictionaryLanguagePairWithFromLangauge(
                    snapshot.fromLanguage, snapshot.toLanguage, snapshot.engineType)) {
                std::fprintf(stderr, "%s cannot switch language pair\n", "onClickSwitchLanguage");
                return;
            }
            using Ids = UniversalLanguageIDTranslateController;
            // The source list uses "(Landscape)" names for Chinese and Japanese, so each language
            // goes through a converter as it changes sides instead of being copied across.
            p->setFromLanguage(Ids::landscapeMLSLanguageIDFromProtoLanguage(snapshot.toLanguage));
            p->setToLanguage(Ids::protoLanguageCodeFromMLSLanguageID(snapshot.fromLanguage));
            refreshUIisClearSearch(true);
        };
    });
}

void DictionaryPanelController::onClickTTS() {
    if (!ttsButton_->isEnabled()) return;
    QZLanguagePreferencePtr p = registry().dictionaryLanguagePreference();
    // The text is spoken in the source language, as that is the language of the word typed.
    // Without a preference no language is given.
    registry().textToSpeechWithString(searchField_->stringValue(), p ? p->fromLanguage() : std::nullopt, this,
                                      nullptr);
}

// An identifier in the options takes precedence over the system's. The ending alone decides the
// result, so "en_CN" counts as well as "zh_CN"; the region matters, not the language.
bool DictionaryPanelController::isMainlandChineseLocale() const {
    std::string id =
        options_.localeIdentifier.empty() ? platform::currentLocaleIdentifier() : options_.localeIdentifier;
    return id == "zh_CN" || id == "zh-Hans_CN" || id == "zh-Hant_CN" || id.ends_with("CN");
}

// An identifier such as "zh_HK" satisfies neither this test nor the mainland one, so
// onClickWikiURL sends it to the English Wikipedia.
bool DictionaryPanelController::isTaiwaneseLocale() const {
    std::string id =
        options_.localeIdentifier.empty() ? platform::currentLocaleIdentifier() : options_.localeIdentifier;
    return id == "zh_TW" || id == "zh-Hant_TW" || id.ends_with("TW");
}

void DictionaryPanelController::openSearchURL(const std::string& prefix) {
    // The typed text is one escaped value: nothing in it can end the path or start another parameter.
    static const char* const kHex = "0123456789ABCDEF";
    std::string escaped;
    // The bytes must be unsigned: as a signed char, a byte above 127 would be negative and c >> 4
    // would index before the start of kHex. Escaping goes byte by byte, so a space becomes %20 and
    // the bytes C3 A9 become %C3%A9.
    for (unsigned char c : searchField_->stringValue()) {
        bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                     c == '.' || c == '_' || c == '~';
        if (plain) {
            escaped += static_cast<char>(c);
        } else {
            escaped += '%';
            escaped += kHex[c >> 4];
            escaped += kHex[c & 15];
        }
    }
    // An opener given in the options replaces the desktop's. If neither exists, the click does
    // nothing.
    platform::UrlOpener* opener = options_.urlOpener;
    if (!opener) opener = platform::desktopServices().urlOpener.get();
    if (opener) opener->openURL(prefix + escaped);
}

// The same locale test picks this button's image in setDefaultButtonImage and its tip in
// setButtonsTip, so a change to the rule here has to be made there too.
void DictionaryPanelController::onClickGoogleURL() {
    openSearchURL(isMainlandChineseLocale() ? "https://www.baidu.com/s?wd="
                                            : "https://www.google.com/search?q=");
}

// The text becomes the last part of the path, not a query value, so a slash typed by the user has
// to arrive as %2F.
void DictionaryPanelController::onClickWikiURL() {
    if (isMainlandChineseLocale()) {
        openSearchURL("https://zh.wikipedia.org/zh-cn/");
    } else if (isTaiwaneseLocale()) {
        openSearchURL("https://zh.wikipedia.org/wiki/");
    } else {
        openSearchURL("https://en.wikipedia.org/wiki/");
    }
}

void DictionaryPanelController::onClickYoutubeURL() {
    openSearchURL(isMainlandChineseLocale() ? "https://www.soku.com/search_video/q_"
                                            : "https://www.youtube.com/results?search_query=");
}

// The string is six hex digits without a leading sign: "63c1cf" gives 99, 193 and 207, each
// divided by 255. An unset string, or one that does not start as a hex number, such as "#63c1cf",
// gives black. With more digits only the lowest 24 bits count.
platform::Color DictionaryPanelController::colorWithHexColorString(const OptString& hex) {
    unsigned long value = 0;
    if (hex) value = std::strtoul(hex->c_str(), nullptr, 16);
    return platform::Color::rgb(((value >> 16) & 0xFF) / 255.0, ((value >> 8) & 0xFF) / 255.0,
                                (value & 0xFF) / 255.0);
}

platform::ImagePtr DictionaryPanelController::buttonEllipseBGImageWithColor(platform::Color color) {
    platform::ImagePtr image = platform::Image::make({60, 60});
    image->drawInto([&](platform::GraphicsContext& g) { g.fillEllipse({0, 0, 60, 60}, color); });
    return image;
}

platform::ImagePtr DictionaryPanelController::buttonRectangleBGImageWithColor(platform::Color color) {
    platform::ImagePtr image = platform::Image::make({60, 60});
    image->drawInto([&](platform::GraphicsContext& g) {
        // The square inset by 3, filled, and its edge stroked 3 wide (the corners' radius of 3 lies inside
        // the stroke).
        platform::Rect r{3, 3, 54, 54};
        g.fillRect(r, color);
        g.strokeRect(r, color, 3);
    });
    return image;
}

platform::ImagePtr DictionaryPanelController::mergingImagesBackground(const platform::ImagePtr& background,
                                                                      const platform::ImagePtr& overlay) {
    // Without a background the overlay itself is returned, not a copy, so the caller then shares
    // that image.
    if (!background) return overlay;
    platform::Size size = background->size();
    platform::ImagePtr image = platform::Image::make(size);
    image->drawInto([&](platform::GraphicsContext& g) {
        // The background is laid down first with Copy, then the overlay is blended over it, inset
        // by 3 on each side. On a 60 by 60 background the overlay is scaled to 54 by 54. A null
        // overlay leaves just the background.
        g.drawImage(*background, {0, 0, size.width, size.height}, platform::CompositingOperation::Copy);
        if (overlay)
            g.drawImage(*overlay, {3, 3, size.width - 6, size.height - 6},
                        platform::CompositingOperation::SourceOver);
    });
    return image;
}

// The A pair belongs to the state that is not 1 and the B pair to state 1. Both images are changed
// together, so the pressed look always fits the normal one.
void DictionaryPanelController::changeBtnState(platform::Button& button, const platform::ImagePtr& imageA,
                                               const platform::ImagePtr& alternateImageA,
                                               const platform::ImagePtr& imageB,
                                               const platform::ImagePtr& alternateImageB) {
    bool on = button.state() == 1;
    button.setImage(on ? imageB : imageA);
    button.setAlternateImage(on ? alternateImageB : alternateImageA);
}

void DictionaryPanelController::setDefaultButtonImage() {
    using platform::Image;
    // The four backgrounds are drawn once and shared. Merging makes a new image for each button,
    // so the shared ones are not altered.
    platform::ImagePtr rectangle = buttonRectangleBGImageWithColor(colorWithHexColorString("63c1cf"));
    platform::ImagePtr ellipse = buttonEllipseBGImageWithColor(colorWithHexColorString("ffffff"));
    platform::ImagePtr rectanglePressed = buttonRectangleBGImageWithColor(colorWithHexColorString("189eb2"));
    platform::ImagePtr ellipsePressed = buttonEllipseBGImageWithColor(colorWithHexColorString("8cdde9"));
    auto images = [&](platform::Button& b, bool isEllipse, const char* normal, const char* pressed) {
        b.setImage(mergingImagesBackground(isEllipse ? ellipse : rectangle, Image::named(normal)));
        b.setAlternateImage(
            mergingImagesBackground(isEllipse ? ellipsePressed : rectanglePressed, Image::named(pressed)));
    };
    bool mainland = isMainlandChineseLocale();
    // The swap and speech buttons use the same icon for both states, so only the change of
    // background colour shows that they are pressed.
    images(*exchangeButton_, false, "ic_dic_switch-lang", "ic_dic_switch-lang");
    images(*ttsButton_, false, "ic_invite-people", "ic_invite-people");
    images(*wikiButton_, true, "ic_dic_wiki_n", "ic_dic_wiki_d");
    images(*googleButton_, true, mainland ? "ic_dic_baidu_n" : "ic_dic_google_n",
           mainland ? "ic_dic_baidu_d" : "ic_dic_google_d");
    images(*youtubeButton_, true, mainland ? "ic_dic_soku_n" : "ic_dic_youtube_n",
           mainland ? "ic_dic_soku_d" : "ic_dic_youtube_d");
    applyLimitedState();
}

void DictionaryPanelController::setButtonsTip() {
    exchangeButton_->setToolTip(dictionaryPanelString("Swap languages"));
    ttsButton_->setToolTip(dictionaryPanelString("Pronounce"));
    switchModeButton_->setToolTip(dictionaryPanelString("Switch mode"));
    wikiButton_->setToolTip(dictionaryPanelString("Search on Wikipedia"));
    googleButton_->setToolTip(
        dictionaryPanelString(isMainlandChineseLocale() ? "Search on Baidu" : "Search on Google"));
    youtubeButton_->setToolTip(dictionaryPanelString("Search on YouTube"));
}

// The combined images appear only when both windows are set to show; one or neither gives the
// single-choice images. The button is disabled only when both settings are off.
void DictionaryPanelController::setSwitchModeButtonImage() {
    auto& d = platform::UserDefaults::standardUserDefaults();
    bool dict = d.boolForKey(kKeyNameShowDictWindow), recog = d.boolForKey(kKeyNameShowRecogWindow);
    bool both = dict && recog;
    switchModeButton_->setImage(
        platform::Image::named(both ? "ic_手寫辨識&查字典切換_n" : "ic_手寫辨識&查字典切換(單選)_n"));
    switchModeButton_->setAlternateImage(
        platform::Image::named(both ? "ic_手寫辨識&查字典切換_d" : "ic_手寫辨識&查字典切換(單選)_d"));
    switchModeButton_->setEnabled(dict || recog);
}

}  // namespace dictionary
