#pragma once
// The engine's checks of its own invariants: a re-entrant step, a destroyed object used
// through its handle, a registration without its pair. On in debug, test, sanitizer and fuzz
// builds (VANTOOLA_ASSERTS), compiled out in the others. Outside data never reaches them: a
// bad file or store value keeps its warn-and-go-on rule.

namespace vt {

// Called with the failed condition, a short reason and where it failed. The default writes
// one error line to the log and aborts.
using AssertHandler = void (*)(const char* condition, const char* reason, const char* file,
                               int line);
// Puts `handler` in place (nullptr: the default) and returns the one it replaces.
AssertHandler SetAssertHandler(AssertHandler handler);
void AssertFailed(const char* condition, const char* reason, const char* file, int line);

}  // namespace vt

#if VANTOOLA_ASSERTS
#define VT_ASSERT(condition, reason) \
    ((condition) ? void(0) : ::vt::AssertFailed(#condition, reason, __FILE__, __LINE__))
#else
// Not evaluated, but still compiled, so that a check cannot rot in the builds without it.
#define VT_ASSERT(condition, reason) void(sizeof(!(condition)))
#endif
