// QZSignPanelDelegate: what the memo panel tells the application. Every message takes the panel.
#pragma once

#include <cstdint>

namespace tolvane {

class QZSignPanel;

class QZSignPanelDelegate {
  public:
    virtual ~QZSignPanelDelegate() = default;
    virtual void qzSignPanelEraseImage(QZSignPanel&) {}
    virtual void qzSignPanelSendSignImage(QZSignPanel&) {}
    virtual void qzSignPanelSendMemoForManagement(QZSignPanel&) {}
    virtual void qzSignPanelMiniaturize(QZSignPanel&) {}
    virtual void qzSignPanelDeminiaturize(QZSignPanel&) {}
    virtual void qzSignPanelSendToEmail(QZSignPanel&) {}
    virtual void qzSignPanelSendToCalendar(QZSignPanel&) {}
    virtual void qzSignPanelSendToApplication(QZSignPanel&) {}
    virtual void qzSignPanelTerminateApplication(QZSignPanel&) {}
    // 0: the panel closes for another reason; 1: the user asked for the recognition panel; 2: for the
    // dictionary window.
    virtual void qzSignPanelWillCloseState(QZSignPanel&, std::int64_t /*state*/) {}
};

}  // namespace tolvane
