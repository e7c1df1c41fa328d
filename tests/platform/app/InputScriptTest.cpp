/*
 * Checks the path from a JSON input script to the game's input and back again. Text is parsed into
 * events sorted by frame, a player hands each frame's events to the input layer before the world
 * steps, and a recorder turns live input into a script that parses the same way. The command-line
 * options are checked here too. Input and SdlInput are reached through static calls, so the tests
 * that feed input reset them first, and a recorder callback is taken off again before the locals
 * it captures go out of scope.
 */
#include <gtest/gtest.h>

#include "platform/app/AppOptions.h"
#include "platform/app/InputScript.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/input/SdlInput.h"
#include "platform/ui/Ui.h"

using namespace vt;

// At 0.02 s a frame the click falls in frame 25, the press and release in frame 50 and the move in
// frame 60. The release is written after the move but must come out before it, and still after the
// press that shares its frame.
TEST(InputScript, ParsesTheDocumentedForm) {
    std::string error;
    auto s = InputScript::Parse(R"({"frameTime": 0.02, "screen": [1080, 1920], "seed": 7,
        "events": [{"t": 0.5, "type": "click", "target": "StartButton"},
                   {"t": 1.0, "type": "press"}, {"t": 1.2, "type": "move", "dx": 120},
                   {"t": 1.0, "type": "release", "x": 540, "y": 300},
                   {"t": 5.0, "type": "pause"}, {"t": 6.0, "type": "resume"},
                   {"t": 9.0, "type": "quit"}]})",
                                "test.json", error);
    ASSERT_TRUE(s) << error;
    EXPECT_EQ(s->seed, 7u);
    EXPECT_EQ(s->events.size(), 7u);
    // Sorted by frame; one frame's events keep their file order.
    EXPECT_EQ(s->events[1].type, InputEvent::Type::Press);
    EXPECT_EQ(s->events[2].type, InputEvent::Type::Release);
    // The move at 1.2 s is 1.2 / 0.02 = frame 60.
    EXPECT_EQ(s->FrameOf(s->events[3]), 60);
    EXPECT_EQ(s->events[2].at, Vector2(540, 300));
    // Writing the script out and parsing it again must lose nothing, because recordings are saved
    // in this same form.
    auto again = InputScript::Parse(s->ToJson(), "round trip", error);
    ASSERT_TRUE(again) << error;
    EXPECT_EQ(again->events.size(), 7u);
    EXPECT_EQ(again->events[3].dx, 120);
}

