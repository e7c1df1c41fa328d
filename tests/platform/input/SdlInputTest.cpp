// SDL events into the input model and the world's application events.
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/input/SdlInput.h"

using namespace vt;

namespace {

// Keeps the pause calls in the order they arrive, so a test can see a duplicate or a missing call
// and not merely the last state.
struct PauseLog : Behaviour {
    std::vector<bool> calls;
    void OnApplicationPause(bool paused) override { calls.push_back(paused); }
};

struct SdlInputFixture : ::testing::Test {
    World world;
    // Borrowed from the component created inside the world, so it is usable only while that world
    // lives.
    PauseLog* log = nullptr;
    void SetUp() override {
        Input::Reset();
        SdlInput::Reset();
        Screen::width = 400;
        Screen::height = 800;
        world.Build([&] { log = &world.CreateObject("Log").AddComponent<PauseLog>(); });
    }
    // Drops the result of Handle; a test that cares whether the event was taken calls Handle
    // itself.
    void Send(const SDL_Event& e) { SdlInput::Handle(e, world); }
    // SDL_Event is a union, so the position has to go into the member that matches the type. A
    // which of SDL_TOUCH_MOUSEID marks SDL's mouse copy of a touch.
    static SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
            e.motion.which = which;
        } else {
            e.button.x = x;
            e.button.y = y;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.which = which;
        }
        return e;
    }
    // SDL gives touch positions as fractions of the window, from 0 to 1, not as pixels.
    static SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
    // The two data values carry the new width and height for a size change; the other window
    // events sent here leave them at 0.
    static SDL_Event WindowEvent(Uint8 what, int a = 0, int b = 0) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        e.window.data1 = a;
        e.window.data2 = b;
        return e;
    }
};

}  // namespace

TEST_F(SdlInputFixture, MouseIsThePrimaryPointer) {
    Send(Mouse(SDL_MOUSEBUTTONDOWN, 100, 200));
    // Sent events show up in the queries after the next BeginFrame, which is why each group of
    // checks follows one.
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition(), Vector2(100, 200));
    Send(Mouse(SDL_MOUSEMOTION, 150, 200));
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetMouseButton(0));
    // The pointer moved 50 pixels and the axis reads 5, so one pixel counts as 0.1.
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 5.0f);
    Send(Mouse(SDL_MOUSEBUTTONUP, 150, 210));
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
}

TEST_F(SdlInputFixture, TouchesAreTouchesAndTheFirstFingerIsThePointer) {
    Send(Finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f));
    Send(Finger(SDL_FINGERDOWN, 9, 0.1f, 0.9f));
    // SDL's mouse copy of a touch must not press a second time.
    Send(Mouse(SDL_MOUSEBUTTONDOWN, 200, 200, SDL_TOUCH_MOUSEID));
    Input::BeginFrame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::touches()[0].fingerId, 7);
    EXPECT_EQ(Input::touches()[0].position, Vector2(200, 200));
    // 0.1 of 400 is 40 and 0.9 of 800 is 720. The touches are listed in the order the fingers went
    // down.
    EXPECT_EQ(Input::touches()[1].position, Vector2(40, 720));
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition(), Vector2(200, 200));

    Send(Finger(SDL_FINGERUP, 9, 0.1f, 0.9f));  // the second finger does not release the pointer
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetMouseButton(0));
    Send(Finger(SDL_FINGERMOTION, 7, 0.6f, 0.25f));
    Input::BeginFrame();
    // From 0.5 to 0.6 of a 400 pixel width is 40 pixels, which at 0.1 a pixel gives 4, the same
    // scale as the mouse.
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 4.0f);
    Send(Finger(SDL_FINGERUP, 7, 0.6f, 0.25f));
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
}

