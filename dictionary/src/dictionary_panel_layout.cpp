// The dictionary window's layout: the window's size and the controls' frames come from the resource
// "DictionaryPanel.json"; a control the file does not place (or a file that cannot be read) keeps its
// built-in frame, so the window is whole either way.
#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>

#include "dictionary/dictionary_panel_controller.h"
#include "platform/bundle.h"

namespace dictionary {

namespace {

using Frames = std::map<std::string, platform::Rect>;

// Frames from the top-left corner, as the file writes them.
const Frames& builtInFrames() {
    static const Frames frames = {
        {"sourceTypeButton", {16, 22, 176, 28}}, {"sourceLangButton", {204, 22, 200, 28}},
        {"exchangeButton", {414, 16, 40, 40}},   {"destLangButton", {464, 22, 200, 28}},
        {"limitedButton", {700, 14, 44, 44}},    {"searchField", {16, 74, 420, 30}},
        {"ttsButton", {446, 68, 40, 40}},        {"googleButton", {540, 68, 40, 40}},
        {"wikiButton", {588, 68, 40, 40}},       {"youtubeButton", {636, 68, 40, 40}},
        {"switchModeButton", {700, 66, 44, 44}}, {"webView", {16, 122, 728, 422}},
    };
    return frames;
}

bool readRect(const nlohmann::json& value, std::size_t count, double* out) {
    if (!value.is_array() || value.size() != count) return false;
    for (std::size_t i = 0; i < count; ++i) {
        if (!value[i].is_number()) return false;
        out[i] = value[i].get<double>();
        if (out[i] < 0 || out[i] > 10000) return false;
    }
    return true;
}

void readLayout(platform::Size& size, Frames& frames) {
    std::string path = platform::resourceDirectory() + "/DictionaryPanel.json";
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "DictionaryPanel: no layout at %s\n", path.c_str());
        return;
    }
    nlohmann::json layout = nlohmann::json::parse(in, nullptr, false);
    if (layout.is_discarded() || !layout.is_object()) {
        std::fprintf(stderr, "DictionaryPanel: %s is not a layout\n", path.c_str());
        return;
    }
    double s[2];
    if (layout.contains("window") && readRect(layout["window"], 2, s) && s[0] > 0 && s[1] > 0)
        size = {s[0], s[1]};
    if (!layout.contains("views") || !layout["views"].is_object()) return;
    for (auto& [name, value] : layout["views"].items()) {
        double r[4];
        if (frames.count(name) && readRect(value, 4, r)) frames[name] = {r[0], r[1], r[2], r[3]};
    }
}

}  // namespace

void DictionaryPanelController::loadLayout() {
    platform::Size size{760, 560};
    Frames frames = builtInFrames();
    readLayout(size, frames);
    // The content view has its origin at the lower left; the file's frames are from the top.
    auto frame = [&](const char* name) {
        platform::Rect r = frames.at(name);
        return platform::Rect{r.minX(), size.height - r.minY() - r.height(), r.width(), r.height()};
    };
    window_ = platform::Window::make({0, 0, size.width, size.height});
    window_->center();
    platform::View& content = window_->contentView();
    auto button = [&](const char* name, std::function<void()> action) {
        auto b = std::make_shared<platform::Button>(frame(name));
        b->setIdentifier(name);
        b->setBordered(false);
        b->setImagePosition(platform::ImagePosition::ImageOnly);
        b->setAction([action = std::move(action)](platform::Control&) { action(); });
        content.addSubview(b);
        return b;
    };
    auto popUp = [&](const char* name, bool pullsDown) {
        auto b = std::make_shared<platform::PopUpButton>(frame(name), pullsDown);
        b->setIdentifier(name);
        content.addSubview(b);
        return b;
    };
    sourceTypeButton_ = popUp("sourceTypeButton", true);
    sourceLangButton_ = popUp("sourceLangButton", false);
    sourceLangButton_->setAction([this](platform::Control&) { onSwitchSourceLang(*sourceLangButton_); });
    destLangButton_ = popUp("destLangButton", false);
    destLangButton_->setAction([this](platform::Control&) { onSwitchDestLang(*destLangButton_); });
    exchangeButton_ = button("exchangeButton", [this] { onClickSwitchLanguage(); });
    ttsButton_ = button("ttsButton", [this] { onClickTTS(); });
    googleButton_ = button("googleButton", [this] { onClickGoogleURL(); });
    wikiButton_ = button("wikiButton", [this] { onClickWikiURL(); });
    youtubeButton_ = button("youtubeButton", [this] { onClickYoutubeURL(); });
    limitedButton_ = button("limitedButton", [this] { onSwitchLimitMode(); });
    limitedButton_->setButtonType(platform::ButtonType::PushOnPushOff);
    switchModeButton_ = button("switchModeButton", [this] { onSwitchWindowMode(); });

    searchField_ = std::make_shared<platform::TextField>(frame("searchField"));
    searchField_->setIdentifier("searchField");
    searchField_->setFont({"Sans", 16, false});
    searchField_->setAction([this](platform::Control&) { onSearchWordAction(); });
    content.addSubview(searchField_);

    webView_ = std::make_shared<platform::WebView>(frame("webView"));
    webView_->setIdentifier("webView");
    content.addSubview(webView_);

    switchModeMenu_ = platform::Menu::make();
    recogModeItem_ =
        platform::MenuItem::make("Handwriting", [this](platform::MenuItem&) { onClickReocgMode(); });
    signModeItem_ =
        platform::MenuItem::make("Make a memo", [this](platform::MenuItem&) { onClickSignMode(); });
    switchModeMenu_->addItem(recogModeItem_);
    switchModeMenu_->addItem(signModeItem_);
}

}  // namespace dictionary