// Each case breaks one rule of the format, and the parser has to turn it down with a message that
// names the offending part. The case with t 300000 at 0.0001 s a frame would be frame
// 3,000,000,000, more than a 32-bit int can count.
TEST(InputScript, RejectsDamagedScriptsWithOneClearLine) {
    struct Case {
        const char* json;
        // A fragment the message must contain, not the whole text, so the wording around it may
        // change.
        const char* mentions;
    } cases[] = {
        {"", "not valid JSON"},
        {"{\"events\": [", "not valid JSON"},
        {"[]", "top level"},
        {"{}", "\"events\""},
        {"{\"events\": {}}", "\"events\""},
        {"{\"frameTime\": 0, \"events\": []}", "frameTime"},
        {"{\"frameTime\": \"fast\", \"events\": []}", "frameTime"},
        {"{\"frameTime\": 1e-300, \"events\": []}", "frameTime"},
        {"{\"frameTime\": 0.0001, \"events\": [{\"t\": 300000, \"type\": \"press\"}]}",
         "beyond the last frame"},
        {"{\"screen\": [10], \"events\": []}", "screen"},
        {"{\"seed\": -3, \"events\": []}", "seed"},
        {"{\"events\": [3]}", "event 0"},
        {"{\"events\": [{\"type\": \"press\"}]}", "\"t\""},
        {"{\"events\": [{\"t\": -1, \"type\": \"press\"}]}", "\"t\""},
        {"{\"events\": [{\"t\": 1, \"type\": \"jump\"}]}", "unknown type \"jump\""},
        {"{\"events\": [{\"t\": 1, \"type\": \"move\"}]}", "dx"},
        {"{\"events\": [{\"t\": 1, \"type\": \"move\", \"dx\": 1e60}]}", "dx"},
        {"{\"events\": [{\"t\": 1, \"type\": \"click\"}]}", "target"},
        {"{\"events\": [{\"t\": 1, \"type\": \"press\", \"x\": 3}]}", "\"x\" and \"y\""},
        {"{\"events\": [{\"t\": 1, \"type\": \"keydown\"}]}", "\"key\""},
        {"{\"events\": [{\"t\": 1, \"type\": \"keyup\", \"key\": \"f13\"}]}", "\"key\""},
        {"{\"events\": [{\"t\": 1, \"type\": \"keydown\", \"key\": 3}]}", "\"key\""},
        {"{\"events\": [{\"t\": 1, \"type\": \"stick\"}]}", "\"x\" in [-1, 1]"},
        {"{\"events\": [{\"t\": 1, \"type\": \"stick\", \"x\": 1.5}]}", "\"x\" in [-1, 1]"},
        {"{\"events\": [{\"t\": 1, \"type\": \"scroll\"}]}", "\"notches\""},
    };
    for (auto& c : cases) {
        std::string error;
        EXPECT_FALSE(InputScript::Parse(c.json, "bad.json", error)) << c.json;
        // The name given to Parse has to appear in the message, so that the user knows which
        // script is at fault.
        EXPECT_NE(error.find("bad.json"), std::string::npos) << error;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << c.json << " -> " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
    std::string error;
    // 100,000 nested arrays are well-formed JSON, but a parser that recursed once per level could
    // run out of stack. The nesting has to be refused by a depth limit that reports an ordinary
    // error.
    const std::string deep =
        R"({"events": [)" + std::string(100000, '[') + std::string(100000, ']') + "]}";
    EXPECT_FALSE(InputScript::Parse(deep, "deep.json", error));
    EXPECT_NE(error.find("nest more than"), std::string::npos) << error;
    EXPECT_FALSE(InputScript::Load("/nonexistent/script.json", error));
    EXPECT_NE(error.find("cannot be read"), std::string::npos);
}

// Runs a script against a real canvas and button at 60 frames a second. The click at 0.1 s names
// its target instead of giving a position, so the player has to find where the button is. The bare
// press at 0.2 s has no release before the quit, which leaves the click count at one.
TEST(InputScriptPlayer, ClicksPressAndReleaseOverTheNamedObject) {
    World world;
    Input::Reset();
    UseStandardInput(world);
    GameObject& canvas = GameObject::Create("Canvas");
    canvas.AddComponent<Canvas>();
    GameObject& button = GameObject::Create("StartButton");
    button.transform().SetParent(&canvas.transform());
    button.AddComponent<UIRect>().position = {0, 500};
    button.AddComponent<Image>();
    int clicks = 0;
    button.AddComponent<Button>().onClick = [&] { ++clicks; };

    std::string error;
    auto s = InputScript::Parse(
        R"({"events": [{"t": 0.1, "type": "click", "target": "StartButton"},
                       {"t": 0.2, "type": "press"}, {"t": 0.3, "type": "move", "dx": 50},
                       {"t": 0.5, "type": "quit"}]})",
        "s", error);
    ASSERT_TRUE(s) << error;
    InputScriptPlayer player(*s);
    std::vector<float> axis;
    int frame = 0;
    for (; frame < 60 && !player.quitReached(); ++frame) {
        // The events go in before the step, so the frame they belong to already sees them.
        player.BeforeFrame(world, frame);
        world.Step(1.0f / 60);
        // One value is pushed per frame, so the index into axis is the frame number: the move at
        // 0.3 s is read at axis[18].
        axis.push_back(Input::GetAxis("Mouse X"));
        if (frame == 12) {
            EXPECT_TRUE(Input::GetMouseButton(0));
        }
    }
    EXPECT_EQ(clicks, 1);
    EXPECT_FLOAT_EQ(axis[18], 5.0f) << "dx 50 pixels is 5 on the axis, in its own frame";
    // The quit at 0.5 s is reached in frame 30. That frame is still stepped and counted before the
    // loop condition is looked at again, which gives 31.
    EXPECT_EQ(frame, 31) << "stops at the quit";
}

