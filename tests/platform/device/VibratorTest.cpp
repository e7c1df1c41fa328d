/*
 * Checks vibration requests with and without a game controller, and the swapping of the shared
 * device services. A virtual SDL joystick takes the place of hardware: its rumble callback writes
 * into a struct that the test reads back. The pad is attached before the vibrator is made and
 * detached after it is gone. The device services are global state, so their test resets them at
 * its start and its end.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "DeviceTestSupport.h"
#include "platform/device/Device.h"
#include "platform/device/SdlVibrator.h"

namespace vt {
namespace {

TEST(SdlVibrator, WithoutAControllerOnlyRecordsAndSaysSoOnce) {
    test::LogCapture log;
    SdlVibrator v;
    v.Vibrate(40);
    v.Vibrate(80);
    EXPECT_EQ(v.requests(), (std::vector<int>{40, 80}));
    EXPECT_EQ(v.rumbles(), 0);
    EXPECT_EQ(log.Lines(LogLevel::Debug).size(), 1u);
    EXPECT_TRUE(log.Lines(LogLevel::Warning).empty());
}

// SDL holds a pointer to this while the pad is attached, so it must outlive the pad.
struct Motors {
    int calls = 0;
    Uint16 low = 0, high = 0;
};

TEST(SdlVibrator, RumblesTheFirstGameController) {
    test::LogCapture log;
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    Motors motors;
    SDL_VirtualJoystickDesc desc;
    // Clears the callbacks that are not set below, so SDL sees them as absent.
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "test pad";
    desc.userdata = &motors;
    // A C callback cannot capture, so it reaches the struct through userdata.
    desc.Rumble = [](void* user, Uint16 low, Uint16 high) {
        auto* m = static_cast<Motors*>(user);
        ++m->calls;
        m->low = low;
        m->high = high;
        return 0;
    };
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(index, 0) << SDL_GetError();
    ASSERT_TRUE(SDL_IsGameController(index));
    {
        SdlVibrator v;
        v.Vibrate(40);
        EXPECT_EQ(v.rumbles(), 1);
        EXPECT_EQ(motors.calls, 1);
        EXPECT_GT(motors.low, 0);
        EXPECT_GT(motors.high, 0);
        v.Vibrate(0);  // nothing to feel
        // The zero request is recorded, but the motor count stays at 1.
        EXPECT_EQ(motors.calls, 1);
        EXPECT_EQ(v.requests(), (std::vector<int>{40, 0}));
    }
    SDL_JoystickDetachVirtual(index);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    EXPECT_TRUE(log.Lines(LogLevel::Debug).empty());
}

TEST(Device, StartsWithDoublesAndResetsToFreshOnes) {
    Device::ResetToDoubles();
    Device::Prefs().SetInt("Sound", 1);
    Device::Vibrator().Vibrate(40);
    Device::Analytics().Report("level_start");
    EXPECT_NE(dynamic_cast<MemoryPreferenceStore*>(&Device::Prefs()), nullptr);
    EXPECT_NE(dynamic_cast<RecordingNotifications*>(&Device::Notifications()), nullptr);
    EXPECT_EQ(Device::Vibrator().requests(), (std::vector<int>{40}));

    auto prefs = std::make_unique<MemoryPreferenceStore>();
    // Kept because ownership moves into Device on the next line.
    MemoryPreferenceStore* installed = prefs.get();
    Device::SetPrefs(std::move(prefs));
    EXPECT_EQ(&Device::Prefs(), installed);
    Device::SetVibrator(nullptr);  // never leaves a hole
    // Null brings in an empty replacement; the earlier request of 40 is gone with the old
    // vibrator.
    EXPECT_TRUE(Device::Vibrator().requests().empty());

    Device::ResetToDoubles();
    EXPECT_FALSE(Device::Prefs().HasKey("Sound"));
    EXPECT_TRUE(Device::Analytics().Reported().empty());
}

}  // namespace
}  // namespace vt
