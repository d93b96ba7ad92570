/*
 * Routes failed assertions to one process-wide handler, held in a function pointer that is never
 * null, so a failure can call it unchecked.
 */
#include "common/Assert.h"

#include <cstdio>
#include <cstdlib>

namespace common {

namespace {

void PrintAndAbort(const AssertionFailure& f) {
    std::fprintf(stderr, "%s:%d: assertion failed: %s (%s)\n", f.file, f.line, f.condition, f.message);
    std::fflush(stderr);
    std::abort();
}

AssertHandler g_handler = PrintAndAbort;

}  // namespace

AssertHandler SetAssertHandler(AssertHandler handler) {
    AssertHandler previous = g_handler;
    g_handler = handler ? handler : PrintAndAbort;
    // Callers can pass this back later to restore the earlier handler.
    return previous;
}

void AssertFailed(const char* file, int line, const char* condition, const char* message) {
    g_handler({file, line, condition, message});
}

}  // namespace common