TEST(AppOptions, ParsesAndRejects) {
    std::string error;
    auto o = ParseAppOptions({"--headless", "--frames", "30", "--seed", "9", "--data-dir", "/tmp/x",
                              "--input", "in.json", "--dump-state", "out.json"},
                             error);
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->headless);
    EXPECT_EQ(o->frames, 30);
    EXPECT_EQ(o->seed, 9u);
    EXPECT_EQ(o->dataDir, "/tmp/x");
    // In turn: a missing value, a value that is no number, a negative duration, an unknown option,
    // and two options that do not go together.
    for (auto bad : std::vector<std::vector<std::string>>{{"--frames"},
                                                          {"--frames", "x"},
                                                          {"--seconds", "-1"},
                                                          {"--wat"},
                                                          {"--headless", "--record", "f"}}) {
        EXPECT_FALSE(ParseAppOptions(bad, error)) << bad[0];
        EXPECT_FALSE(error.empty());
    }
}

TEST(InputRecorder, WritesWhatThePlayerDidAsAScriptThatReplays) {
    Input::Reset();
    InputRecorder recorder(1.0 / 60);
    int frame = 0;
    // The callback stamps each event with the time of the current frame. It captures frame by
    // reference, so setting frame before queueing decides the time: frame 6 becomes 0.1 s.
    Input::SetRecorder([&](const InputEvent& e) {
        InputEvent timed = e;
        timed.t = frame / 60.0;
        recorder.Add(timed);
    });
    frame = 6;
    Input::QueuePress({100, 200});
    Input::BeginFrame();
    frame = 9;
    Input::QueueMoveTo({160, 200});  // a drag of 60 pixels
    Input::BeginFrame();
    frame = 12;
    Input::QueueRelease({160, 200});
    Input::BeginFrame();
    // The callback refers to this test's locals and must not stay registered after they are gone.
    Input::SetRecorder(nullptr);

    std::string path = testing::TempDir() + "/recorded.json", error;
    ASSERT_TRUE(recorder.Save(path, error)) << error;
    auto replay = InputScript::Load(path, error);
    ASSERT_TRUE(replay) << error;
    ASSERT_EQ(replay->events.size(), 3u);
    EXPECT_EQ(replay->FrameOf(replay->events[0]), 6);
    EXPECT_EQ(replay->events[0].at, Vector2(100, 200));
    EXPECT_EQ(replay->events[1].type, InputEvent::Type::Move);
    // The move was queued as a position but is kept as a distance: 160 - 100 = 60 pixels from the
    // press.
    EXPECT_FLOAT_EQ(replay->events[1].dx, 60);
    EXPECT_EQ(replay->FrameOf(replay->events[2]), 12);
}

namespace {
// Logs the pause calls in order, so that a doubled or missing one shows up in the list.
struct PauseCalls : Behaviour {
    std::vector<bool> calls;
    void OnApplicationPause(bool paused) override { calls.push_back(paused); }
};
}  // namespace

