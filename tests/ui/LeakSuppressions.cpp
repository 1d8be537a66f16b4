// Qt loads the process's font configuration once and keeps parts of it to the end; fontconfig's
// own finalisation would take it from under the toolkit, so it stays, and is not ours to report.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
