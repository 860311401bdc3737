// Alerts as modal GTK dialogs. The dialog runs in a nested run of the main queue, as a modal window of the
// model does, so the program's jobs and timers go on while it waits for the answer.
#include "gtk_backend.h"

namespace platform {

namespace {

GtkMessageType messageType(AlertStyle style) {
    switch (style) {
        case AlertStyle::Informational:
            return GTK_MESSAGE_INFO;
        case AlertStyle::Critical:
            return GTK_MESSAGE_ERROR;
        case AlertStyle::Warning:
            break;
    }
    return GTK_MESSAGE_WARNING;
}

struct Answer {
    bool done = false;
    int response = GTK_RESPONSE_NONE;
};

}  // namespace

std::size_t GtkAlertPresenter::present(const Alert& alert) {
    const auto& buttons = alert.buttons();
    GtkWidget* dialog =
        gtk_message_dialog_new(frontGtkWindow(), GTK_DIALOG_MODAL, messageType(alert.alertStyle()),
                               GTK_BUTTONS_NONE, "%s", alert.messageText().c_str());
    if (!alert.informativeText().empty())
        gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s",
                                                 alert.informativeText().c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), alert.messageText().c_str());
    gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);
    // The first button is the default one and stands at the end of the row, where a desktop puts it.
    for (std::size_t i = buttons.size(); i-- > 0;)
        gtk_dialog_add_button(GTK_DIALOG(dialog), buttons[i].c_str(), static_cast<int>(i));
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), 0);

    auto answer = std::make_shared<Answer>();
    g_signal_connect_data(
        dialog, "response", G_CALLBACK(+[](GtkDialog*, gint response, gpointer data) {
            auto* a = static_cast<std::shared_ptr<Answer>*>(data);
            (*a)->done = true;
            (*a)->response = response;
        }),
        new std::shared_ptr<Answer>(answer),
        [](gpointer data, GClosure*) { delete static_cast<std::shared_ptr<Answer>*>(data); },
        GConnectFlags(0));
    gtk_widget_show_all(dialog);
    gtk_window_present(GTK_WINDOW(dialog));
    // Until answered, or until the program ends (the main queue is stopped under the dialog).
    MainLoop::main().runUntil([answer] { return answer->done; }, 1e9);
    gtk_widget_destroy(dialog);
    // Closed without a button (Escape, the close box): the default button, as a headless run answers.
    if (answer->response < 0 || static_cast<std::size_t>(answer->response) >= buttons.size()) return 0;
    return static_cast<std::size_t>(answer->response);
}

}  // namespace platform
