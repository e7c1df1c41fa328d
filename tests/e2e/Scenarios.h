#pragma once
// Scripted runs shared by several tests. The times were found by replaying with seed 7; if
// the herd, the level or the rider's physics change, find them again with --dump-state.
#include "Script.h"

namespace vt::e2e {

// Run-start click; StartSeter follows 0.1 s of game time later.
inline constexpr double kStart = 0.5;
// Lifting the finger jumps off the starting buffalo (it pays 1 coin). The tutorial buffalo
// starts well ahead and runs a little slower, so the rider rides a while before jumping.
inline constexpr double kFirstJump = 3.0;
// In flight the tutorial buffalo is in the catch zone and time runs at 0.4 from about 3.9 to
// past 5.2; these moments are inside that window.
inline constexpr double kInSlowMotion = 4.2;
// The press that catches it; the slide onto its mount point ends at about 5.9.
inline constexpr double kCatch = 4.6;
inline constexpr double kMounted = 6.5;
// The finger goes up at once, so the rider jumps on 0.5 s after the slide ends, and lands on
// the ground without catching anything (about t = 7.8).
inline constexpr double kLetGo = 4.7;
// By now the rider has fallen and the retry panel is up.
inline constexpr double kFallen = 9.0;
inline constexpr double kRetry = 9.5;

// The tutorial run of a first launch: jump, catch, jump on, fall.
inline Script TutorialCatchRun() {
    Script s;
    s.Click(kStart, "StartButton").Release(kFirstJump).Press(kCatch).Release(kLetGo);
    return s;
}

// A jump with no catch: with nothing pressed in flight the rider lands on the ground at
// about 5.8 (the end of the flight is in slow motion).
inline constexpr double kShortFallen = 7.0;
inline constexpr double kShortRetry = 7.5;
inline Script JumpAndFall() {
    Script s;
    s.Click(kStart, "StartButton").Release(kFirstJump);
    return s;
}

}  // namespace vt::e2e
