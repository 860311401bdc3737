// The updater: configuration, its folder and its window.
#include "qzupdate/qz_update_proc.h"

#include <filesystem>

#include "platform/button.h"
#include "platform/localization.h"
#include "platform/text_field.h"

namespace tolvane {

QZUpdateProc& QZUpdateProc::getSharedQZUpdateProc() {
    static QZUpdateProc* proc = new QZUpdateProc();
    return *proc;
}

void QZUpdateProc::setProductID(const std::string& productID, const std::string& productVersion,
                                const std::string& productSaveDirectory) {
    std::error_code ec;
    if (!productSaveDirectory.empty()) std::filesystem::create_directories(productSaveDirectory, ec);
    std::lock_guard<std::mutex> lock(mu_);
    productID_ = productID;
    productVersion_ = productVersion;
    saveDirectory_ = productSaveDirectory;
}

void QZUpdateProc::updateWithDelegate(QZUpdateProcDelegate* delegate) {
    std::lock_guard<std::mutex> lock(mu_);
    delegate_ = delegate;
    checking_ = delegate != nullptr;
}

void QZUpdateProc::forgetDelegate(QZUpdateProcDelegate* delegate) {
    std::lock_guard<std::mutex> lock(mu_);
    if (delegate_ != delegate) return;
    delegate_ = nullptr;
    checking_ = false;
}

void QZUpdateProc::showDefaultUpdateWindowWithProductName(const std::string& productName) {
    window_ = platform::Window::make({0, 0, 360, 140});
    window_->center();
    window_->setTitle(productName);
    window_->contentView().addSubview(
        platform::TextField::label({20, 80, 320, 40}, platform::localizedString("There is no update.")));
    auto close = std::make_shared<platform::Button>(platform::Rect{240, 16, 100, 28},
                                                    platform::localizedString("Close"));
    close->setAction([this](platform::Control&) {
        window_->close();
        QZUpdateProcDelegate* d;
        {
            std::lock_guard<std::mutex> lock(mu_);
            d = delegate_;
        }
        if (d) d->windowClosedCancelAction();
    });
    window_->contentView().addSubview(close);
    window_->makeKeyAndOrderFront();
}

std::string QZUpdateProc::productID() const {
    std::lock_guard<std::mutex> lock(mu_);
    return productID_;
}

std::string QZUpdateProc::productVersion() const {
    std::lock_guard<std::mutex> lock(mu_);
    return productVersion_;
}

std::string QZUpdateProc::productSaveDirectory() const {
    std::lock_guard<std::mutex> lock(mu_);
    return saveDirectory_;
}

bool QZUpdateProc::isChecking() const {
    std::lock_guard<std::mutex> lock(mu_);
    return checking_;
}

}  // namespace tolvane
