// Compiled into every sanitizer-built program that links images and drawing (platform_graphics):
// fontconfig keeps its configuration for the life of the process (the font maps of Cairo and Pango hold
// it), which the leak checker would report at exit. So do the toolkit libraries of the desktop backend
// (type registrations, theme and input-method caches, the accessibility bridge) and the web engine
// (its script engine's process-wide tables). Weak, so a program may define its own list.
extern "C" __attribute__((weak)) const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n"
           "leak:libgtk-3.so\n"
           "leak:libgdk-3.so\n"
           "leak:libglib-2.0.so\n"
           "leak:libgobject-2.0.so\n"
           "leak:libgio-2.0.so\n"
           "leak:libatk-bridge-2.0.so\n"
           "leak:libayatana-appindicator3.so\n"
           "leak:libdbusmenu-glib.so\n"
           "leak:libdbusmenu-gtk3.so\n"
           "leak:libjavascriptcoregtk-4.1.so\n"
           "leak:libwebkit2gtk-4.1.so\n";
}
