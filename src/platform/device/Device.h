#pragma once
// Where the scripts reach the device services. Each starts as its in-memory test double;
// the app installs the real backends.
#include <chrono>
#include <functional>
#include <memory>

#include "platform/device/AnalyticsReporter.h"
#include "platform/device/DeviceVibrator.h"
#include "platform/device/NotificationScheduler.h"
#include "platform/device/PreferenceStore.h"

namespace vt {

class Device {
public:
    static PreferenceStore& Prefs();
    static AnalyticsReporter& Analytics();
    static NotificationScheduler& Notifications();
    static DeviceVibrator& Vibrator();
    // The device's clock (the system clock; tests pin it with SetClock, nullptr undoes that).
    static std::chrono::system_clock::time_point Now();
    static void SetClock(std::function<std::chrono::system_clock::time_point()> clock);

    static void SetPrefs(std::unique_ptr<PreferenceStore> s);
    static void SetAnalytics(std::unique_ptr<AnalyticsReporter> a);
    static void SetNotifications(std::unique_ptr<NotificationScheduler> n);
    static void SetVibrator(std::unique_ptr<DeviceVibrator> v);
    // Back to fresh in-memory doubles (between tests).
    static void ResetToDoubles();
    // Closes the real backends in a fixed order (the schedule, the outbox with its last flush,
    // then the store), leaving doubles behind; the app calls it before the process exits so
    // that nothing closes during static destruction.
    static void Shutdown();
};

}  // namespace vt
