// QZUpdateProc: the automatic updater, as the least that the application calls of it. It keeps its
// configuration and save folder (created when missing) and never finds an update, so it calls its delegate
// only when its window is closed. Its switch lives in the user defaults under kQZAutoUpdateOnOffKey: absent
// or YES means on.
#pragma once

#include <mutex>
#include <string>

#include "platform/window.h"

namespace tolvane {

inline constexpr const char* kQZAutoUpdateOnOffKey = "QZAutoUpdateOnOffKey";

class QZUpdateProcDelegate {
  public:
    virtual ~QZUpdateProcDelegate() = default;
    virtual void UpdateFileReady(const std::string& file) = 0;
    virtual void windowClosedCancelAction() = 0;
    virtual void windowClosedUpdateAction() = 0;
};

class QZUpdateProc {
  public:
    static QZUpdateProc& getSharedQZUpdateProc();

    // Any thread. Creates the save folder with its parents.
    void setProductID(const std::string& productID, const std::string& productVersion,
                      const std::string& productSaveDirectory);
    // Starts the update check; there is never an update to offer. Null stops the calls to a delegate.
    void updateWithDelegate(QZUpdateProcDelegate* delegate);
    // Stops the calls to `delegate` when it is the one in force (its owner is going away).
    void forgetDelegate(QZUpdateProcDelegate* delegate);
    // Main thread: the updater's own window.
    void showDefaultUpdateWindowWithProductName(const std::string& productName);

    std::string productID() const;
    std::string productVersion() const;
    std::string productSaveDirectory() const;
    bool isChecking() const;
    platform::Window* updateWindow() const { return window_.get(); }

  private:
    QZUpdateProc() = default;
    mutable std::mutex mu_;
    std::string productID_, productVersion_, saveDirectory_;
    QZUpdateProcDelegate* delegate_ = nullptr;
    bool checking_ = false;
    platform::WindowPtr window_;
};

}  // namespace tolvane
