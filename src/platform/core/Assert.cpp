/*
 * Sends failed engine checks to one replaceable handler, which by default logs the failure and
 * aborts.
 */
#include "platform/core/Assert.h"

#include <cstdlib>
#include <string>

#include "platform/core/Log.h"

namespace vt {
namespace {

void LogAndAbort(const char* condition, const char* reason, const char* file, int line) {
    Log::Error(std::string("engine check failed: ") + reason + " (" + condition + ", " + file +
               ":" + std::to_string(line) + ")");
    std::abort();
}

AssertHandler gHandler = LogAndAbort;

}  // namespace

AssertHandler SetAssertHandler(AssertHandler handler) {
    AssertHandler previous = gHandler;
    // Null becomes the default here, so AssertFailed can call gHandler without a check.
    gHandler = handler ? handler : LogAndAbort;
    return previous;
}

void AssertFailed(const char* condition, const char* reason, const char* file, int line) {
    gHandler(condition, reason, file, line);
}

}  // namespace vt
