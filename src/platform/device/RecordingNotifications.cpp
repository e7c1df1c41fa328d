/*
 * Keeps notifications in memory instead of delivering them, in public fields that a caller can
 * inspect. Send appends to pending and CancelAll empties it; handlers are stored but not called
 * here.
 */
#include <algorithm>

#include "platform/device/NotificationScheduler.h"

namespace vt {

void RecordingNotifications::RegisterChannel(const NotificationChannel& c) {
    // Registering an id again replaces the channel, as the real scheduler does.
    const auto it = std::find_if(channels.begin(), channels.end(),
                                 [&](const NotificationChannel& k) { return k.id == c.id; });
    if (it != channels.end()) {
        *it = c;
    } else {
        channels.push_back(c);
    }
}

void RecordingNotifications::OnNotificationReceived(std::function<void(const std::string&)> h) {
    handlers.push_back(std::move(h));
}

int RecordingNotifications::Send(const std::string& channel, const std::string& title,
                                 const std::string& text,
                                 std::chrono::system_clock::time_point fireTime) {
    // The comparison adds 1 when no batch is open and 0 otherwise.
    sentOutsideABatch += batchDepth == 0;
    pending.push_back({.id = nextId,
                       .channel = channel,
                       .title = title,
                       .text = text,
                       .fireTime = FormatLocalTime(fireTime)});
    // The first Send returns 1, the next 2. CancelAll leaves the counter alone, so ids are not
    // reused.
    return nextId++;
}

void RecordingNotifications::CancelAll() {
    pending.clear();
    ++cancels;
}

}  // namespace vt
