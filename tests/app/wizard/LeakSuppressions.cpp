// Qt loads the font configuration once per process and keeps parts of it to the end, and at a real
// display its session bus connection keeps a buffer: neither is ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\nleak:libdbus-1.so\n"; }
