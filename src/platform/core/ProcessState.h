#pragma once
// What outlives a World, and the one way to put it back as a new process has it.
//
// Every engine static, and who writes it:
//   Time's fields (time, deltaTime, timeScale, fixedDeltaTime, frameCount, inFixedStep)
//       World::Step and its fixed steps; timeScale and fixedDeltaTime also the game's Pace
//   Transform's clocks (clock_, stepClock_, inFixedMotion_)
//       Transform's setters and World's fixed steps; only ever compared, never reset
//   gCurrent (World.cpp)          World's constructor and destructor, Step, LoadSceneNow
//   Random's engine               Random::InitState at the start of a run, then every draw
//   Log's lines and echo switches Log::Write from any thread; SetEcho and SetDebugEcho
//   Statics' fields (the game's)  the game scripts; registered once, at static initialisation
//   gHandler (Assert.cpp)         SetAssertHandler
//   Application's fields          the app: its start (a page cannot quit) and its window
//   Screen::width and height      the app's start and the window's size changes
//   Input's state                 the backends' Queue* calls, then the frame's input step
//   Input's taps, the window tap  the recorder, at the start of a recorded run
//   SdlInput's state              SdlInput::Handle (the window's events)
//   gPressed, gFocused (Ui.cpp)   the EventSystem, in the frame's input step
//   gStepping (PhysicsWorld.cpp)  a physics step, while Bullet runs it
//   gApi (GlApi.cpp)              the window, when it loads GL
//   Device's services             Device::Set* at the app's start, and the tests' doubles
//   gSession, gHooks (App.cpp)    RunApp, in the web build
// The art caches of the game (meshes, pictures, clips) are written by whoever asks first
// and keep for the process: they depend on nothing a run changes.
namespace vt {

// Time, the game's statics and every reset a library added, in the order added. Random,
// Log and Device are left as they are: a run seeds Random, a test clears Log and picks its
// doubles.
void ResetProcessState();
// A library above core hands over the reset of its statics, once, from the file that holds
// them; true, so that it can initialise a constant.
bool AddProcessReset(void (*reset)());

}  // namespace vt
