// Qt loads the font configuration once per process and keeps parts of it to the end: not ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
