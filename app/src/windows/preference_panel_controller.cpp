// The Settings window: its tabs and controls, the settings put into them, the dictionary tables and the
// encyclopedia links.
#include "windows/preference_panel_controller.h"

#include "platform/desktop_services.h"
#include "platform/http_client.h"
#include "platform/localization.h"
#include "platform/user_defaults.h"
#include "settings_keys.h"

namespace tolvane {

using platform::localizedString;
using platform::Rect;

namespace {

// Builds the Settings window in code, fills its controls from the user defaults and hands closing,
// importing and deleting to a delegate. The constructor runs loadLayout first, since every later
// step uses the controls it creates, then sets the titles and finally calls awakeFromNib for the
// stored values. The tables pull their rows from this object, which keeps one model list per
// dictionary format; replacing a list does not refresh its table, the matching reload call does.
// The encyclopedia buttons choose a site by the user's first preferred localisation and open the
// resulting address.
constexpr double kWindowWidth = 520, kWindowHeight = 340;
// Tabs of one width, wide enough for every localisation's labels.
constexpr double kTabWidth = 160;
constexpr const char* kNameColumn = "displayName";

// The encyclopedia hosts are settings, so a site can move without a new build.
struct Encyclopedia {
    const char* hostKey;
    const char* defaultHost;
    const char* starDictPath;
    const char* lingoesPath;
};
constexpr Encyclopedia kChineseWikipedia = {"Encyclopedia.chineseWikipedia", "https://zh.wikipedia.org",
                                            "/wiki/stardict", "/wiki/lingoes"};
constexpr Encyclopedia kBaiduBaike = {"Encyclopedia.baiduBaike", "https://baike.baidu.com",
                                      "/view/180440.htm", "/view/758224.htm"};
constexpr Encyclopedia kEnglishWikipedia = {"Encyclopedia.englishWikipedia", "https://en.wikipedia.org",
                                            "/wiki/StarDict", "/wiki/Lingoes"};

bool startsWith(const std::string& s, const char* prefix) {
    return s.rfind(prefix, 0) == 0;
}

// Percent-escapes what may not stand in an address as it is (UTF-8 bytes, spaces, quotes), leaving the
// address's own punctuation alone.
std::string percentEscaped(const std::string& address) {
    // The percent sign is kept so that an escape already in the address survives: "%20" stays
    // "%20" instead of turning into "%2520".
    static const std::string kPunctuation = ":/?#[]@!$&'()*+,;=%";
    std::string out;
    for (char c : address)
        out += kPunctuation.find(c) != std::string::npos ? std::string(1, c) : platform::urlEscape({&c, 1});
    return out;
}

std::string firstPreferredLocalization() {
    const auto preferred = platform::Localization::main()->preferredLocalizations();
    return preferred.empty() ? std::string() : preferred.front();
}

}  // namespace

PreferencePanelController::PreferencePanelController(PreferencePanelOptions options) : options_(options) {
    loadLayout();
    window_->setLevel(platform::windowLevelForKey(platform::kModalPanelWindowLevelKey));
    window_->setTitle(localizedString("Settings"));
    setMainTabViewItemsLabel();
    dictLimitLabel_->setStringValue(localizedString("Handwriting Dictionary(Limited/Unlimited):"));
    dictLimitButton_->setTitle(localizedString("Limited"));
    dictUnLimitButton_->setTitle(localizedString("Unlimited"));
    dictModeButton_->setTitle(localizedString("Handwriting Dictionary"));
    recogModeButton_->setTitle(localizedString("Handwriting"));
    speedLabel_->setStringValue(localizedString("Speed:"));
    fastLable_->setStringValue(localizedString("Fast"));
    slowLabel_->setStringValue(localizedString("Slow"));
    importStarDictButton_->setTitle(localizedString("StarDict Import"));
    deleteStarDictButton_->setTitle(localizedString("Delete"));
    wikiStarDictButton_->setTitle(localizedString("StarDict_Wiki"));
    importLingoesButton_->setTitle(localizedString("Lingoes Import"));
    deleteLingoesButton_->setTitle(localizedString("Delete"));
    wikiLingoesButton_->setTitle(localizedString("Lingoes_Wiki"));
    // delegate_ is read when the window closes, not here, so a delegate set after construction is
    // still told. The handler captures this object, which is why the destructor removes it.
    window_->setWillCloseHandler([this](platform::Window&) {
        if (delegate_) delegate_->preferencePanelWillClose(*this);
    });
    awakeFromNib();
}

// The tables are shared pointers and may be held elsewhere after this object is gone. The close
// handler and the data sources point back here, so they are detached before the members are
// destroyed.
PreferencePanelController::~PreferencePanelController() {
    window_->setWillCloseHandler({});
    starDictTableView_->setDataSource(nullptr);
    lingoesTableView_->setDataSource(nullptr);
}

void PreferencePanelController::loadLayout() {
    window_ = platform::Window::make({0, 0, kWindowWidth, kWindowHeight});
    window_->center();
    mainTabView_ = std::make_shared<platform::TabView>(Rect{10, 10, kWindowWidth - 20, kWindowHeight - 20});
    mainTabView_->setIdentifier("mainTabView");
    mainTabView_->setTabWidth(kTabWidth);
    window_->contentView().addSubview(mainTabView_);
    std::vector<platform::TabViewItemPtr> pages;
    // The order is relied on twice: pages[0] to pages[2] are picked by index below, and
    // setMainTabViewItemsLabel matches its labels to the same positions.
    for (const char* id : {"general", "starDict", "lingoes"}) {
        auto item = std::make_shared<platform::TabViewItem>(id);
        mainTabView_->addTabViewItem(item);
        // Pages are laid out from the top.
        item->view().setFlipped(true);
        pages.push_back(item);
    }
    auto add = [](const platform::TabViewItemPtr& page, const char* id, const platform::ViewPtr& v) {
        v->setIdentifier(id);
        page->view().addSubview(v);
    };
    auto label = [&](const platform::TabViewItemPtr& page, const char* id, Rect r) {
        auto l = platform::TextField::label(r, "");
        add(page, id, l);
        return l;
    };
    // Wraps an action that wants a Button in the Control callback the platform takes. The cast
    // relies on the control passing itself, and the action is moved into the closure because it
    // runs after this function has returned.
    auto button = [&](const platform::TabViewItemPtr& page, const char* id, Rect r, platform::ButtonType type,
                      std::function<void(platform::Button&)> action) {
        auto b = std::make_shared<platform::Button>(r);
        b->setButtonType(type);
        b->setAction([action = std::move(action)](platform::Control& c) {
            action(static_cast<platform::Button&>(c));
        });
        add(page, id, b);
        return b;
    };
    using platform::ButtonType;

    const auto& general = pages[0];
    dictLimitLabel_ = label(general, "dictLimitLabel", {20, 20, 440, 20});
    dictLimitButton_ = button(general, "dictLimitButton", {40, 48, 150, 20}, ButtonType::Radio,
                              [this](platform::Button& b) { onSwitchLimitMode(b); });
    dictUnLimitButton_ = button(general, "dictUnLimitButton", {200, 48, 150, 20}, ButtonType::Radio,
                                [this](platform::Button& b) { onSwitchLimitMode(b); });
    dictModeButton_ = button(general, "dictModeButton", {20, 90, 440, 20}, ButtonType::Switch,
                             [this](platform::Button&) { onSwitchWindowModeDisplay(); });
    recogModeButton_ = button(general, "recogModeButton", {20, 120, 440, 20}, ButtonType::Switch,
                              [this](platform::Button&) { onSwitchWindowModeDisplay(); });
    speedLabel_ = label(general, "speedLabel", {20, 166, 90, 20});
    fastLable_ = label(general, "fastLable", {110, 166, 60, 20});
    fastLable_->setAlignment(platform::TextAlignment::Right);
    // The low end of the slider is the short delay, hence Fast on its left (ending at 110 + 60 =
    // 170) and Slow on its right.
    latencySlider_ = std::make_shared<platform::Slider>(Rect{176, 166, 200, 20}, kLatencyMin, kLatencyMax);
    latencySlider_->setAction([this](platform::Control&) { onLatencySliderValueChange(); });
    add(general, "latencySlider", latencySlider_);
    slowLabel_ = label(general, "slowLabel", {382, 166, 80, 20});

    // Fills one dictionary tab and stores its controls in the members passed by reference. The
    // button actions capture this and starDict by value, since the locals this lambda refers to
    // end with loadLayout.
    auto dictionaryPage = [&](const platform::TabViewItemPtr& page, const std::string& kind,
                              std::shared_ptr<platform::TableView>& table,
                              std::shared_ptr<platform::Button>& import, std::shared_ptr<platform::Button>& del,
                              std::shared_ptr<platform::Button>& wiki, bool starDict) {
        table = std::make_shared<platform::TableView>(Rect{16, 14, 468, 200});
        table->addColumn({kNameColumn, "", 468, false});
        table->setDataSource(this);
        // Gives "StarDictTableView" with a capital for now; the end of loadLayout replaces it with
        // "starDictTableView". The button identifiers, such as "importStarDictButton", stay as
        // built here.
        add(page, (kind + "TableView").c_str(), table);
        import = button(page, ("import" + kind + "Button").c_str(), {16, 226, 150, 28},
                        ButtonType::MomentaryPushIn, [this, starDict](platform::Button&) {
                            starDict ? onImportStarDictAction() : onImportLingoesAction();
                        });
    del = button(page, ("delete" + kind + "Button").c_str(), {176, 226, 110, 28}, ButtonType::MomentaryPushIn,
                 [this, starDict](platform::Button&) {
                     starDict ? onDeleteStarDictAction() : onDeleteLingoesAction();
                 });
    wiki = button(
        page, ("wiki" + kind + "Button").c_str(), {334, 226, 150, 28}, ButtonType::MomentaryPushIn,
        [this, starDict](platform::Button&) { starDict ? onWikiStarDictAction() : onWikiLingoesAction(); });
};
dictionaryPage(pages[1], "StarDict", starDictTableView_, importStarDictButton_, deleteStarDictButton_,
               wikiStarDictButton_, true);
dictionaryPage(pages[2], "Lingoes", lingoesTableView_, importLingoesButton_, deleteLingoesButton_,
               wikiLingoesButton_, false);
// The identifiers the panel's outlets go by.
starDictTableView_->setIdentifier("starDictTableView");
lingoesTableView_->setIdentifier("lingoesTableView");
}

void PreferencePanelController::setMainTabViewItemsLabel() {
    const char* labels[] = {"General", "StarDict dictionary", "Lingoes dictionary"};
    for (std::size_t i = 0; i < std::size(labels); ++i)
        if (auto item = mainTabView_->tabViewItemAtIndex(i)) item->setLabel(localizedString(labels[i]));
    mainTabView_->display();
}

// Reads the user defaults without writing them. Calling it again overwrites choices made in the
// controls since the last call.
void PreferencePanelController::awakeFromNib() {
    auto& d = platform::UserDefaults::standardUserDefaults();
    const bool limited = d.boolForKey(kKeyNameDictLimitedMode);
    dictLimitButton_->setState(limited ? platform::kControlStateOn : platform::kControlStateOff);
    dictUnLimitButton_->setState(limited ? platform::kControlStateOff : platform::kControlStateOn);
    dictModeButton_->setState(d.boolForKey(kKeyNameShowDictWindow) ? platform::kControlStateOn
                                                                   : platform::kControlStateOff);
    recogModeButton_->setState(d.boolForKey(kKeyNameShowRecogWindow) ? platform::kControlStateOn
                                                                     : platform::kControlStateOff);
    latencySlider_->setDoubleValue(d.doubleForKey(kKeyNameLatencySlider));
    // The whole string must be "ja"; "ja-JP" or an empty result hides the checkbox. Its state was
    // set above regardless, so whoever reads it at closing still finds the stored value.
    recogModeButton_->setHidden(firstPreferredLocalization() != "ja");
}

// Only switches the other button off and leaves sender's state alone, so a call from code must
// turn sender on itself.
void PreferencePanelController::onSwitchLimitMode(platform::Button& sender) {
    // The two radio buttons are one choice.
    platform::Button& other = &sender == dictLimitButton_.get() ? *dictUnLimitButton_ : *dictLimitButton_;
    other.setState(platform::kControlStateOff);
}

void PreferencePanelController::reloadStarDictTableView() {
    starDictTableView_->reloadData();
}

void PreferencePanelController::reloadLingoesTableView() {
    lingoesTableView_->reloadData();
}

// Tables are told apart by address, and any table other than the StarDict one is answered from the
// Lingoes list.
long PreferencePanelController::numberOfRows(const platform::TableView& table) {
    const Models& models = &table == starDictTableView_.get() ? starDictDataSource_ : lingoesDataSource_;
    return static_cast<long>(models.size());
}

platform::Value PreferencePanelController::objectValue(const platform::TableView& table, const std::string&,
                                                       long row) {
    const Models& models = &table == starDictTableView_.get() ? starDictDataSource_ : lingoesDataSource_;
    // A model that is null or has no display name yields an empty value, but numberOfRows still
    // counts it. The rows below therefore keep matching their models, which deleteSelected depends
    // on.
    if (row < 0 || row >= static_cast<long>(models.size()) || !models[row] || !models[row]->displayName)
        return {};
    return platform::Value(*models[row]->displayName);
}

void PreferencePanelController::onImportStarDictAction() {
    if (delegate_) delegate_->preferencePanelControllerImportStarDict(*this);
}

void PreferencePanelController::onImportLingoesAction() {
    if (delegate_) delegate_->preferencePanelControllerImportLingoes(*this);
}

// Uses the table's selected row directly as an index into models, so both must have the same
// order. The list itself is not changed here.
void PreferencePanelController::deleteSelected(platform::TableView& table, const Models& models,
                                               bool starDict) {
    const long row = table.selectedRow();
    // Covers no selection (a negative row), a selection left over from a longer list, and a null
    // model; each ends without a message to the delegate.
    if (row < 0 || row >= static_cast<long>(models.size()) || !models[row]) return;
    // A copy: the delegate's delete may hand this window new lists.
    const dictionary::OptString id = models[row]->dictionaryID;
    if (!delegate_) return;
    if (starDict) {
        delegate_->preferencePanelControllerDeleteStarDict(*this, id);
    } else {
        delegate_->preferencePanelControllerDeleteLingoes(*this, id);
    }
}

void PreferencePanelController::onDeleteStarDictAction() {
    deleteSelected(*starDictTableView_, starDictDataSource_, true);
}

void PreferencePanelController::onDeleteLingoesAction() {
    deleteSelected(*lingoesTableView_, lingoesDataSource_, false);
}

// Picks a site by localisation, then a path by format. "zh-Hant-TW" leads to Chinese Wikipedia,
// "zh-Hans" to Baidu Baike, and "ja" or an empty string to English Wikipedia. Any format other
// than "StarDict" is taken as Lingoes.
std::string PreferencePanelController::encyclopediaURL(const std::string& format,
                                                       const std::string& localization) {
    const Encyclopedia* site = &kEnglishWikipedia;
    // The Traditional Chinese prefixes must be tested before plain "zh", which matches them too
    // and would send them to Baidu Baike.
    if (startsWith(localization, "zh-Hant") || startsWith(localization, "zh-TW") ||
        startsWith(localization, "zh-HK"))
        site = &kChineseWikipedia;
    else if (startsWith(localization, "zh"))
        site = &kBaiduBaike;
    std::string host = platform::UserDefaults::standardUserDefaults()
                           .stringForKey(site->hostKey)
                           .value_or(site->defaultHost);
    // The paths start with a slash, so slashes at the end of a stored host are trimmed to avoid
    // doubling them. The empty check stops the loop when the host was nothing but slashes.
    while (!host.empty() && host.back() == '/')
        host.pop_back();
    return percentEscaped(host + (format == "StarDict" ? site->starDictPath : site->lingoesPath));
}

// Prefers the opener given in the options, which lets a caller intercept the links, and falls back
// to the desktop services. With neither, the click does nothing.
void PreferencePanelController::openEncyclopedia(const std::string& format) {
    platform::UrlOpener* opener = options_.urlOpener;
    if (!opener) opener = platform::desktopServices().urlOpener.get();
    if (opener) opener->openURL(encyclopediaURL(format, firstPreferredLocalization()));
}

void PreferencePanelController::onWikiStarDictAction() {
    // The spelling must match the comparison in encyclopediaURL exactly; "stardict" would open the
    // Lingoes article.
    openEncyclopedia("StarDict");
}

void PreferencePanelController::onWikiLingoesAction() {
    openEncyclopedia("Lingoes");
}

}  // namespace tolvane