// At 60 frames a second the key goes down in frame 6 and up in frame 12, the scroll comes in frame
// 15, and the window events fall in frames 18, 21, 24 and 27.
TEST(InputScriptPlayer, KeysStickAndTheWindowsFocusReplayAndRoundTrip) {
    std::string error;
    auto parsed = InputScript::Parse(
        R"({"events": [{"t": 0.1, "type": "keydown", "key": "space"},
                       {"t": 0.1, "type": "stick", "x": -0.5},
                       {"t": 0.2, "type": "keyup", "key": "space"},
                       {"t": 0.25, "type": "scroll", "notches": -2},
                       {"t": 0.3, "type": "focuslost"}, {"t": 0.35, "type": "minimise"},
                       {"t": 0.4, "type": "restore"}, {"t": 0.45, "type": "focusgained"},
                       {"t": 0.5, "type": "quit"}]})",
        "s", error);
    ASSERT_TRUE(parsed) << error;
    // What the recorder writes reads back as the same script.
    auto s = InputScript::Parse(parsed->ToJson(), "again", error);
    ASSERT_TRUE(s) << error;
    ASSERT_EQ(s->events.size(), parsed->events.size());
    EXPECT_EQ(s->events[0].target, "space");
    EXPECT_EQ(s->events[1].x, -0.5f);
    EXPECT_EQ(s->events[3].type, InputEvent::Type::Scroll);
    EXPECT_EQ(s->events[3].x, -2.0f);

    World world;
    Input::Reset();
    SdlInput::Reset();
    UseStandardInput(world);
    PauseCalls* log = nullptr;
    // The world owns the component, and log only points at it, so it may be read while the world
    // lives.
    world.Build([&] { log = &world.CreateObject("Log").AddComponent<PauseCalls>(); });
    InputScriptPlayer player(*s);
    std::vector<int> held, downs;
    for (int frame = 0; frame < 60 && !player.quitReached(); ++frame) {
        player.BeforeFrame(world, frame);
        world.Step(1.0f / 60);
        if (Input::GetControl(Control::Finger)) held.push_back(frame);
        if (Input::GetControlDown(Control::Finger)) downs.push_back(frame);
        if (frame == 6) {
            EXPECT_EQ(Input::steer(), -0.5f);
        }
        // The scroll lasts one frame: -2 in frame 15 (0.25 s) and back to zero in the next.
        EXPECT_EQ(Input::mouseScrollDelta(), frame == 15 ? -2.0f : 0.0f) << frame;
    }
    EXPECT_EQ(downs, std::vector<int>{6});
    EXPECT_EQ(held.front(), 6);
    // The key is released in frame 12, so frame 11 is the last in which it counts as held.
    EXPECT_EQ(held.back(), 11);
    // Unfocused and minimised is one pause; both over is one resume.
    EXPECT_EQ(log->calls, (std::vector<bool>{true, false}));
}

TEST(InputRecorder, KeysTheStickAndTheWindowReachTheOneRecorderAsTheScriptWritesThem) {
    World world;
    Input::Reset();
    SdlInput::Reset();
    UseStandardInput(world);
    std::vector<InputEvent> seen;
    // Events arrive here as they are queued, since no frame is begun or stepped in this test.
    Input::SetRecorder([&](const InputEvent& e) { seen.push_back(e); });
    Input::QueueKey("space", true);
    Input::QueueKey("not_a_key", true);  // means nothing to the game: not queued, not recorded
    Input::QueueStick(-0.25f);
    SdlInput::SetFocused(world, false);
    SdlInput::SetFocused(world, false);  // no change, nothing to record
    SdlInput::SetMinimised(world, true);
    SdlInput::SetMinimised(world, false);
    SdlInput::SetFocused(world, true);
    Input::QueueKey("space", false);
    Input::SetRecorder(nullptr);
    Input::QueueKey("escape", true);  // after the recorder stopped

    InputRecorder recorder(1.0 / 60);
    for (const InputEvent& e : seen) recorder.Add(e);
    std::string error;
    auto written = InputScript::Parse(recorder.script().ToJson(), "recorded", error);
    ASSERT_TRUE(written) << error;
    // Nine calls are made while the recorder is on. The unknown key and the repeated loss of focus
    // drop out, which leaves seven.
    ASSERT_EQ(written->events.size(), 7u);
    using T = InputEvent::Type;
    const std::vector<T> expected{T::KeyDown, T::Stick,       T::FocusLost, T::Minimise,
                                  T::Restore, T::FocusGained, T::KeyUp};
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(written->events[i].type, expected[i]) << i;
    EXPECT_EQ(written->events[0].target, "space");
    EXPECT_EQ(written->events[1].x, -0.25f);
    EXPECT_EQ(written->events[6].target, "space");
}
