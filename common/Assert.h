#pragma once
// KINETIC_ASSERT(condition, "what must hold"): in builds without NDEBUG (the dev and
// asan presets, which the tests use) a false condition goes to the assertion handler with
// its file and line. The default handler prints
//   FILE:LINE: assertion failed: CONDITION (MESSAGE)
// to standard error and aborts. With NDEBUG the condition is not evaluated.

namespace common {

struct AssertionFailure {
    const char* file;
    int line;
    const char* condition;
    const char* message;
};

using AssertHandler = void (*)(const AssertionFailure&);

// Installs `handler` (null: the default one) and returns the previous one. A handler
// that returns lets the program go on past the assertion (tests of the assertion itself).
AssertHandler SetAssertHandler(AssertHandler handler);

// Called by KINETIC_ASSERT.
void AssertFailed(const char* file, int line, const char* condition, const char* message);

}  // namespace common

#ifdef NDEBUG
#define KINETIC_ASSERT(condition, message) static_cast<void>(sizeof(!(condition)))
#else
#define KINETIC_ASSERT(condition, message) \
    ((condition) ? static_cast<void>(0) : ::common::AssertFailed(__FILE__, __LINE__, #condition, message))
#endif
