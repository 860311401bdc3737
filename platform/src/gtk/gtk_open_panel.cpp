// Open panels as GTK file choosers, attached to the window they are a sheet of. Like alerts, the chooser
// runs in a nested run of the main queue, so the program's jobs and timers go on while it is open.
#include "gtk_backend.h"
#include "platform/open_panel.h"

namespace platform {

namespace {

struct Choice {
    bool done = false;
    int response = GTK_RESPONSE_NONE;
};

}  // namespace

std::optional<std::vector<std::string>> GtkOpenPanelPresenter::present(const OpenPanel& panel, Window*) {
    GtkWidget* dialog =
        gtk_file_chooser_dialog_new(nullptr, frontGtkWindow(), GTK_FILE_CHOOSER_ACTION_OPEN, "_Cancel",
                                    GTK_RESPONSE_CANCEL, "_Open", GTK_RESPONSE_ACCEPT, nullptr);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    gtk_file_chooser_set_select_multiple(chooser, panel.allowsMultipleSelection());
    if (!panel.allowedFileTypes().empty()) {
        GtkFileFilter* filter = gtk_file_filter_new();
        std::string name;
        for (const std::string& type : panel.allowedFileTypes()) {
            gtk_file_filter_add_pattern(filter, ("*." + type).c_str());
            name += (name.empty() ? "*." : ", *.") + type;
        }
        gtk_file_filter_set_name(filter, name.c_str());
        gtk_file_chooser_add_filter(chooser, filter);
    }
    gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);
    gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);

    auto choice = std::make_shared<Choice>();
    g_signal_connect_data(
        dialog, "response", G_CALLBACK(+[](GtkDialog*, gint response, gpointer data) {
            auto* c = static_cast<std::shared_ptr<Choice>*>(data);
            (*c)->done = true;
            (*c)->response = response;
        }),
        new std::shared_ptr<Choice>(choice),
        [](gpointer data, GClosure*) { delete static_cast<std::shared_ptr<Choice>*>(data); },
        GConnectFlags(0));
    gtk_widget_show_all(dialog);
    gtk_window_present(GTK_WINDOW(dialog));
    MainLoop::main().runUntil([choice] { return choice->done; }, 1e9);

    std::optional<std::vector<std::string>> chosen;
    if (choice->response == GTK_RESPONSE_ACCEPT) {
        std::vector<std::string> paths;
        GSList* files = gtk_file_chooser_get_filenames(chooser);
        for (GSList* f = files; f; f = f->next) {
            paths.emplace_back(static_cast<char*>(f->data));
            g_free(f->data);
        }
        g_slist_free(files);
        // The filter guides the person; what is chosen is checked all the same.
        std::erase_if(paths, [&](const std::string& p) { return !panel.allowsFile(p); });
        if (!paths.empty()) chosen = std::move(paths);
    }
    gtk_widget_destroy(dialog);
    return chosen;
}

}  // namespace platform
