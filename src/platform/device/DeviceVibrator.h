#pragma once
#include <vector>

namespace vt {

class DeviceVibrator {
public:
    virtual ~DeviceVibrator() = default;
    virtual void Vibrate(int milliseconds) = 0;
    // Every request of this process (the state dump reads it).
    const std::vector<int>& requests() const { return requests_; }

protected:
    std::vector<int> requests_;
};

class RecordingVibrator : public DeviceVibrator {
public:
    void Vibrate(int ms) override { requests_.push_back(ms); }
};

}  // namespace vt
