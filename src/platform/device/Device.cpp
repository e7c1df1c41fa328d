/*
 * Holds the process's one set of device services and hands out references to them. Access goes
 * through Current, which builds the set on first use with in-memory doubles; the setters replace a
 * service through Install. A reference from a getter is good only until that service's setter,
 * ResetToDoubles or Shutdown replaces it, so callers should fetch it again rather than keep it.
 */
#include "platform/device/Device.h"

#include "platform/core/Log.h"

namespace vt {
namespace {
struct Services {
    std::unique_ptr<PreferenceStore> prefs = std::make_unique<MemoryPreferenceStore>();
    std::unique_ptr<AnalyticsReporter> analytics = std::make_unique<RecordingAnalytics>();
    std::unique_ptr<NotificationScheduler> notifications =
        std::make_unique<RecordingNotifications>();
    std::unique_ptr<DeviceVibrator> vibrator = std::make_unique<RecordingVibrator>();
    std::function<std::chrono::system_clock::time_point()> clock;
};

Services& Current() {
    // The log is made first so that it outlives the services: a backend closing at exit may
    // still have a warning to write.
    [[maybe_unused]] static const bool logFirst = (Log::Entries(), true);
    static Services services;
    return services;
}

// The old service is destroyed inside this assignment, after the slot already points at the new
// one, so its destructor may do its last work here.
template <class T, class Double>
void Install(std::unique_ptr<T>& slot, std::unique_ptr<T> service) {
    // Never null: a missing service falls back to its double.
    slot = service ? std::move(service) : std::make_unique<Double>();
}
}  // namespace

PreferenceStore& Device::Prefs() { return *Current().prefs; }
AnalyticsReporter& Device::Analytics() { return *Current().analytics; }
NotificationScheduler& Device::Notifications() { return *Current().notifications; }
DeviceVibrator& Device::Vibrator() { return *Current().vibrator; }

// An empty function, the state at start and after SetClock(nullptr), means the system clock.
std::chrono::system_clock::time_point Device::Now() {
    const auto& clock = Current().clock;
    return clock ? clock() : std::chrono::system_clock::now();
}
void Device::SetClock(std::function<std::chrono::system_clock::time_point()> clock) {
    Current().clock = std::move(clock);
}

void Device::SetPrefs(std::unique_ptr<PreferenceStore> s) {
    Install<PreferenceStore, MemoryPreferenceStore>(Current().prefs, std::move(s));
}
void Device::SetAnalytics(std::unique_ptr<AnalyticsReporter> a) {
    Install<AnalyticsReporter, RecordingAnalytics>(Current().analytics, std::move(a));
}
void Device::SetNotifications(std::unique_ptr<NotificationScheduler> n) {
    Install<NotificationScheduler, RecordingNotifications>(Current().notifications, std::move(n));
}
void Device::SetVibrator(std::unique_ptr<DeviceVibrator> v) {
    Install<DeviceVibrator, RecordingVibrator>(Current().vibrator, std::move(v));
}

void Device::ResetToDoubles() { Shutdown(); }

// Each nullptr makes Install destroy the backend and put a fresh double in its place, so a second
// call is harmless. The clock goes last, so a pinned time still answers Now while the backends
// close.
void Device::Shutdown() {
    SetNotifications(nullptr);
    SetAnalytics(nullptr);
    SetPrefs(nullptr);
    SetVibrator(nullptr);
    SetClock(nullptr);
}

}  // namespace vt
