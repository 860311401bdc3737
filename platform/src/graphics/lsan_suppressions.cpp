// Compiled into every sanitizer-built program that links images and drawing (platform_graphics):
// fontconfig keeps its configuration for the life of the process (the font maps of Cairo and Pango hold
// it), which the leak checker would report at exit. Weak, so a program may define its own list.
extern "C" __attribute__((weak)) const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
