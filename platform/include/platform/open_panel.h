// OpenPanel: the panel in which the person chooses a file to open. Running it asks the process's open-panel
// presenter, which shows it (a file chooser on a desktop) and answers the chosen paths, or nothing when the
// panel was cancelled. Without a presenter every panel is cancelled, so a headless run opens nothing unless
// it was told what to answer.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class Window;

inline constexpr long kFileHandlingPanelCancelButton = 0;
inline constexpr long kFileHandlingPanelOKButton = 1;

class OpenPanel {
  public:
    static std::shared_ptr<OpenPanel> openPanel() { return std::make_shared<OpenPanel>(); }

    // File name extensions the panel lets the person choose (compared exactly); empty: any file.
    const std::vector<std::string>& allowedFileTypes() const { return types_; }
    void setAllowedFileTypes(std::vector<std::string> types) { types_ = std::move(types); }
    bool allowsMultipleSelection() const { return multiple_; }
    void setAllowsMultipleSelection(bool flag) { multiple_ = flag; }
    // Whether `path`'s extension is one of the allowed types.
    bool allowsFile(const std::string& path) const;

    // Shows the panel attached to `window` (null: on its own) and calls `handler` with the response once
    // the person answered; the chosen paths are in URLs() then.
    void beginSheetModalForWindow(Window* window, const std::function<void(long response)>& handler);
    long runModal() { return run(nullptr); }
    const std::vector<std::string>& URLs() const { return urls_; }

  private:
    long run(Window* parent);
    std::vector<std::string> types_;
    bool multiple_ = false;
    std::vector<std::string> urls_;
};

class OpenPanelPresenter {
  public:
    virtual ~OpenPanelPresenter() = default;
    // The chosen paths, or nothing when the panel was cancelled.
    virtual std::optional<std::vector<std::string>> present(const OpenPanel& panel, Window* parent) = 0;
};

void setOpenPanelPresenter(std::shared_ptr<OpenPanelPresenter> presenter);
std::shared_ptr<OpenPanelPresenter> openPanelPresenter();

// Answers panels without a desktop: each panel takes the next of the given paths, and the last one stays in
// force for later panels; with no paths every panel is cancelled. A path the panel does not allow (its
// type, or a file that is not there) cancels that panel, with a line on `print` saying why.
class ScriptedOpenPanelPresenter : public OpenPanelPresenter {
  public:
    using Printer = std::function<void(const std::string&)>;
    explicit ScriptedOpenPanelPresenter(std::vector<std::string> paths = {}, Printer print = {});
    std::optional<std::vector<std::string>> present(const OpenPanel& panel, Window* parent) override;
    // How many panels were shown.
    int shownCount() const { return shown_; }

  private:
    std::vector<std::string> paths_;
    std::size_t next_ = 0;
    int shown_ = 0;
    Printer print_;
};

}  // namespace platform