TEST_F(SdlInputFixture, FocusAndMinimisePauseOnceAndRestoreResumes) {
    Send(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    Send(WindowEvent(SDL_WINDOWEVENT_MINIMIZED));  // already paused: no second call
    Send(WindowEvent(SDL_WINDOWEVENT_RESTORED));   // still without focus
    Send(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    // Four events make two calls: losing focus pauses, and the pause ends when focus is back, not
    // when the window is restored.
    EXPECT_EQ(log->calls, (std::vector<bool>{true, false}));
}

TEST_F(SdlInputFixture, ResizeSetsTheScreenAndCloseQuits) {
    Send(WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 600, 1000));
    EXPECT_EQ(Screen::width, 600);
    EXPECT_EQ(Screen::height, 1000);
    EXPECT_FALSE(world.quitRequested());
    Send(WindowEvent(SDL_WINDOWEVENT_CLOSE));
    EXPECT_TRUE(world.quitRequested());
    // The first world has already been asked to quit and would pass whatever SDL_QUIT did, so this
    // event goes to a fresh one.
    World other;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SdlInput::Handle(quit, other);
    EXPECT_TRUE(other.quitRequested());
}

namespace {

// A nonzero repeat marks the auto-repeat of a key that is held down, and mod carries the modifier
// keys such as Alt.
SDL_Event Key(Uint32 type, SDL_Keycode sym, Uint16 mod = 0, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    e.key.repeat = repeat;
    return e;
}

SDL_Event PadButton(Uint32 type, Uint8 button) {
    SDL_Event e{};
    e.type = type;
    // The same pad id is used here and in PadAxis, so buttons and axes count as one device. The
    // unplug test has to name this id to remove it.
    e.cbutton.which = 3;
    e.cbutton.button = button;
    return e;
}

// Sticks run from -32768 to 32767, while triggers rest at 0 and go up to 32767.
SDL_Event PadAxis(Uint8 axis, Sint16 value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.which = 3;
    e.caxis.axis = axis;
    e.caxis.value = value;
    return e;
}

}  // namespace

TEST_F(SdlInputFixture, KeysAndPadButtonsShareTheirControls) {
    struct Case {
        SDL_Event down, up;
        Control control;
    } cases[] = {
        {Key(SDL_KEYDOWN, SDLK_SPACE), Key(SDL_KEYUP, SDLK_SPACE), Control::Finger},
        {PadButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A),
         PadButton(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_A), Control::Finger},
        {PadAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 30000),
         PadAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0), Control::Finger},
        {Key(SDL_KEYDOWN, SDLK_RETURN), Key(SDL_KEYUP, SDLK_RETURN), Control::Activate},
        {Key(SDL_KEYDOWN, SDLK_ESCAPE), Key(SDL_KEYUP, SDLK_ESCAPE), Control::Back},
        {Key(SDL_KEYDOWN, SDLK_p), Key(SDL_KEYUP, SDLK_p), Control::Back},
        {PadButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_START),
         PadButton(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_START), Control::Back},
        {PadButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_B),
         PadButton(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_B), Control::Cancel},
        {Key(SDL_KEYDOWN, SDLK_a), Key(SDL_KEYUP, SDLK_a), Control::Left},
        {Key(SDL_KEYDOWN, SDLK_RIGHT), Key(SDL_KEYUP, SDLK_RIGHT), Control::Right},
        {PadButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_DPAD_UP),
         PadButton(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_DPAD_UP), Control::Up},
        {Key(SDL_KEYDOWN, SDLK_DOWN), Key(SDL_KEYUP, SDLK_DOWN), Control::Down},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.control));
        // Several rows drive the same control, so both sides are cleared to keep a hold or an edge
        // of one row out of the next.
        Input::Reset();
        SdlInput::Reset();
        Send(c.down);
        Input::BeginFrame();
        EXPECT_TRUE(Input::GetControlDown(c.control));
        EXPECT_TRUE(Input::GetControl(c.control));
        // A frame without new events: the press edge must be gone after one frame while the hold
        // goes on.
        Input::BeginFrame();
        EXPECT_FALSE(Input::GetControlDown(c.control));
        EXPECT_TRUE(Input::GetControl(c.control));
        Send(c.up);
        Input::BeginFrame();
        EXPECT_TRUE(Input::GetControlUp(c.control));
        EXPECT_FALSE(Input::GetControl(c.control));
    }
}

TEST_F(SdlInputFixture, AControlIsHeldWhileAnyOfItsKeysIsAndRepeatsAreNoPresses) {
    Send(Key(SDL_KEYDOWN, SDLK_SPACE));
    Send(PadButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A));
    Input::BeginFrame();
    Send(Key(SDL_KEYUP, SDLK_SPACE));
    Send(Key(SDL_KEYDOWN, SDLK_SPACE, 0, 1));  // a repeat while the other key holds
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetControl(Control::Finger));
    EXPECT_FALSE(Input::GetControlUp(Control::Finger));
    EXPECT_FALSE(Input::GetControlDown(Control::Finger));
    // This is the last source holding the control. Had the repeat above counted as a press, Space
    // would hold it again and no release would show here.
    Send(PadButton(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_A));
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetControlUp(Control::Finger));
    // The pad stays the one in use after its button is let go.
    EXPECT_EQ(SdlInput::padInUse(), 3);
    // Alt+Enter is the window's, not an activation.
    EXPECT_FALSE(SdlInput::Handle(Key(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT), world));
    Input::BeginFrame();
    EXPECT_FALSE(Input::GetControl(Control::Activate));
}

