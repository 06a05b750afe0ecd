// Linked into the test programs of the sanitizer build only: libraries loaded at run time stay
// loaded. SDL loads libudev (and its drivers' libraries) when it starts and unloads them when it
// quits, and LeakSanitizer, run at exit, then reports what those libraries still hold through
// their own globals as leaked: it can no longer see the globals. A program's own dlclose comes
// before the C library's for every library it loads, so this one makes the unloading a no-op.
extern "C" int dlclose(void*) {
    return 0;
}
