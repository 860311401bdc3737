// PreferencePanelController: the Settings window, opened from the status menu. Its first tab holds the
// window modes and the dictionary window's recognition delay; the other two list the imported StarDict and
// Lingoes dictionaries with buttons to import, delete and read about each format. The window writes nothing
// while it is open: the main window controller (its delegate) takes the controls' values when it closes,
// and runs imports and deletes through the dictionary window.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "dictionary/dictionary_engine_protocols.h"
#include "dictionary/imported_dictionary_model.h"
#include "platform/button.h"
#include "platform/slider.h"
#include "platform/tab_view.h"
#include "platform/table_view.h"
#include "platform/text_field.h"
#include "platform/url_opener.h"
#include "platform/window.h"

namespace tolvane {

class PreferencePanelController;

// What the Settings window asks of its owner. Every message has an empty default.
class PreferencePanelControllerDelegate {
  public:
    virtual ~PreferencePanelControllerDelegate() = default;
    virtual void preferencePanelWillClose(PreferencePanelController&) {}
    virtual void preferencePanelControllerImportLingoes(PreferencePanelController&) {}
    virtual void preferencePanelControllerDeleteLingoes(PreferencePanelController&,
                                                        const dictionary::OptString& dictionaryID) {
        (void)dictionaryID;
    }
    virtual void preferencePanelControllerImportStarDict(PreferencePanelController&) {}
    virtual void preferencePanelControllerDeleteStarDict(PreferencePanelController&,
                                                         const dictionary::OptString& dictionaryID) {
        (void)dictionaryID;
    }
};

struct PreferencePanelOptions {
    // Where the encyclopedia links are opened; null: the desktop services' opener.
    platform::UrlOpener* urlOpener = nullptr;
};

class PreferencePanelController : public platform::TableViewDataSource {
  public:
    using Models = std::vector<dictionary::BaseSpecialDictionaryModelPtr>;

    // The least and greatest recognition delay the slider offers, in seconds.
    static constexpr double kLatencyMin = 0.1;
    static constexpr double kLatencyMax = 2.0;

    explicit PreferencePanelController(PreferencePanelOptions options = {});
    ~PreferencePanelController() override;
    PreferencePanelController(const PreferencePanelController&) = delete;
    PreferencePanelController& operator=(const PreferencePanelController&) = delete;

    void setDelegate(PreferencePanelControllerDelegate* delegate) { delegate_ = delegate; }
    platform::Window& window() const { return *window_; }

    // Puts the stored settings into the controls.
    void awakeFromNib();
    void setMainTabViewItemsLabel();

    const Models& starDictDataSource() const { return starDictDataSource_; }
    void setStarDictDataSource(Models models) { starDictDataSource_ = std::move(models); }
    const Models& lingoesDataSource() const { return lingoesDataSource_; }
    void setLingoesDataSource(Models models) { lingoesDataSource_ = std::move(models); }
    void reloadStarDictTableView();
    void reloadLingoesTableView();

    // The controls' actions. Mode and speed changes do nothing here: they are read when the window closes.
    void onSwitchLimitMode(platform::Button& sender);
    void onSwitchWindowModeDisplay() {}
    void onLatencySliderValueChange() {}
    void onImportStarDictAction();
    void onImportLingoesAction();
    void onDeleteStarDictAction();
    void onDeleteLingoesAction();
    void onWikiStarDictAction();
    void onWikiLingoesAction();

    // The address of the encyclopedia article on a format ("StarDict" or "Lingoes") for a localisation.
    static std::string encyclopediaURL(const std::string& format, const std::string& localization);

    // TableViewDataSource: every column of row r shows the display name of model r.
    long numberOfRows(const platform::TableView& table) override;
    platform::Value objectValue(const platform::TableView& table, const std::string& column,
                                long row) override;

    platform::Button& dictLimitButton() const { return *dictLimitButton_; }
    platform::Button& dictUnLimitButton() const { return *dictUnLimitButton_; }
    platform::Button& dictModeButton() const { return *dictModeButton_; }
    platform::Button& recogModeButton() const { return *recogModeButton_; }
    platform::Slider& latencySlider() const { return *latencySlider_; }
    platform::TabView& mainTabView() const { return *mainTabView_; }
    platform::TableView& starDictTableView() const { return *starDictTableView_; }
    platform::TableView& lingoesTableView() const { return *lingoesTableView_; }
    platform::Button& importStarDictButton() const { return *importStarDictButton_; }
    platform::Button& deleteStarDictButton() const { return *deleteStarDictButton_; }
    platform::Button& wikiStarDictButton() const { return *wikiStarDictButton_; }
    platform::Button& importLingoesButton() const { return *importLingoesButton_; }
    platform::Button& deleteLingoesButton() const { return *deleteLingoesButton_; }
    platform::Button& wikiLingoesButton() const { return *wikiLingoesButton_; }

  private:
    void loadLayout();
    void openEncyclopedia(const std::string& format);
    void deleteSelected(platform::TableView& table, const Models& models, bool starDict);

    PreferencePanelOptions options_;
    std::shared_ptr<platform::Button> dictLimitButton_, dictUnLimitButton_, dictModeButton_, recogModeButton_;
    std::shared_ptr<platform::Slider> latencySlider_;
    PreferencePanelControllerDelegate* delegate_ = nullptr;
    Models starDictDataSource_;
    Models lingoesDataSource_;

    platform::WindowPtr window_;
    std::shared_ptr<platform::TabView> mainTabView_;
    std::shared_ptr<platform::TextField> dictLimitLabel_, speedLabel_, fastLable_, slowLabel_;
    std::shared_ptr<platform::TableView> starDictTableView_, lingoesTableView_;
    std::shared_ptr<platform::Button> importStarDictButton_, deleteStarDictButton_, wikiStarDictButton_,
        importLingoesButton_, deleteLingoesButton_, wikiLingoesButton_;
};

}  // namespace tolvane
