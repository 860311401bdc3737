// A small text window for desktop tests: another X client to type into. It shows one text entry under the
// title given as its argument, takes the keyboard focus, and writes "ready" once it is on the screen, then
// the entry's whole text as one line after every change (pastes included), on standard output.
#include <gtk/gtk.h>

#include <cstdio>

namespace {

void printText(GtkEditable* entry, gpointer) {
    gchar* text = gtk_editable_get_chars(entry, 0, -1);
    std::printf("text:%s\n", text);
    std::fflush(stdout);
    g_free(text);
}

gboolean announce(GtkWidget*, GdkEvent*, gpointer) {
    std::printf("ready\n");
    std::fflush(stdout);
    return FALSE;
}

}  // namespace

int main(int argc, char** argv) {
    if (!gtk_init_check(&argc, &argv)) {
        std::fprintf(stderr, "text_window: cannot open the display\n");
        return 1;
    }
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), argc > 1 ? argv[1] : "text window");
    gtk_window_set_default_size(GTK_WINDOW(window), 300, 40);
    gtk_window_move(GTK_WINDOW(window), 0, 0);
    GtkWidget* entry = gtk_entry_new();
    gtk_container_add(GTK_CONTAINER(window), entry);
    g_signal_connect(entry, "changed", G_CALLBACK(printText), nullptr);
    g_signal_connect(window, "map-event", G_CALLBACK(announce), nullptr);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    gtk_widget_show_all(window);
    gtk_window_present(GTK_WINDOW(window));
    gtk_main();
    return 0;
}