TEST_F(SdlInputFixture, TriggersAndTheStickHaveADeadZone) {
    struct Case {
        Sint16 stick;
        float steer;
    } cases[] = {{0, 0}, {5000, 0}, {-6000, 0}, {32767, 1}, {-32768, -1}, {16384, 0.4f}};
    // The tolerance still tells the cases apart. Passed straight through, 5000 would read about
    // 0.15 and fail against 0, and 16384 would read 0.5 and fail against 0.4, so travel beyond the
    // dead zone has to be rescaled, with the ends still reaching 1 and -1.
    for (const Case& c : cases) {
        Send(PadAxis(SDL_CONTROLLER_AXIS_LEFTX, c.stick));
        Input::BeginFrame();
        EXPECT_NEAR(Input::steer(), c.steer, 0.051f) << c.stick;
    }
    Send(PadAxis(SDL_CONTROLLER_AXIS_LEFTX, 0));
    // Keys and stick add up, within one full turn.
    Send(Key(SDL_KEYDOWN, SDLK_d));
    Send(PadAxis(SDL_CONTROLLER_AXIS_LEFTX, 32767));
    Input::BeginFrame();
    // The key gives 1 and the stick gives 1; the sum of 2 is cut to 1.
    EXPECT_EQ(Input::steer(), 1);
    Send(Key(SDL_KEYDOWN, SDLK_LEFT));
    Input::BeginFrame();
    EXPECT_EQ(Input::steer(), 1);  // left and right cancel, the stick stays
    Send(Key(SDL_KEYUP, SDLK_d));
    Send(PadAxis(SDL_CONTROLLER_AXIS_LEFTX, 0));
    Input::BeginFrame();
    // With D up and the stick centred, the left arrow that is still down steers alone.
    EXPECT_EQ(Input::steer(), -1);

    // A trigger presses past half way and lets go under a third, not in between.
    const Sint16 pulls[] = {10000, 20000, 12000, 9000, 15000};
    // Of 32767, half is about 16383 and a third about 10922. So 12000 keeps the hold that 20000
    // began, while the higher 15000 does not press, because 9000 had let go before it. The order
    // of the pulls is part of the test.
    const bool held[] = {false, true, true, false, false};
    for (size_t i = 0; i < std::size(pulls); ++i) {
        Send(PadAxis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, pulls[i]));
        Input::BeginFrame();
        EXPECT_EQ(Input::GetControl(Control::Finger), held[i]) << pulls[i];
    }
}

TEST_F(SdlInputFixture, AnUnpluggedPadLetsGoOfItsControlsWithoutReleasingThem) {
    SDL_Event removed{};
    removed.type = SDL_CONTROLLERDEVICEREMOVED;
    // For a removal this is the id that the pad's button and axis events carry, not a device
    // index.
    removed.cdevice.which = 3;
    Send(Key(SDL_KEYDOWN, SDLK_RIGHT));
    Send(PadButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A));
    // Button A and the trigger both hold Finger, so the removal has to drop both sources for the
    // control to go.
    Send(PadAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 30000));
    Send(PadButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_DPAD_RIGHT));
    // Full left on the stick offsets the held right control; steer can read 1 further down only if
    // the removal also centres the stick.
    Send(PadAxis(SDL_CONTROLLER_AXIS_LEFTX, -32768));
    Input::BeginFrame();
    ASSERT_TRUE(Input::GetControl(Control::Finger));
    Send(removed);
    Input::BeginFrame();
    EXPECT_FALSE(Input::GetControl(Control::Finger));
    // A lost control is reported apart from a released one, so code that acts on a release does
    // not fire when the pad goes away.
    EXPECT_FALSE(Input::GetControlUp(Control::Finger));
    EXPECT_TRUE(Input::GetControlLost(Control::Finger));
    // The keyboard's right arrow still holds its control, and the stick rests.
    EXPECT_TRUE(Input::GetControl(Control::Right));
    EXPECT_FALSE(Input::GetControlLost(Control::Right));
    EXPECT_EQ(Input::steer(), 1);
    EXPECT_EQ(SdlInput::padInUse(), -1);
    // Like the press and release edges, the lost state lasts a single frame.
    Input::BeginFrame();
    EXPECT_FALSE(Input::GetControlLost(Control::Finger));

    // Another pad going away takes nothing from the one in use.
    Send(PadButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A));
    removed.cdevice.which = 4;
    Send(removed);
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetControl(Control::Finger));
}

TEST_F(SdlInputFixture, AKeysTouchMakesNoPointerMotion) {
    // Gives the mouse a known position to measure the later motion from.
    Send(Mouse(SDL_MOUSEMOTION, 100, 200));
    Input::BeginFrame();
    Input::QueueSyntheticPress({300, 500});
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition(), Vector2(300, 500));
    // The pointer jumped 200 pixels to the right, which would read as 20 if it counted as motion.
    EXPECT_EQ(Input::GetAxis("Mouse X"), 0);
    // The mouse moves on from where it was, not from the key's touch.
    Send(Mouse(SDL_MOUSEMOTION, 110, 200));
    Input::BeginFrame();
    // From 100 to 110 is 10 pixels, so 1. Measured from the key's touch at 300 it would be -19.
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 1.0f);
    Input::QueueSyntheticRelease({300, 500});
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::GetAxis("Mouse X"), 0);
}
