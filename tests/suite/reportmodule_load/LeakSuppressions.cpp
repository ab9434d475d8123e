// Fontconfig keeps its configuration and font caches for the life of the process (freeing
// them needs FcFini, which nothing may call while Pango can still use them), so the leak
// checker of the sanitizer build is told to leave them alone.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
