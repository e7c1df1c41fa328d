// The finger keys across a pause and an unplugged pad, and a key pressed with the mouse resting
// on a button.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "DumpQueries.h"
#include "GameFolder.h"
#include "Scenarios.h"

namespace vt::e2e {
namespace {

using nlohmann::json;

// Script times in seconds. The key goes down before the pause, and kLetGo comes 0.5 s after
// kResume so that the release lands in a run that is going again, not in one still leaving its
// pause.
constexpr double kHold = 1.0, kPause = 2.0, kResume = 2.5, kLetGo = 3.0;

// One way of pausing and coming back: the events at kPause and at kResume.
struct PauseWay {
    const char* name;
    // Plain function pointers, so only lambdas without captures fit here; the times come from the
    // constants above.
    void (*pause)(Script&);
    void (*resume)(Script&);
};

// Extends the caller's script and hands the same one back with the key still down, so the caller
// decides when it is released.
Script& HoldThroughPause(Script& s, const PauseWay& way, const std::string& key) {
    s.Click(kStart, "StartButton").KeyDown(kHold, key);
    way.pause(s);
    way.resume(s);
    return s;
}

struct HeldCase {
    PauseWay way;
    const char* key;
};
// gtest finds this by argument-dependent lookup and prints the case by name instead of as raw
// bytes.
void PrintTo(const HeldCase& c, std::ostream* os) { *os << c.way.name << "_" << c.key; }

class HeldAcrossAPause : public testing::TestWithParam<HeldCase> {};

// Three runs share the press at 1.0 and the pause. One lets go at 3.0, after the resume, and must
// jump; one lets go inside the pause and must ride on; the last repeats the second, then presses
// at 3.0 and releases at 3.5.
TEST_P(HeldAcrossAPause, ItsReleaseJumpsALetGoInThePauseDoesNot) {
    const HeldCase& c = GetParam();
    Script held;
    HoldThroughPause(held, c.way, c.key).KeyUp(kLetGo, c.key);
    Script letGo;
    letGo.Click(kStart, "StartButton").KeyDown(kHold, c.key);
    c.way.pause(letGo);
    // This is 2.2, after the pause at 2.0 and before any way of resuming has begun; kFocus starts
    // earliest, at 2.3.
    letGo.KeyUp(kPause + 0.2, c.key);
    c.way.resume(letGo);
    PlayResult jumped = GameFolder().Play(held.QuitAt(kLetGo + 0.3));
    PlayResult stayed = GameFolder().Play(Script(letGo).QuitAt(kLetGo + 0.3));
    // The finger is free again: the next press and release jump as ever.
    PlayResult later =
        GameFolder().Play(letGo.KeyDown(kLetGo, c.key).KeyUp(kLetGo + 0.5, c.key).QuitAt(3.8));
    for (const PlayResult* r : {&jumped, &stayed, &later})
        ASSERT_EQ(r->process.exitCode, 0) << r->process.Describe();

    // All three must be running with no pause panel, or "not flying" could just mean that the run
    // was still frozen.
    for (const json* d : {&jumped.dump, &stayed.dump, &later.dump}) {
        EXPECT_FALSE(Shown(*d, "PauseMenu"));
        EXPECT_EQ(Game(*d, "IsStart"), true);
    }
    EXPECT_TRUE(Flying(jumped.dump));
    EXPECT_EQ(Game(jumped.dump, "Coin"), "1");
    EXPECT_FALSE(Flying(stayed.dump));
    EXPECT_EQ(Game(stayed.dump, "Coin"), "0");
    EXPECT_TRUE(Flying(later.dump));
    EXPECT_EQ(Game(later.dump, "Coin"), "1");
}

// The quick release matters: the key must be up again before the same key is pressed at kResume.
void EscapeAt(Script& s, double t) { s.KeyDown(t, "escape").KeyUp(t + 0.05, "escape"); }

const PauseWay kEscape{"Escape", [](Script& s) { EscapeAt(s, kPause); },
                       [](Script& s) { EscapeAt(s, kResume); }};
const PauseWay kP{"P", [](Script& s) { s.KeyDown(kPause, "p").KeyUp(kPause + 0.05, "p"); },
                  [](Script& s) { s.KeyDown(kResume, "p").KeyUp(kResume + 0.05, "p"); }};
const PauseWay kStartButton{
    "PadStart", [](Script& s) { s.KeyDown(kPause, "pad_start").KeyUp(kPause + 0.05, "pad_start"); },
    [](Script& s) { s.KeyDown(kResume, "pad_start").KeyUp(kResume + 0.05, "pad_start"); }};
// Getting the focus back at 2.3 does not resume the run, so Escape at 2.5 has to do it.
const PauseWay kFocus{"FocusLoss", [](Script& s) { s.FocusLost(kPause); },
                      [](Script& s) {
                          s.FocusGained(kResume - 0.2);
                          EscapeAt(s, kResume);
                      }};

INSTANTIATE_TEST_SUITE_P(, HeldAcrossAPause,
                         testing::Values(HeldCase{kEscape, "space"}, HeldCase{kP, "space"},
                                         HeldCase{kStartButton, "pad_south"},
                                         HeldCase{kFocus, "space"},
                                         HeldCase{kEscape, "pad_righttrigger"}),
                         [](const auto& info) {
                             return std::string(info.param.way.name) + "_" + info.param.key;
                         });

TEST(UnpluggedPad, MidRidePausesAndWhatHoldsTheFingerAtResumeHoldsIt) {
    Script s;
    s.Click(kStart, "StartButton").KeyDown(kHold, "pad_south");
    // The copies branch off before the pad is removed, so each script adds its own ending to the
    // same ride.
    Script both = s, bySpace = s;
    s.PadRemoved(kPause);
    PlayResult paused = GameFolder().Play(Script(s).QuitAt(kResume));
    // No finger key is down at this resume. The rider must still ride on: losing the pad's button
    // does not count as letting go.
    EscapeAt(s, kResume);
    PlayResult resumed = GameFolder().Play(s.QuitAt(kLetGo + 0.3));
    // Space pressed on the pause panel resumes and, held, is the finger: its release jumps.
    bySpace.PadRemoved(kPause).KeyDown(kResume, "space").KeyUp(kLetGo, "space");
    PlayResult resumedBySpace = GameFolder().Play(bySpace.QuitAt(kLetGo + 0.3));
    // Space held beside the pad goes on holding the finger: nothing to pause for.
    both.KeyDown(kHold, "space").PadRemoved(kPause);
    PlayResult spaceHolds = GameFolder().Play(Script(both).QuitAt(kResume));
    // The script never releases pad_south, so a jump here shows that the removed pad no longer
    // holds the finger and that Space alone did.
    PlayResult spaceJumps = GameFolder().Play(both.KeyUp(kLetGo, "space").QuitAt(kLetGo + 0.3));
    for (const PlayResult* r : {&paused, &resumed, &resumedBySpace, &spaceHolds, &spaceJumps})
        ASSERT_EQ(r->process.exitCode, 0) << r->process.Describe();

    EXPECT_TRUE(Shown(paused.dump, "PauseMenu"));
    EXPECT_EQ(Game(paused.dump, "IsPause"), true);
    for (const json* d : {&paused.dump, &resumed.dump, &spaceHolds.dump}) {
        EXPECT_FALSE(Flying(*d));
        EXPECT_EQ(Game(*d, "Coin"), "0");
        EXPECT_EQ(Game(*d, "IsStart"), true);
    }
    for (const json* d : {&resumed.dump, &resumedBySpace.dump, &spaceHolds.dump})
        EXPECT_FALSE(Shown(*d, "PauseMenu"));
    for (const json* d : {&resumedBySpace.dump, &spaceJumps.dump}) {
        EXPECT_TRUE(Flying(*d));
        EXPECT_EQ(Game(*d, "Coin"), "1");
    }
}

// Plays the same ride twice, differing only in where the mouse rests, and expects no difference in
// the result.
TEST(KeyPress, WithTheMouseOverPauseMakesNoSwerve) {
    // The mouse rests on PAUSE (top right) from the main menu on; Enter starts.
    auto ride = [](bool overPause) {
        Script s;
        if (overPause) s.Release(0.2, 980, 100);
        // Space stays down until the quit at 2.0, which leaves a second of riding in which a
        // swerve would build up.
        s.KeyDown(kStart, "return").KeyDown(1.0, "space");
        GameFolder folder;
        folder.SetPref("gameRunCounter", 6);  // steering comes after the tutorial
        return folder.Play(s.QuitAt(2.0));
    };
    PlayResult over = ride(true), elsewhere = ride(false);
    ASSERT_EQ(over.process.exitCode, 0) << over.process.Describe();
    ASSERT_EQ(elsewhere.process.exitCode, 0) << elsewhere.process.Describe();
    EXPECT_FALSE(Shown(over.dump, "PauseMenu"));
    EXPECT_EQ(Game(over.dump, "IsStart"), true);
    // Compared exactly, without a tolerance: even a slight turn towards the mouse would change the
    // position or the velocity.
    EXPECT_EQ(over.dump["ridden"]["position"], elsewhere.dump["ridden"]["position"]);
    EXPECT_EQ(over.dump["ridden"]["velocity"], elsewhere.dump["ridden"]["velocity"]);
}

}  // namespace
}  // namespace vt::e2e
