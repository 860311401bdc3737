// MemoInfoWindowController: the memo detail panel that opens over the main window on a double click. It shows
// the memo's first page, its texts, reminder and creation lines and a row of page and close buttons, in a
// window painted in the memo's colour with band-coloured strips along its top and bottom; its tool bar edits
// the texts (the text sheet), sets the reminder (the reminder sheet), picks a colour from a popover, posts
// "InfoWindowCategoryClicked", deletes after a confirmation, archives or restores, zooms and pins. The panel
// writes the user's choices into the memo and tells its delegate, the hub, which saves; it never saves.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "memoapp/small_views.h"
#include "memostore/memo.h"
#include "platform/box.h"
#include "platform/button.h"
#include "platform/date_picker.h"
#include "platform/image_view.h"
#include "platform/popover.h"
#include "platform/text_field.h"
#include "platform/value.h"
#include "platform/window.h"

namespace memoapp {

inline constexpr const char* kInfoWindowCategoryClicked = "InfoWindowCategoryClicked";

// The user-defaults keys of the two map hosts, and the hosts used when they hold nothing.
inline constexpr const char* kBaiduMapHostKey = "MapService.baiduHost";
inline constexpr const char* kGoogleMapHostKey = "MapService.googleHost";
inline constexpr const char* kDefaultBaiduMapHost = "api.map.baidu.com";
inline constexpr const char* kDefaultGoogleMapHost = "maps.google.com";

class MemoInfoWindowController;

class MemoInfoWindowControllerDelegate {
  public:
    virtual ~MemoInfoWindowControllerDelegate() = default;
    virtual void memoInfoWindowControllerClosed(MemoInfoWindowController& c, const memostore::MemoPtr& m) = 0;
    virtual void memoInfoWindowControllerUpdate(MemoInfoWindowController& c, const memostore::MemoPtr& m) = 0;
    virtual void memoInfoWindowControllerDelete(MemoInfoWindowController& c, const memostore::MemoPtr& m) = 0;
    virtual void memoInfoWindowControllerZoomIn(MemoInfoWindowController& c, const memostore::MemoPtr& m) = 0;
    virtual void memoInfoWindowControllerDesktop(MemoInfoWindowController& c,
                                                 const memostore::MemoPtr& m) = 0;
    virtual void memoInfoWindowControllerArchive(MemoInfoWindowController& c,
                                                 const memostore::MemoPtr& m) = 0;
    virtual void memoInfoWindowControllerUnArchive(MemoInfoWindowController& c,
                                                   const memostore::MemoPtr& m) = 0;
};

// The map search page for a location: the Baidu geocoder for a Chinese mainland locale identifier (as the
// text sheet tests it), else the Google Maps search; the location is escaped as one query value.
std::string mapAddressForLocation(const std::string& location, const std::string& localeIdentifier,
                                  const std::string& baiduHost, const std::string& googleHost);
// The locale's identifier as the environment names it ("zh_TW.UTF-8" is "zh_TW").
std::string currentLocaleIdentifier();

class MemoInfoWindowController : public platform::Object,
                                 public std::enable_shared_from_this<MemoInfoWindowController> {
  public:
    static constexpr double kWidth = 300;
    static constexpr double kTitleBarHeight = 40;
    static constexpr std::size_t kTitleLimit = 100;  // UTF-16 units
    static constexpr std::size_t kLocationLimit = 100;
    static constexpr std::size_t kSummaryLimit = 400;

    // init: the "MemoInfoWindow" layout, the labels, bottom row, popovers, sheets' texts and tool tips.
    static std::shared_ptr<MemoInfoWindowController> make();
    ~MemoInfoWindowController() override;
    std::string description() const override { return "MemoInfoWindowController"; }

    platform::Window& window() const { return *window_; }
    const platform::WindowPtr& windowPtr() const { return window_; }
    void setDelegate(const std::shared_ptr<MemoInfoWindowControllerDelegate>& d) { mDelegate_ = d; }
    void setMemo(const memostore::MemoPtr& memo);
    void windowDefaultIsResetFrame(bool reset);
    void setDesktopBtnImage();
    void displayPanelWithMemo(const memostore::MemoPtr& memo);

    // Actions of the panel.
    void closeButtonAction();
    void previousButtonAction() { memoMultiPagepreviousPage(); }
    void nextButtonAction() { memoMultiPageNextPage(); }
    void memoToolBarColorButtonClicked();
    void memoToolBarMoreButtonClicked();
    void memoToolBarMemoCategoryClicked();
    void memoToolBarDeleteButtonClicked();
    void memoToolBarArchiveClicked();
    void memoToolBarUnArchiveClicked();
    void memoToolBarZoomInClicked();
    void memoToolBarDesktopMemoClicked();
    void colorChangeButtonClicked(platform::Control& sender);
    void memoMultiPageNextPage();
    void memoMultiPagepreviousPage();

    // The text sheet.
    void memoToolBarAddTextButtonClicked();
    void controlTextDidChange(platform::TextField& field);
    void textDidChange(platform::TextView& view);
    void textPanelLocationButtonClocked();
    void textPanelDoneButtonClicked();
    void textPanelCancelButtonClicked();
    void resetTextPanel();
    // The reminder sheet.
    void memoToolBarClockButtonClicked();
    void alarmPanelCheckButtonClicked();
    void alarmPanelDoneButtonClicked();
    void alarmPanelCancelButtonClicked();
    void setAlarmPanelEnable(bool enable);

    bool checkInformationIsEmplty() const;
    void setArchiveBtnState(long state);
    platform::ImagePtr getWindowBGImage() const;

    memostore::MemoPtr currentMemo() const { return currentMemo_; }
    long colorIndex() const { return colorIndex_; }
    long memoStrokeIndex() const { return memoStrokeIndex_; }
    bool alarmPreviousState() const { return alarmPreviousState_; }
    const std::string& pageBadge() const { return pageBadge_; }

    // Outlets, for the hub and for tests that press them.
    platform::View& memoTitleBarView() const { return *memoTitleBarView_; }
    platform::View& baseToolView() const { return *baseToolView_; }
    platform::View& archiveToolView() const { return *archiveToolView_; }
    platform::Box& toolContainer() const { return *toolContainer_; }
    platform::ImageView& strokeImageView() const { return *strokeImageView_; }
    platform::Box& horLine() const { return *horLine_; }
    platform::Box& textHorLine() const { return *textHorLine_; }
    platform::Button& informationBtn() const { return *informationBtn_; }
    platform::Button& alertBtn() const { return *alertBtn_; }
    platform::Button& memoColorBtn() const { return *memoColorBtn_; }
    platform::Button& moreBtn() const { return *moreBtn_; }
    platform::Button& categoryBtn() const { return *categoryBtn_; }
    platform::Button& deleteBtn() const { return *deleteBtn_; }
    platform::Button& archivedeleteBtn() const { return *archivedeleteBtn_; }
    platform::Button& archiveBtn() const { return *archiveBtn_; }
    platform::Button& unArchiveBtn() const { return *unArchiveBtn_; }
    platform::Button& zoomInBtn() const { return *zoomInBtn_; }
    platform::Button& desktopBtn() const { return *desktopBtn_; }
    platform::Button& blueColorBtn() const { return *colorBtns_[0]; }
    platform::Button& greenColorBtn() const { return *colorBtns_[1]; }
    platform::Button& orangeColorBtn() const { return *colorBtns_[2]; }
    platform::Button& pinkColorBtn() const { return *colorBtns_[3]; }
    platform::Button& purpleColorBtn() const { return *colorBtns_[4]; }
    platform::Popover& colorPopover() const { return *colorPopover_; }
    platform::Popover& toolPopover() const { return *toolPopover_; }
    platform::TextField& memoTitle() const { return *memoTitle_; }
    platform::TextField& memoLocation() const { return *memoLocation_; }
    platform::TextField& memoSummary() const { return *memoSummary_; }
    platform::TextField& memoNotify() const { return *memoNotify_; }
    platform::TextField& memoCreateTime() const { return *memoCreateTime_; }
    platform::ImageView& mulitPageView() const { return *mulitPageView_; }
    platform::Button& closeButton() const { return *closeButton_; }
    platform::Button& previousButton() const { return *previousButton_; }
    platform::Button& nextButton() const { return *nextButton_; }

    platform::Window& textPanel() const { return *textPanel_; }
    platform::TextField& textPanelTitleField() const { return *textPanelTitleField_; }
    platform::TextField& textPanelLocationField() const { return *textPanelLocationField_; }
    platform::TextView& textPanelSummaryTextView() const { return *textPanelSummaryTextView_; }
    platform::Button& infoDoneBtn() const { return *infoDoneBtn_; }
    platform::Button& infoCancelBtn() const { return *infoCancelBtn_; }
    platform::Button& infoLocBtn() const { return *infoLocBtn_; }
    platform::Window& alarmSettingPanel() const { return *alarmSettingPanel_; }
    platform::Button& alarmButton() const { return *alarmButton_; }
    platform::DatePicker& pickerDate() const { return *pickerDate_; }
    platform::Button& alarmDoneBtn() const { return *alarmDoneBtn_; }
    platform::Button& alarmCancelBtn() const { return *alarmCancelBtn_; }

  private:
    MemoInfoWindowController();
    void connectActions();
    void loadWindow();
    void loadTextPanel();
    void loadAlarmPanel();
    void setButtonsTip();
    void setSheetTexts();
    void windowAddSubViews();
    void setButtonImageWithState(platform::Button& button);
    void setButton(platform::Button& button, const std::string& image, const std::string& alternate);
    void setBadge(const std::string& name);
    void setAlarmButtonImage();
    void setTextButtonImage();
    void updateTextPanelDoneButton();
    platform::Color mappingColorWithColor(const platform::Color& colour) const;
    std::shared_ptr<MemoInfoWindowControllerDelegate> delegate() const { return mDelegate_.lock(); }

    bool alarmPreviousState_ = false;
    platform::WindowPtr window_, textPanel_, alarmSettingPanel_;
    std::shared_ptr<FlippedView> memoTitleBarView_, baseToolView_, archiveToolView_, toolPopupView_,
        colorPopupView_;
    std::shared_ptr<platform::Box> toolContainer_, horLine_, textHorLine_;
    std::shared_ptr<platform::ImageView> strokeImageView_, mulitPageView_;
    std::shared_ptr<platform::TextField> textPanelTitleField_, textPanelLocationField_;
    std::shared_ptr<platform::TextView> textPanelSummaryTextView_;
    std::shared_ptr<platform::DatePicker> pickerDate_;
    std::shared_ptr<platform::Button> alarmButton_, informationBtn_, alertBtn_, memoColorBtn_, moreBtn_,
        categoryBtn_, deleteBtn_, archivedeleteBtn_, archiveBtn_, unArchiveBtn_, zoomInBtn_, desktopBtn_;
    std::shared_ptr<platform::TextField> infoTitleLabel_, inforLocationLabel_, infoDescriptionLabel_,
        alertTimeLabel_;
    std::shared_ptr<platform::Button> infoCancelBtn_, infoDoneBtn_, infoLocBtn_, alarmDoneBtn_,
        alarmCancelBtn_;
    std::shared_ptr<platform::Button> colorBtns_[5];
    long colorIndex_ = 0;
    std::map<std::string, std::string> colorDictionary_;
    std::shared_ptr<platform::TextField> memoTitle_, memoSummary_, memoLocation_, memoNotify_,
        memoCreateTime_;
    std::shared_ptr<platform::Button> closeButton_, previousButton_, nextButton_;
    long memoStrokeIndex_ = 0;
    memostore::MemoPtr currentMemo_;
    std::unique_ptr<platform::Popover> colorPopover_, toolPopover_;
    std::weak_ptr<MemoInfoWindowControllerDelegate> mDelegate_;
    std::string pageBadge_;
};

}  // namespace memoapp
