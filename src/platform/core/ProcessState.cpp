/*
 * Keeps a list of reset functions and runs it after the clock and the statics.
 */
#include "platform/core/ProcessState.h"

#include <vector>

#include "platform/core/Statics.h"
#include "platform/core/Time.h"

namespace vt {
namespace {

std::vector<void (*)()>& Resets() {
    // Built on first use, so another file's static initialiser can already add to it.
    static std::vector<void (*)()> resets;
    return resets;
}

}  // namespace

bool AddProcessReset(void (*reset)()) {
    Resets().push_back(reset);
    return true;
}

void ResetProcessState() {
    Time::Reset();
    Statics::ResetAll();
    for (auto reset : Resets()) reset();
}

}  // namespace vt
