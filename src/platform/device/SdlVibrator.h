#pragma once
// Vibration as a rumble of the game controller in use (else the first connected), through SDL.
// Without one the request is only recorded (and noted once in the debug log).
#include <functional>
#include <memory>

#include "platform/device/DeviceVibrator.h"

namespace vt {

class SdlVibrator : public DeviceVibrator {
public:
    // `padInUse` names the SDL instance id of the controller the player last used (-1: none).
    explicit SdlVibrator(std::function<int()> padInUse = {});
    ~SdlVibrator() override;
    SdlVibrator(const SdlVibrator&) = delete;
    SdlVibrator& operator=(const SdlVibrator&) = delete;

    void Vibrate(int milliseconds) override;
    // Rumbles actually handed to a controller.
    int rumbles() const { return rumbles_; }

private:
    struct Controller;
    bool FindController();

    std::function<int()> padInUse_;
    std::unique_ptr<Controller> controller_;
    bool initialised_ = false;
    bool initFailed_ = false;
    bool saidNone_ = false;  // the "no controller" line is written once per absence
    int rumbles_ = 0;
};

}  // namespace vt
