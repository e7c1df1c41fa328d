// SDL events into the input model and the world's application events.
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/input/SdlInput.h"

using namespace vt;

namespace {

struct PauseLog : Behaviour {
    std::vector<bool> calls;
    void OnApplicationPause(bool paused) override { calls.push_back(paused); }
};

struct SdlInputFixture : ::testing::Test {
    World world;
    PauseLog* log = nullptr;
    void SetUp() override {
        Input::Reset();
        SdlInput::Reset();
        Screen::width = 400;
        Screen::height = 800;
        world.Build([&] { log = &world.CreateObject("Log").AddComponent<PauseLog>(); });
    }
    void Send(const SDL_Event& e) { SdlInput::Handle(e, world); }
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
    static SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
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
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition(), Vector2(100, 200));
    Send(Mouse(SDL_MOUSEMOTION, 150, 200));
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetMouseButton(0));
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
    EXPECT_EQ(Input::touches()[1].position, Vector2(40, 720));
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition(), Vector2(200, 200));

    Send(Finger(SDL_FINGERUP, 9, 0.1f, 0.9f));  // the second finger does not release the pointer
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetMouseButton(0));
    Send(Finger(SDL_FINGERMOTION, 7, 0.6f, 0.25f));
    Input::BeginFrame();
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
    EXPECT_EQ(log->calls, (std::vector<bool>{true, false}));
}

TEST_F(SdlInputFixture, ResizeSetsTheScreenAndCloseQuits) {
    Send(WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 600, 1000));
    EXPECT_EQ(Screen::width, 600);
    EXPECT_EQ(Screen::height, 1000);
    EXPECT_FALSE(world.quitRequested());
    Send(WindowEvent(SDL_WINDOWEVENT_CLOSE));
    EXPECT_TRUE(world.quitRequested());
    World other;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SdlInput::Handle(quit, other);
    EXPECT_TRUE(other.quitRequested());
}
